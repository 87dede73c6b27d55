// batch_options.h - what the zentor command line asks for: the window (with
// the framework's shell commands), a scripted session, `show`, `compare`,
// or help.
#pragma once

#include <string>
#include <vector>

enum class ZentorMode {
  Window,   // the program on screen; the arguments go to the framework
  Script,   // --script FILE (or - for standard input), headless
  Show,     // show LIBRARY.stp, headless
  Compare,  // compare A.stp B.stp, headless
  Help,     // --help
  Version,  // --version
  Usage     // the arguments make no sense; `error` says why
};

struct ZentorOptions {
  ZentorMode mode = ZentorMode::Window;
  std::vector<std::string> files;  // Show: the library; Compare: the two files
  std::string scriptPath;          // Script: the script file, "-" for standard input
  std::string error;               // Usage: one sentence
};

// Reads the arguments after the program name. A leading "--backend NAME" is
// the framework's and is skipped here.
ZentorOptions parseZentorArguments(const std::vector<std::string>& arguments);

// The --help text (ends with a line feed).
const char* zentorHelpText();

// Exit statuses of the batch and scripted runs.
inline constexpr int kExitClean = 0;      // done / the script held
inline constexpr int kExitNoLibrary = 1;  // show: the file holds no library / the script failed
inline constexpr int kExitUsage = 2;
// show, compare: the session had no room for the library (the message says so).
inline constexpr int kExitTooLarge = 1;      // bad arguments, or a file that cannot be read
