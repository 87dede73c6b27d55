// refused_targets.h - the targets a program's export must refuse to replace,
// made in a test's folder, with the reason its message names. Shared by the
// programs' export tests so that each program meets the same rules.
#pragma once

#include <filesystem>
#include <vector>

struct RefusedTarget {
  const char* name;                            // in the test's folder
  void (*make)(const std::filesystem::path&);  // makes it there
  const char* reason;  // the writer's words after "PATH: error: "
  bool asRoot;         // refused for root too (root may write a read-only file)
};

// A folder, a FIFO, a symbolic link to a device (/dev/null: the writer
// follows links), a file with a second hard link and a read-only file; a
// regular one among them holds "old\n".
const std::vector<RefusedTarget>& refusedTargets();
