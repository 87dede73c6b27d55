// program_arguments.cpp - the first reading of a program's command line.
#include "framework/program_arguments.h"

namespace fw {

namespace {

// Sorts a command line into a mode with its operands or into a usage error. parseProgramArguments
// first takes out the --backend pairs, then lets the first remaining word decide, and errors leave
// through usage with their text.
ProgramArguments usage(std::string error) {
  ProgramArguments parsed;
  parsed.mode = ProgramMode::Usage;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

ProgramArguments parseProgramArguments(const std::vector<std::string>& all,
                                       std::initializer_list<std::string_view> commands) {
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] != "--backend") {
      arguments.push_back(all[i]);
      continue;
    }
    if (i + 1 >= all.size() || all[i + 1].empty()) return usage("--backend needs a name (headless, wx)");
    ++i;
  }
  ProgramArguments parsed;
  if (arguments.empty()) return parsed;
  const std::string& first = arguments[0];
  if (first == "--help" || first == "-h" || first == "--version") {
    if (arguments.size() > 1) return usage(first + " takes no arguments");
    parsed.mode = first == "--version" ? ProgramMode::Version : ProgramMode::Help;
    return parsed;
  }
  if (first == "--script") {
    if (arguments.size() < 2 || arguments[1].empty()) return usage("--script needs a script file, or - for standard input");
    // What follows is the shell command line the session starts with (FILE,
    // -p FILE), as without --script; the framework checks it.
    parsed.mode = ProgramMode::Script;
    parsed.scriptPath = arguments[1];
    return parsed;
  }
  for (std::string_view command : commands)
    if (first == command) {
      parsed.mode = ProgramMode::Command;
      parsed.arguments = std::move(arguments);
      return parsed;
    }
  if (first.size() > 2 && first.compare(0, 2, "--") == 0) return usage("unknown option " + first);
  // Anything else is the framework's shell command line (a file to open, -p
  // FILE to print), which refuses unknown words itself.
  return parsed;
}

}  // namespace fw
