// batch_options.cpp - parsing the zentor command line.
#include "editor/app/batch_options.h"

#include "framework/program_arguments.h"

namespace {

// Turns the command line into a ZentorOptions value for main to switch on. The framework's parser
// sorts the arguments first; show and compare then have their file names collected and counted by
// parseFiles, while the other modes are mapped across with their script path and error. Trouble is
// returned as a value too: usage() gives mode Usage with the reason in `error`, which main prints
// before it exits, so nothing here writes output or ends the run.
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
  // Index 0 is the command word itself, so the file names start at 1.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty()) return usage(std::string("a file name is empty: ") + synopsis);
    // A lone "-" has size 1 and passes as a file name; "-x" is refused, so a file of that name has
    // to be given as "./-x".
    if (argument.size() > 1 && argument[0] == '-') {
      return usage("unknown option " + argument + " for " + arguments[0]);
    }
    options.files.push_back(argument);
  }
  // Counted only after the loop, so an empty name or an unknown option is reported before a wrong
  // count. `show A.stp B.stp` collects two names, 2 != 1, and ends here.
  if (options.files.size() != count) return usage(std::string("usage: ") + synopsis);
  return options;
}

}  // namespace

ZentorOptions parseZentorArguments(const std::vector<std::string>& all) {
  fw::ProgramArguments parsed = fw::parseProgramArguments(all, {"show", "compare"});
  if (parsed.mode == fw::ProgramMode::Command) {
    if (parsed.arguments[0] == "show") return parseFiles(ZentorMode::Show, parsed.arguments, 1, "zentor show LIBRARY.stp");
    // With "show" ruled out this must be compare; a third word in the list given to the parser
    // needs its own test before this line.
    return parseFiles(ZentorMode::Compare, parsed.arguments, 2, "zentor compare A.stp B.stp");
  }
  ZentorOptions options;
  // No default: a mode without a case would leave options.mode at its initial Window. Command has
  // already returned above and merely shares the Usage label.
  switch (parsed.mode) {
    case fw::ProgramMode::Window: options.mode = ZentorMode::Window; break;
    case fw::ProgramMode::Script: options.mode = ZentorMode::Script; break;
    case fw::ProgramMode::Help: options.mode = ZentorMode::Help; break;
    case fw::ProgramMode::Version: options.mode = ZentorMode::Version; break;
    case fw::ProgramMode::Command:
    case fw::ProgramMode::Usage: options.mode = ZentorMode::Usage; break;
  }
  options.scriptPath = std::move(parsed.scriptPath);
  options.error = std::move(parsed.error);
  return options;
}

// The adjacent literals join into one string with static storage, so the caller frees nothing. The
// synopses are repeated in parseZentorArguments and the exit statuses in the kExit constants;
// change them together.
const char* zentorHelpText() {
  return "Usage:\n"
         "  zentor                        the library editor on screen\n"
         "  zentor show LIBRARY.stp       print the library as an outline: its name and\n"
         "                                supplier, then each class under its superclass\n"
         "                                with its synonyms, properties and functional\n"
         "                                models, then the functional views (a class\n"
         "                                under a second superclass is listed there\n"
         "                                as \"(shown above)\")\n"
         "  zentor compare A.stp B.stp    compare every class of A with every class of B\n"
         "                                by code and, where the codes differ, by synonyms\n"
         "  zentor --script FILE          run a scripted session headless (- reads the\n"
         "                                script from standard input) and print its\n"
         "                                transcript\n"
         "  zentor FILE | -p|-P FILE      on screen with FILE as the (empty) document,\n"
         "                                or print it\n"
         "  --backend NAME                with any of these: the backend to run on\n"
         "                                (headless, wx); --script with --backend wx\n"
         "                                plays the script on screen\n"
         "  zentor --version              the program's name and version\n"
         "  zentor --help | -h            this text\n"
         "\n"
         "compare prints one line per pair of classes, `equal CODE_A CODE_B` or\n"
         "`not-equal CODE_A CODE_B`, each unequal pair followed by `synonym-equal SYN_A\n"
         "SYN_B` for every pair of its synonyms equal without regard to case, then\n"
         "  summary: pairs=N equal=N synonym-equal=N\n"
         "\n"
         "A file the toolkit cannot read is reported as FILE:LINE:COLUMN: error: text.\n"
         "Exit status: 0 done (or the script held), 1 show: the file holds no parts\n"
         "library (or the script failed), show or compare: the library is too large\n"
         "for one session, 2 bad arguments or a file that cannot be read.\n";
}
