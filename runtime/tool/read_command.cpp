// read_command.cpp - "sdai-tool read FILE.stp [--schema FILE.exp]...": reads
// an exchange file with the built-in schemas and any given ones and prints
//   instances N
//   schema NAME
// or each error as FILE:LINE:COLUMN: error: text (exit 1). Warnings (bytes of
// a string that are not UTF-8) go to the error stream as FILE:LINE:COLUMN:
// warning: text and leave the exit status 0.
#include "runtime/tool/exchange_files.h"
#include "runtime/tool/subcommands.h"

namespace tool {

int runRead(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ExchangeArguments parsed;
  if (!parseExchangeArguments(args, 1, parsed)) {
    err << "usage: sdai-tool read FILE.stp [--schema FILE.exp]... [--schema-dir DIR]... [--strict] [--threads N]\n";
    return 2;
  }
  SdaiModel model = 0;
  if (!startAndRead(parsed, model, err)) return 1;
  printModelSummary(model, out);
  return 0;
}

}  // namespace tool
