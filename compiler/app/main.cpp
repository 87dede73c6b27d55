// main.cpp - quarrow: on screen, a scripted session, or a batch compile.
#include <iostream>
#include <string>
#include <vector>

#include "compiler/app/batch_compile.h"
#include "compiler/app/batch_options.h"
#include "compiler/app/quarrow_app.h"
#include "framework/application.h"
#include "support/files.h"

// Parses the command line once and lets its mode decide the rest: help, version and a usage error
// print and return, a compile runs without entering the framework's application loop, and a script
// or window session leaves the switch and runs through `fw::runApplication`. Both kinds of run use
// the same CQuarrowApp class.
int main(int argc, char** argv) {
  // Comes before the arguments are parsed, so it precedes every file access of the run.
  support::startRun();  // no output may replace a file this run reads
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const QuarrowOptions options = parseQuarrowArguments(arguments);
  switch (options.mode) {
    case QuarrowMode::Help:
      std::cout << quarrowHelpText();
      return kExitClean;
    case QuarrowMode::Version:
      std::cout << CQuarrowApp().versionText() << "\n";
      return kExitClean;
    case QuarrowMode::Usage:
      std::cerr << "quarrow: " << options.error << " (see --help)\n";
      return kExitUsage;
    case QuarrowMode::Compile: {
      CQuarrowApp app;
      return runBatchCompile(app, options, std::cout, std::cerr);
    }
    case QuarrowMode::Script:
    case QuarrowMode::Window:
      break;
  }
  CQuarrowApp app;
  return fw::runApplication(app, argc, argv);
}
