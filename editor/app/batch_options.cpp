// batch_options.cpp - parsing the zentor command line.
#include "editor/app/batch_options.h"

namespace {

ZentorOptions usage(std::string error) {
  ZentorOptions options;
  options.mode = ZentorMode::Usage;
  options.error = std::move(error);
  return options;
}

// show LIBRARY.stp / compare A.stp B.stp: exactly `count` file names.
ZentorOptions parseFiles(ZentorMode mode, const std::vector<std::string>& arguments,
                         std::size_t count, const char* synopsis) {
  ZentorOptions options;
  options.mode = mode;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty()) return usage(std::string("a file name is empty: ") + synopsis);
    if (argument.size() > 1 && argument[0] == '-') {
      return usage("unknown option " + argument + " for " + arguments[0]);
    }
    options.files.push_back(argument);
  }
  if (options.files.size() != count) return usage(std::string("usage: ") + synopsis);
  return options;
}

}  // namespace

ZentorOptions parseZentorArguments(const std::vector<std::string>& all) {
  // The framework's own "--backend NAME" may stand anywhere; it takes it out itself.
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] != "--backend") {
      arguments.push_back(all[i]);
      continue;
    }
    if (i + 1 >= all.size() || all[i + 1].empty()) return usage("--backend needs a name (headless, wx)");
    ++i;
  }
  if (arguments.empty()) return {};
  const std::string& first = arguments[0];
  if (first == "--help" || first == "-h" || first == "--version") {
    if (arguments.size() > 1) return usage(first + " takes no arguments");
    ZentorOptions options;
    options.mode = first == "--version" ? ZentorMode::Version : ZentorMode::Help;
    return options;
  }
  if (first == "--script") {
    if (arguments.size() < 2 || arguments[1].empty()) {
      return usage("--script needs a script file, or - for standard input");
    }
    if (arguments.size() > 2) return usage("--script takes one script file, not also " + arguments[2]);
    ZentorOptions options;
    options.mode = ZentorMode::Script;
    options.scriptPath = arguments[1];
    return options;
  }
  if (first == "show") return parseFiles(ZentorMode::Show, arguments, 1, "zentor show LIBRARY.stp");
  if (first == "compare") {
    return parseFiles(ZentorMode::Compare, arguments, 2, "zentor compare A.stp B.stp");
  }
  if (first.size() > 2 && first.compare(0, 2, "--") == 0) return usage("unknown option " + first);
  // Anything else is the framework's shell command line (a file to open, -p
  // FILE to print), which refuses unknown words itself.
  return {};
}

const char* zentorHelpText() {
  return "Usage:\n"
         "  zentor                        the library editor on screen\n"
         "  zentor show LIBRARY.stp       print the library as an outline: its name and\n"
         "                                supplier, then each class under its superclass\n"
         "                                with its synonyms, properties and functional\n"
         "                                models, then the functional views\n"
         "  zentor compare A.stp B.stp    compare every class of A with every class of B\n"
         "                                by code and, where the codes differ, by synonyms\n"
         "  zentor --script FILE          run a scripted session headless (- reads the\n"
         "                                script from standard input) and print its\n"
         "                                transcript\n"
         "  zentor FILE | -p FILE         on screen with FILE as the (empty) document,\n"
         "                                or print it\n"
         "  --backend NAME                with any of these: the backend to run on\n"
         "                                (headless, wx); --script with --backend wx\n"
         "                                plays the script on screen\n"
         "  zentor --version              the program's name and version\n"
         "  zentor --help                 this text\n"
         "\n"
         "compare prints one line per pair of classes, `equal CODE_A CODE_B` or\n"
         "`not-equal CODE_A CODE_B`, each unequal pair followed by `synonym-equal SYN_A\n"
         "SYN_B` for every pair of its synonyms equal without regard to case, then\n"
         "  summary: pairs=N equal=N synonym-equal=N\n"
         "\n"
         "A file the toolkit cannot read is reported as FILE:LINE:COLUMN: error: text.\n"
         "Exit status: 0 done (or the script held), 1 show: the file holds no parts\n"
         "library (or the script failed), 2 bad arguments or a file that cannot be read.\n";
}
