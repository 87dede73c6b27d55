// exchange_files.cpp - shared part of the read and copy subcommands.
#include "runtime/tool/exchange_files.h"

#include <charconv>

#include "contract/step_toolkit.h"
#include "runtime/p21/file_source.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/schema_folders.h"
#include "runtime/schema/builtin_schemas.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/store/store.h"
#include "support/diagnostic.h"
#include "support/files.h"

namespace tool {

// Turns a subcommand's arguments into a loaded model and prints its summary. The parsed arguments
// drive startAndRead, which sets the schema folders, starts the session, loads the given schemas
// and only then reads the exchange file, so that the file can use those schemas. A failure at any
// step ends the run with its message on `err`. The session stays current afterwards, and
// printModelSummary looks the model up in it.
bool parseExchangeArguments(const std::vector<std::string>& args, std::size_t fileCount,
                            ExchangeArguments& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--schema") {
      if (i + 1 >= args.size()) return false;
      out.schemas.push_back(args[++i]);
    } else if (args[i] == "--schema-dir") {
      if (i + 1 >= args.size()) return false;
      out.schemaDirs.push_back(args[++i]);
    } else if (args[i] == "--strict") {
      out.strict = true;
    } else if (args[i] == "--renumber") {
      out.renumber = true;
    } else if (args[i] == "--threads") {
      if (i + 1 >= args.size()) return false;
      const std::string& number = args[++i];
      unsigned threads = 0;
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), threads);
      // The number must use up the whole argument, so "8x" and "" are refused. 0 is refused too,
      // because it is the default that leaves the choice to the reader.
      if (ec != std::errc() || end != number.data() + number.size() || threads < 1 || threads > 256)
        return false;
      out.threads = threads;
    } else {
      // An unknown option has no error of its own: it counts as a file, so `read a.stp --fast`
      // gives two files and fails the count below.
      out.files.push_back(args[i]);
    }
  }
  return out.files.size() == fileCount;
}

bool startAndRead(const ExchangeArguments& args, SdaiModel& model, std::ostream& err) {
  STEPSetWorkPath("");
  rt::p21::setGivenSchemaFolders(args.schemaDirs);
  const SdaiSession session = STEPStart();
  rt::Session* store = rt::currentSession();
  if (session == 0 || store == nullptr) {
    err << "sdai-tool: no session could be started\n";
    return false;
  }
  for (const std::string& path : args.schemas) {
    std::string text;
    // An empty `why` means success. A failed read has no position in the text, so it is reported
    // at 1:1.
    if (const std::string why = support::readWholeFile(path, rt::kMaxExpressSourceSize, text); !why.empty()) {
      err << support::Diagnostic{path, 1, 1, why}.format() << "\n";
      return false;
    }
    std::vector<support::Diagnostic> warnings;
    if (auto diagnostic = rt::loadExpress(store->schemaSet(), text, path, {}, &warnings)) {
      err << diagnostic->format() << "\n";
      return false;
    }
    for (support::Diagnostic& warning : warnings) {
      // Strict mode only relabels here; the return comes after the loop, so all of this schema's
      // warnings are printed first.
      if (args.strict) warning.severity = support::Severity::Error;
      err << warning.format() << "\n";
    }
    if (args.strict && !warnings.empty()) return false;
  }
  rt::p21::ReadOptions options;
  options.threads = args.threads;
  options.strict = args.strict;
  // The options reach the reader as defaults, not as arguments, so they must be set before ReadXF.
  rt::p21::setDefaultReadOptions(options);
  auto* file = new rt::p21::FileSource;
  if (!file->open(args.files[0])) {
    err << support::Diagnostic{args.files[0], 1, 1, file->error()}.format() << "\n";
    // No image has the file yet, so it is deleted here, after its error text has been used. Once
    // CreateXFI has taken it, this function no longer deletes it.
    delete file;
    return false;
  }
  XFImage* image = CreateXFI(file, nullptr, 0);
  image->SetRepository(sdaiOpenRepositoryBN(session, "sdai00.rp"));
  model = image->ReadXF();
  // Deleting the image before the check covers both outcomes; the model belongs to the session and
  // is returned by its handle.
  DeleteXFI(image);
  if (model == 0) {
    err << STEPLastError() << "\n";
    return false;
  }
  if (*STEPLastWarnings() != '\0') err << STEPLastWarnings() << "\n";
  return true;
}

void printModelSummary(SdaiModel model, std::ostream& out) {
  const rt::Model* m = rt::currentSession()->model(model);
  out << "instances " << (m ? m->instances().size() : 0) << "\n";
  out << "schema " << STEPGetModelSchemaName(model);
  // An unknown model prints 0 instances, and `m` is tested again here before its schema is used.
  if (m && m->schema() && !rt::isBuiltinSchema(*m->schema())) out << " " << m->schema()->fileName;
  out << "\n";
}

}  // namespace tool
