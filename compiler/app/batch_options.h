// batch_options.h - what the quarrow command line asks for: the window (with
// the framework's shell commands), a scripted session, a batch compile, or help.
#pragma once

#include <string>
#include <vector>

enum class QuarrowMode {
  Window,   // the program on screen; the arguments go to the framework
  Script,   // --script FILE (or - for standard input), headless
  Compile,  // compile SOURCE.exp [-o OUT.stp], headless
  Help,     // --help
  Version,  // --version
  Usage     // the arguments make no sense; `error` says why
};

struct QuarrowOptions {
  QuarrowMode mode = QuarrowMode::Window;
  std::string source;      // Compile: the EXPRESS source
  std::string output;      // Compile: the exchange file to write, "" for none
  std::string diagram;     // Compile: the diagram to draw (.svg, .png, .dot), "" for none
  bool diagramAttributes = false;  // Compile: the diagram shows the attributes too
  std::string diagramRoot;         // Compile: the diagram shows this entity and its subtypes
  std::string scriptPath;  // Script: the script file, "-" for standard input
  std::string error;       // Usage: one sentence
};

// Reads the arguments after the program name. "--backend NAME" is the
// framework's and is skipped here.
QuarrowOptions parseQuarrowArguments(const std::vector<std::string>& arguments);

// The --help text (ends with a line feed).
const char* quarrowHelpText();

// Exit statuses of the batch and scripted runs.
inline constexpr int kExitClean = 0;     // compiled with no error / the script held
inline constexpr int kExitProblems = 1;  // the compile had errors / the script failed
inline constexpr int kExitUsage = 2;     // bad arguments, or a file that cannot be read or written
