// atomic_file.h - writes a file so that a failure never damages the file
// that was there: the text goes to a temporary file in the same directory,
// which is flushed, closed and only then renamed into place.
//
// The target is treated as careful tools treat it: a symbolic link is
// followed and the file it names is replaced (the link stays); an existing
// target must be a regular file the user may write, with one link only
// (replacing one of several hard links would cut it off from the others, so
// that is refused rather than done in place without the atomic rename); the
// new file keeps the old one's mode, and its owner and group where the
// process may set them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace rt::p21 {

class AtomicFile {
public:
  AtomicFile() = default;
  ~AtomicFile();  // discards an uncommitted temporary file
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Checks the target and creates the temporary file beside the file `path`
  // names. False with error() set, and nothing created.
  [[nodiscard]] bool open(const std::string& path);
  // Appends bytes (buffered; large writes go straight through).
  [[nodiscard]] bool write(std::string_view bytes);
  // Flushes, syncs, closes and renames into place. False with error() set;
  // the temporary file is then removed and `path` left untouched.
  [[nodiscard]] bool commit();
  // Removes the temporary file without touching `path`.
  void discard();

  // The file that is replaced: `path` with its symbolic links followed.
  const std::string& target() const { return m_target; }
  const std::string& error() const { return m_error; }

private:
  bool flushBuffer();
  bool failWith(const std::string& what);
  bool checkTarget();

  std::string m_target;
  std::string m_tempPath;
  std::string m_buffer;
  std::string m_error;
  int m_fd = -1;
  bool m_targetExists = false;
  mode_t m_targetMode = 0;
  uid_t m_targetOwner = 0;
  gid_t m_targetGroup = 0;
};

}  // namespace rt::p21
