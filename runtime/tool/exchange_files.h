// exchange_files.h - what the exchange-file subcommands (read, copy) share:
// their arguments, session start with extra schemas, and the summary line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "contract/sdai.h"

namespace tool {

struct ExchangeArguments {
  std::vector<std::string> files;    // the positional arguments
  std::vector<std::string> schemas;  // --schema FILE.exp, in order
  std::vector<std::string> schemaDirs;  // --schema-dir DIR, in order
  unsigned threads = 0;              // --threads N: the reader's threads, 0 for its choice
  bool strict = false;               // --strict: every warning of the read is an error
  bool renumber = false;             // --renumber: a copy numbers its instances #1, #2, ...
};

// False unless exactly `fileCount` files are given, every --schema and
// --schema-dir has a value and --threads a number from 1 to 256.
[[nodiscard]] bool parseExchangeArguments(const std::vector<std::string>& args, std::size_t fileCount,
                                          ExchangeArguments& out);

// Starts a session whose schema library searches the --schema-dir folders
// first, loads the --schema files and reads files[0] into a new model.
// False after printing every error to `err`.
[[nodiscard]] bool startAndRead(const ExchangeArguments& args, SdaiModel& model, std::ostream& err);

// "instances N" and "schema NAME" lines; the schema's line names its file
// too when it was read from one ("schema NAME FILE").
void printModelSummary(SdaiModel model, std::ostream& out);

}  // namespace tool
