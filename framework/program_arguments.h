// program_arguments.h - the first reading of a program's command line, the
// same for every program on the framework: --help, --version, --script FILE,
// the program's own command words, or the window with the framework's shell
// commands. The framework's "--backend NAME" may stand anywhere and is
// skipped (runApplication takes it out itself).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class ProgramMode {
  Window,   // on screen; the arguments go to the framework's shell command line
  Script,   // --script FILE (or - for standard input)
  Command,  // one of the program's own command words, with its arguments
  Help,     // --help or -h
  Version,  // --version
  Usage     // the arguments make no sense; `error` says why
};

struct ProgramArguments {
  ProgramMode mode = ProgramMode::Window;
  std::vector<std::string> arguments;  // Command: the command word and what follows it
  std::string scriptPath;              // Script: the script file, "-" for standard input
  std::string error;                   // Usage: one sentence
};

// Reads the arguments after the program name; `commands` are the program's
// own first words ("compile", "show").
ProgramArguments parseProgramArguments(const std::vector<std::string>& arguments,
                                       std::initializer_list<std::string_view> commands);

}  // namespace fw
