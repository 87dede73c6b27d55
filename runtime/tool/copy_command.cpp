// copy_command.cpp - "sdai-tool copy IN.stp OUT.stp [--schema FILE.exp]...":
// reads an exchange file and writes it again through the toolkit, which
// normalises every value's form. The copy keeps the original's header
// (description, author, organization, originating system, authorization,
// FILE_SCHEMA's entries) with its own name, time stamp and preprocessor
// version, and the instances' numbers unless --renumber is given (then #1,
// #2, ... in file order). Prints what `read` prints (on standard error when
// the copy goes to standard output); errors as FILE:LINE:COLUMN: error: text
// (exit 1). An output that is the same file as the input or a schema is
// refused, and one that cannot be written is reported (exit 2).
#include <filesystem>

#include "contract/step_toolkit.h"
#include "runtime/p21/writer.h"
#include "runtime/store/store.h"
#include "runtime/tool/exchange_files.h"
#include "runtime/tool/subcommands.h"
#include "support/diagnostic.h"
#include "support/output_file.h"

namespace tool {

int runCopy(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ExchangeArguments parsed;
  if (!parseExchangeArguments(args, 2, parsed)) {
    err << "usage: sdai-tool copy IN.stp OUT.stp [--schema FILE.exp]... [--schema-dir DIR]... [--strict] [--renumber] [--threads N]\n";
    return 2;
  }
  const std::string& output = parsed.files[1];
  std::vector<std::string> inputs = {parsed.files[0]};
  inputs.insert(inputs.end(), parsed.schemas.begin(), parsed.schemas.end());
  for (const std::string& input : inputs) {
    std::error_code ec;  // device and inode, so that other names of one file count too
    if (std::filesystem::equivalent(input, output, ec)) {
      err << support::formatDiagnostic(output, 0, 0, support::Severity::Error,
                                       "is the same file as the input " + input + "; nothing written")
          << "\n";
      return 2;
    }
  }
  SdaiModel model = 0;
  if (!startAndRead(parsed, model, err)) return 1;
  rt::Session& session = *rt::currentSession();
  const SdaiSchemaInstance si = session.createSchemaInstance("copy", session.model(model)->schema());
  if (si == 0 || session.addModel(si, model) != sdaiNO_ERR) {
    err << support::formatDiagnostic(output, 0, 0, support::Severity::Error,
                                     "cannot make a schema instance for the model")
        << "\n";
    return 1;
  }
  // A file that cannot be written is a file error, as one that cannot be read.
  rt::p21::WriteOptions options;
  options.keepFileNumbers = !parsed.renumber;
  rt::p21::setDefaultWriteOptions(options);
  if (!STEPGenXF(output.c_str(), si)) {
    err << STEPLastError() << "\n";
    return 2;
  }
  // A copy on the standard output has it to itself.
  printModelSummary(model, support::isStandardOutput(output) ? err : out);
  return 0;
}

}  // namespace tool
