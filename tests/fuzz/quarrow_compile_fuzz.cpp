// quarrow_compile_fuzz.cpp - the schema compiler on arbitrary bytes: the
// remark filter, the parser machines, the dictionary operations and the
// supertype post-pass, in one session started once. Oracle: the dictionary
// is written as an exchange file and reads back with as many instances.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/supertype_postpass.h"
#include "compiler/parser/tests/source_fixture.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/writer.h"
#include "runtime/store/store.h"
#include "tests/fuzz/fuzz_support.h"

// Runs one input through a full round trip: the bytes are parsed into a fresh dictionary model,
// the model is written as exchange file text and deleted, and the text is read into a second model
// whose instance count must match. The session and the schema instance live on between calls,
// while both models go before the call returns. The running input number keeps the model names
// apart.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int inputs = 0;
  static SdaiSchemaInstance dictionary = 0;
  ++inputs;
  if (g_session == 0 || rt::currentSession()->footprint().handlesLeft < fuzz::kFewestHandlesLeft) {
    g_session = rt::startSession().handle();
    // This handle belongs to the session just replaced; zero makes the new session create its own
    // schema instance.
    dictionary = 0;
  }
  rt::Session& s = *rt::currentSession();

  clearDiagnostics();
  resetParseState();
  const SdaiModel model = sdaiCreateModelBN(sdaiOpenRepositoryBN(g_session, "sdai00.rp"),
                                            ("FuzzDictionary" + std::to_string(inputs)).c_str(),
                                            "sdai_dictionary_schema");
  if (model == 0) fuzz::finding("the dictionary model cannot be created");
  g_dictionaryModel = model;
  StringSourceFile file(std::string(reinterpret_cast<const char*>(data), size), 1 << 16);
  parseSource(file);
  flattenSupertypes(model);

  if (dictionary == 0) dictionary = s.createSchemaInstance("fuzz_dictionary", s.model(model)->schema());
  if (s.addModel(dictionary, model) != sdaiNO_ERR) fuzz::finding("cannot add the dictionary model");
  std::string records, error;
  if (!rt::p21::appendDataRecords(s, dictionary, records, error))
    fuzz::finding("the dictionary cannot be written: " + error);
  // Taken before the delete, as the comparison after the read back has just this number to go by.
  const std::size_t instances = s.model(model)->instances().size();
  s.deleteModel(model);

  const rt::p21::ReadOutcome back =
      rt::p21::readExchangeFile(s, fuzz::exchangeFileText("SDAI_DICTIONARY_SCHEMA", records), "dictionary.stp");
  if (back.model == 0) fuzz::finding("the written dictionary does not read back: " + back.error);
  if (s.model(back.model)->instances().size() != instances) fuzz::finding("the dictionary lost instances");
  s.deleteModel(back.model);
  return 0;
}
