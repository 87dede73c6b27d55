// sdai_tool.cpp - sdai-tool: command-line access to the runtime's readers.
// Dispatches on the first argument through the subcommand table.
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/store/store.h"
#include "runtime/tool/subcommands.h"
#include "support/files.h"

namespace {

// One row per subcommand; add new ones here.
const tool::Subcommand kSubcommands[] = {
    {"schema", "schema FILE.exp...", "read EXPRESS files and print each schema's entity and type counts",
     tool::runSchema},
    {"schemas", "schemas [--schema FILE.exp]... [--schema-dir DIR]...",
     "print NAME<TAB>FILE for every schema a read can find, in the order it looks", tool::runSchemas},
    {"read", "read FILE.stp [--schema FILE.exp]... [--schema-dir DIR]... [--strict] [--threads N]",
     "read an exchange file and print its instance count and schema", tool::runRead},
    {"copy", "copy IN.stp OUT.stp [--schema FILE.exp]... [--schema-dir DIR]... [--strict] [--renumber] [--threads N]",
     "read an exchange file and write it again through the toolkit", tool::runCopy},
};

void printHelp(std::ostream& out) {
  out << "usage: sdai-tool SUBCOMMAND [ARGS...]\n\nsubcommands:\n";
  for (const auto& sub : kSubcommands) out << "  " << sub.usage << "\n      " << sub.summary << "\n";
  out << "\n  --help | -h\n      this text\n";
}

}  // namespace

int main(int argc, char** argv) {
  support::startRun();  // no output may replace a file this run reads
  if (argc < 2) {
    printHelp(std::cerr);
    return 2;
  }
  std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    printHelp(std::cout);
    return 0;
  }
  for (const auto& sub : kSubcommands) {
    if (name != sub.name) continue;
    int code = 1;
    try {
      code = sub.run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
      // The readers report it with the file; this is what remains.
      std::cerr << "sdai-tool: out of memory\n";
    }
    // Freeing a large model record by record takes time for nothing: the
    // process ends here.
    rt::abandonSessionAtExit();
    return code;
  }
  std::cerr << "sdai-tool: unknown subcommand '" << name << "'\n";
  printHelp(std::cerr);
  return 2;
}
