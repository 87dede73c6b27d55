// exchange_file_fuzz.cpp - the exchange-file reader on arbitrary bytes, with
// the built-in schemas, the value-form test schema and AP214 loaded once.
// Oracle: a file the reader accepts is written, the text read again and
// written a second time, and both writings are the same.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/p21/reader.h"
#include "runtime/p21/writer.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/store/store.h"
#include "support/files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::map<const rt::Schema*, SdaiSchemaInstance> g_made;

// The session, started with the schemas loaded once, and again when its
// handles run low.
rt::Session& session() {
  static rt::Session* current = nullptr;
  if (current != nullptr && current->footprint().handlesLeft >= fuzz::kFewestHandlesLeft) return *current;
  g_made.clear();
  current = &[&]() -> rt::Session& {
    rt::Session& started = rt::startSession();
    for (const char* file : {FUZZ_DATA "/runtime/p21/tests/data/values/p21_values.exp",
                             FUZZ_DATA "/runtime/schema/tests/data/AP214E3_2010.exp"}) {
      std::string text;
      if (const std::string error = support::readWholeFile(file, std::size_t(1) << 30, text); !error.empty())
        fuzz::finding(std::string(file) + ": " + error);
      if (auto problem = rt::loadExpress(started.schemaSet(), text, file))
        fuzz::finding("cannot load " + problem->format());
    }
    return started;
  }();
  return *current;
}

// One schema instance per schema, reused; deleting a model takes it out.
SdaiSchemaInstance schemaInstanceFor(rt::Session& s, const rt::Schema* schema) {
  SdaiSchemaInstance& si = g_made[schema];
  if (si == 0) si = s.createSchemaInstance("fuzz_" + std::to_string(g_made.size()), schema);
  return si;
}

std::string writtenRecords(rt::Session& s, SdaiModel model, const char* which) {
  const rt::Schema* schema = s.model(model)->schema();
  const SdaiSchemaInstance si = schemaInstanceFor(s, schema);
  if (s.addModel(si, model) != sdaiNO_ERR) fuzz::finding(std::string("cannot add the ") + which + " model");
  std::string records, error;
  if (!rt::p21::appendDataRecords(s, si, records, error))
    fuzz::finding(std::string("the ") + which + " model cannot be written: " + error);
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rt::Session& s = session();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rt::p21::ReadOutcome first = rt::p21::readExchangeFile(s, text, "fuzz.stp");
  if (first.model == 0) return 0;
  const std::string schema = s.model(first.model)->schema()->name;
  const std::string written = writtenRecords(s, first.model, "read");
  s.deleteModel(first.model);

  const rt::p21::ReadOutcome again =
      rt::p21::readExchangeFile(s, fuzz::exchangeFileText(schema, written), "again.stp");
  if (again.model == 0) fuzz::finding("the written file does not read back: " + again.error);
  const std::string rewritten = writtenRecords(s, again.model, "re-read");
  s.deleteModel(again.model);
  if (rewritten != written) fuzz::finding("written twice, different:\n" + written + "----\n" + rewritten);
  return 0;
}
