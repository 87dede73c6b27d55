// main.cpp - zentor: on screen, a scripted session, or a batch show or compare.
#include <iostream>
#include <string>
#include <vector>

#include "editor/app/batch_commands.h"
#include "editor/app/batch_options.h"
#include "editor/app/zentor_app.h"
#include "framework/application.h"
#include "support/files.h"

// Parses the arguments once and picks the run. Help, version and usage errors are answered on the
// spot; show and compare return their batch function's result as the exit status; script and
// window runs leave the switch for the framework, which gets the untouched argc and argv.
int main(int argc, char** argv) {
  support::startRun();  // no output may replace a file this run reads
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ZentorOptions options = parseZentorArguments(arguments);
  switch (options.mode) {
    case ZentorMode::Help:
      std::cout << zentorHelpText();
      return kExitClean;
    case ZentorMode::Version:
      std::cout << CZentorApp().versionText() << "\n";
      return kExitClean;
    case ZentorMode::Usage:
      std::cerr << "zentor: " << options.error << " (see --help)\n";
      return kExitUsage;
    case ZentorMode::Show: {
      // The braces end app's scope here; without them the later case labels would jump over its
      // initialization, which does not compile.
      CZentorApp app;
      return runBatchShow(app, options, std::cout, std::cerr);
    }
    case ZentorMode::Compare: {
      CZentorApp app;
      return runBatchCompare(app, options, std::cout, std::cerr);
    }
    case ZentorMode::Script:
    case ZentorMode::Window:
      break;
  }
  CZentorApp app;
  return fw::runApplication(app, argc, argv);
}
