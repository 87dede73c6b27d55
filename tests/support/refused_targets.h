// refused_targets.h - the targets a program's export must refuse to replace,
// made in a test's folder, with the reason its message names. Shared by the
// programs' export tests so that each program meets the same rules.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

struct RefusedTarget {
  const char* name;                            // in the test's folder
  void (*make)(const std::filesystem::path&);  // makes it there
  const char* reason;  // the writer's words after "PATH: error: "
  bool unprivileged;   // refused only to a user without root's rights (a read-only file)
};

// A folder, a FIFO, a symbolic link to a device (/dev/null: the writer
// follows links), a file with a second hard link and a read-only file; a
// regular one among them holds "old\n".
const std::vector<RefusedTarget>& refusedTargets();

// For each refused target: a fresh Folder, `prepare` run in it, the target
// made there, and the session `session(path, box)` played with --script (as a
// user without root's rights where the target asks for one). It must hold, where
// `box` is the failure box it is to expect, in a script's quoted form:
// "FAILURE PATH.\n\nPATH: error: REASON". The target must stay as it was.
template <class Folder>
void expectEachTargetRefused(const std::string& failure,
                             const std::function<std::string(const std::string& path, const std::string& box)>& session,
                             const std::function<void(const Folder&)>& prepare = {}) {
  namespace fs = std::filesystem;
  for (const RefusedTarget& form : refusedTargets()) {
    Folder folder;
    if (prepare) prepare(folder);
    const fs::path target = folder.file(form.name);
    form.make(target);
    const fs::file_status before = fs::symlink_status(target);
    const std::string path = target.string();
    folder.write("session.txt", session(path, failure + " " + path + ".\\n\\n" + path + ": error: " + form.reason));
    const RunResult result = form.unprivileged ? folder.runUnprivileged({"--script", "session.txt"})
                                               : folder.run({"--script", "session.txt"});
    EXPECT_EQ(result.status, 0) << form.name << "\n" << result.out << result.err;
    EXPECT_EQ(fs::symlink_status(target).type(), before.type()) << form.name;
    if (fs::is_regular_file(target)) {
      EXPECT_EQ(folder.read(form.name), "old\n") << form.name;
    }
  }
}
