// test_support.h - running the sample program inside a test: with a script
// (transcript and exit status back) or with a task that looks at the live
// application.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/script_session.h"
#include "framework/tests/sample_app.h"

namespace sample::testing {

struct ScriptRun {
  int status = -1;
  std::string transcript;
};

// The settings folder of the next runs; empty: a fresh folder for each run,
// so no run sees another's recent files.
inline std::string& settingsFolder() {
  static std::string folder;
  return folder;
}

inline void privateSettings() {
  struct Cleaner {
    std::vector<std::string> folders;
    ~Cleaner() {
      std::error_code ec;
      for (const std::string& f : folders) std::filesystem::remove_all(f, ec);
    }
  };
  static Cleaner cleaner;
  static int counter = 0;
  std::string folder = settingsFolder();
  if (folder.empty()) {
    folder = (std::filesystem::temp_directory_path() /
              ("framework_settings_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                 .string();
    std::filesystem::remove_all(folder);
    cleaner.folders.push_back(folder);
  }
  setenv("QZ_SETTINGS_DIR", folder.c_str(), 1);
}

// Runs the sample program headless, played by `session`; its exit status.
inline int runSession(fw::ScriptSession& session, std::vector<std::string> args = {}) {
  CSampleApp app;
  fw::RunOptions options;
  options.backend = "headless";
  options.driver = &session;
  options.task = [&](fw::Application& a) {
    session.runAll(a);
    return session.exitStatus();
  };
  args.insert(args.begin(), "sample");
  session.queueAnswers();  // as runApplication does for --script
  return fw::runApplication(app, args, options);
}

// Runs the sample program headless on script; the sample's State starts
// fresh unless keepState.
inline ScriptRun runScript(const std::string& script, bool keepState = false, std::vector<std::string> args = {}) {
  privateSettings();
  if (!keepState) state() = State{};
  std::istringstream in(script);
  std::ostringstream out;
  fw::ScriptSession session(in, "test.script", out);
  ScriptRun run;
  if (!session.ok()) {
    run.status = session.exitStatus();
    run.transcript = session.error();
    return run;
  }
  run.status = runSession(session, std::move(args));
  run.transcript = out.str();
  return run;
}

// Runs the sample program headless and hands the started application to
// task; the script, if any, answers the modal points task causes.
inline int withApp(const std::function<void(CSampleApp&)>& task, const std::string& answers = "",
                   std::string* transcript = nullptr) {
  privateSettings();
  state() = State{};
  std::istringstream in(answers);
  std::ostringstream out;
  fw::ScriptSession session(in, "answers", out);
  CSampleApp app;
  fw::RunOptions options;
  options.backend = "headless";
  options.driver = &session;
  options.task = [&](fw::Application&) {
    session.queueAnswers();
    task(app);
    session.finish(app);
    return session.exitStatus();
  };
  int status = fw::runApplication(app, {"sample"}, options);
  if (transcript) *transcript = out.str();
  return status;
}

}  // namespace sample::testing
