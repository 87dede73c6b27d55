// output_file.h - the one way any program writes a file.
//
// Every output goes through OutputFile (or writeFile for bytes already in
// memory), so every program keeps the same rules:
//
// - Replacement. The bytes go to a temporary file with a short name in the
//   target's folder, which is flushed to the disk, closed and only then
//   renamed over the target. A failure at any step (a full disk among them)
//   leaves the old file as it was and no temporary behind. A folder where no
//   temporary can be made (missing, read-only, a read-only mount) is refused
//   with the folder named; nothing is ever written in place.
// - Links and rights. A symbolic link is followed and the file it names is
//   replaced (the link stays). An existing target must be a regular file the
//   user may write with one link only (replacing one of several hard links
//   would cut it off from the others). The new file keeps the old one's
//   mode, and its owner and group where the process may set them.
// - Inputs. A target that is a file the program's run has read (every input
//   is opened through support::openInput, which notes it once the program
//   has called support::startRun), under any name, is refused, except the
//   one file the write is meant to replace (OutputRules::replaces: a
//   document saved over the file it came from).
// - Streams. "-" (standard output), the process's own descriptors
//   (/dev/stdout, /dev/fd/N, /proc/self/fd/N, whatever they lead to), a
//   character device and a FIFO are written as a stream, straight through,
//   never renamed over. A FIFO that no program reads is refused rather than
//   waited on.
//
// The error texts name no file: the caller puts the path it was given in
// front ("PATH: error: REASON"), except where the reason is about another
// file (the folder of the temporary, the input the target is).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace support {

struct OutputRules {
  // The input this write is meant to replace (a document saved over the file
  // it was opened from); "" when it replaces none. Every other input of the
  // process is refused.
  std::string replaces;
};

// While it lives, writes on this thread may replace the input `path` names
// (under any name), as OutputRules::replaces lets one write do: for a write
// made through a layer that takes no rules (Zentor's Save over the library
// file it loaded, written by the toolkit's STEPGenXF).
class InputReplacement {
public:
  explicit InputReplacement(std::string path);
  ~InputReplacement();
  InputReplacement(const InputReplacement&) = delete;
  InputReplacement& operator=(const InputReplacement&) = delete;
};

class OutputFile {
public:
  OutputFile() = default;
  ~OutputFile();  // discards what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and makes the temporary file beside it, or opens the
  // stream. False with error() set, and nothing created or written.
  [[nodiscard]] bool open(const std::string& path, const OutputRules& rules = {});
  // Appends bytes (buffered; a stream is written once the buffer fills).
  [[nodiscard]] bool write(std::string_view bytes);
  // Writes what is buffered, flushes it to the disk, closes and renames the
  // temporary over the target (a stream: writes and lets go of it). False
  // with error() set; the temporary is then gone and the target untouched.
  [[nodiscard]] bool commit();
  // Removes the temporary without touching the target.
  void discard();

  // The file replaced: the path with its symbolic links followed ("-" for
  // standard output).
  const std::string& target() const { return m_target; }
  // Whether the output is written as a stream rather than replaced.
  bool isStream() const { return m_stream; }
  const std::string& error() const { return m_error; }

private:
  bool openStream(int descriptor, bool owned);
  bool checkTarget();
  bool flushBuffer();
  bool failWith(const std::string& what, int error);

  std::string m_target;
  std::string m_tempPath;
  std::string m_buffer;
  std::string m_error;
  int m_fd = -1;
  bool m_stream = false;
  bool m_ownsFd = false;
  bool m_targetExists = false;
  dev_t m_targetDevice = 0;
  ino_t m_targetInode = 0;
  mode_t m_targetMode = 0;
  uid_t m_targetOwner = 0;
  gid_t m_targetGroup = 0;
};

// Writes `bytes` as the whole file `path` through an OutputFile. "" when it
// was written, else the reason (as OutputFile::error).
[[nodiscard]] std::string writeFile(const std::string& path, std::string_view bytes, const OutputRules& rules = {});

// Whether an output to `path` is written as a stream: "-", one of the
// process's descriptors, a character device or a FIFO (links followed).
bool isStreamTarget(const std::string& path);
// Whether `path` is "-" or leads to the process's standard output (then a
// program prints its own report to standard error, not into the output).
bool isStandardOutput(const std::string& path);
// Whether two paths name the same file: the same device and inode when both
// exist, else the same path once the folders' links are followed. For a
// command with several outputs, checked before any is written.
bool sameFile(const std::string& first, const std::string& second);

}  // namespace support
