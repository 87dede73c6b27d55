// refused_targets.cpp - the targets every export refuses, and how each is made.
#include "tests/support/refused_targets.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

void makeFifo(const fs::path& path) {
  // Throwing ends the test here, so it cannot go on to check the refusal of a target that was
  // never made.
  if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("cannot make the FIFO " + path.string());
}

void makeLinked(const fs::path& path) {
  // The temporary stream closes at the end of this statement, so the text is written before the
  // second name is added. The two names give the link count of 2 that the expected reason quotes.
  std::ofstream(path) << "old\n";
  fs::create_hard_link(path, path.string() + ".other");
}

void makeReadOnly(const fs::path& path) {
  std::ofstream(path) << "old\n";
  // This replaces the whole mode with 0444. Root may write in spite of it, hence the true in this
  // target's row.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace

const std::vector<RefusedTarget>& refusedTargets() {
  static const std::vector<RefusedTarget> targets = {
      {"folder.stp", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory", false},
      {"pipe.stp", makeFifo, "is not a regular file", false},
      {"device.stp", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "is not a regular file", false},
      {"linked.stp", makeLinked, "has 2 hard links; replacing it would separate it from the others", false},
      {"locked.stp", makeReadOnly, "cannot replace the file (Permission denied)", true},
  };
  return targets;
}

