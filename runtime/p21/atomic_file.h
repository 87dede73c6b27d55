// atomic_file.h - writes a file so that a failure never damages the file
// that was there: the text goes to a temporary file in the same directory,
// which is flushed, closed and only then renamed into place.
#pragma once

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

  // Creates the temporary file beside `path`. False with error() set.
  [[nodiscard]] bool open(const std::string& path);
  // Appends bytes (buffered; large writes go straight through).
  [[nodiscard]] bool write(std::string_view bytes);
  // Flushes, syncs, closes and renames into place. False with error() set;
  // the temporary file is then removed and `path` left untouched.
  [[nodiscard]] bool commit();
  // Removes the temporary file without touching `path`.
  void discard();

  const std::string& error() const { return m_error; }

private:
  bool flushBuffer();
  bool failWith(const std::string& what);

  std::string m_path;
  std::string m_tempPath;
  std::string m_buffer;
  std::string m_error;
  int m_fd = -1;
};

}  // namespace rt::p21
