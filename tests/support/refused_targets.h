// refused_targets.h - the targets every output of every program must refuse
// to replace, and those it writes as a stream, made in a test's folder.
// Shared by the programs' output tests so that each output meets the same
// rules.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

struct RefusedTarget {
  const char* name;                            // in the test's folder
  void (*make)(const std::filesystem::path&);  // makes it there
  // The writer's words after "PATH: error: "; "@DIR@" stands for the
  // target's folder.
  const char* reason;
  bool unprivileged;  // refused only to a user without root's rights (a read-only file or folder)
  bool asked;         // a save dialog asks before replacing it (it exists and is no stream)

  std::string reasonFor(const std::filesystem::path& target) const;
};

// A folder, a FIFO no program reads, a file with a second hard link, a
// read-only file, a file in a missing folder and one in a folder where no
// temporary can be made; a regular one among them holds "old\n".
const std::vector<RefusedTarget>& refusedTargets();

// For each refused target: a fresh Folder, `prepare` run in it, the target
// made there, and the session `session(path, box, asked)` played with
// --script (as a user without root's rights where the target asks for one).
// It must hold, where `box` is the failure box it is to expect, in a
// script's quoted form: "FAILURE PATH.\n\nPATH: error: REASON", and `asked`
// whether the save dialog asks before replacing the target. The target must
// stay as it was.
template <class Folder>
void expectEachTargetRefused(
    const std::string& failure,
    const std::function<std::string(const std::string& path, const std::string& box, bool asked)>& session,
                             const std::function<void(const Folder&)>& prepare = {}) {
  namespace fs = std::filesystem;
  for (const RefusedTarget& form : refusedTargets()) {
    Folder folder;
    if (prepare) prepare(folder);
    const fs::path target = folder.file(form.name);
    form.make(target);
    const fs::file_status before = fs::symlink_status(target);
    const std::string path = target.string();
    folder.write("session.txt", session(path, failure + " " + path + ".\\n\\n" + path + ": error: " + form.reasonFor(target),
                                        form.asked));
    const RunResult result = form.unprivileged ? folder.runUnprivileged({"--script", "session.txt"})
                                               : folder.run({"--script", "session.txt"});
    EXPECT_EQ(result.status, 0) << form.name << "\n" << result.out << result.err;
    EXPECT_EQ(fs::symlink_status(target).type(), before.type()) << form.name;
    if (fs::is_regular_file(target)) {
      EXPECT_EQ(folder.read(form.name), "old\n") << form.name;
    }
  }
}

// What reaches a FIFO: a reader opened before the program runs, collecting
// until finish() once the program has ended.
class FifoReader {
public:
  explicit FifoReader(const std::filesystem::path& path);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  std::string finish();

private:
  struct State;
  std::unique_ptr<State> m_state;
};

// A target an output writes straight through, never replacing it.
struct StreamedTarget {
  std::string name;  // in the test's folder
  enum Kind {
    DeviceLink,  // a symbolic link to /dev/null: the link stays, nothing is created
    ReadPipe,    // a FIFO a reader is waiting on: the reader gets the bytes
    LongName,    // a new file with a name of 250 bytes: written as any file
  } kind;
};

const std::vector<StreamedTarget>& streamedTargets();
