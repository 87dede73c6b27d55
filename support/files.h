// files.h - the one check of every input, input files read whole, and a
// path's base name.
//
// Regular files and pipes (standard input among them) are read; folders and
// devices are refused before a byte is read, since reading them makes no
// sense (/dev/zero never ends). Every input of every program is opened
// through openInput, which, once the program has started its run, notes
// each regular file it opens: those are the inputs that
// support::OutputFile refuses to replace.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace support {

// An input opened for reading, or why it may not be read.
struct OpenedInput {
  std::FILE* file = nullptr;  // open ("rb"), owned by the caller; nullptr when refused
  std::size_t size = 0;       // a regular file's size, else 0
  int error = 0;              // errno of the refusal, 0 when there is none (a device)
  std::string reason;         // why it is refused: the system's text or "not a regular file"
};

// The "may this path be read" check of every input: opens `path` for reading
// if it is a regular file or a pipe, and refuses folders and devices before
// a byte is read.
[[nodiscard]] OpenedInput openInput(const std::string& path);

// The same check without opening the file (a FIFO would wait for its
// writer): the refusal openInput would give, as its `error` and `reason`
// with no file; both empty when the path may be read.
[[nodiscard]] OpenedInput checkInput(const std::string& path);

// openInput with its refusal as "cannot open the file (REASON)" in `error`.
[[nodiscard]] std::FILE* openForReading(const std::string& path, std::string& error, std::size_t& size);

// Makes this process a program's run: from now on every regular file
// openInput opens is an input of the run, which support::OutputFile refuses
// to replace. Each program calls it first thing in main; a library used
// elsewhere (a test, a script's process) notes nothing until it does.
void startRun();

// A name under which openForReading opened the regular file with this
// device and inode in this process and that still leads to it; "" when
// there is none.
std::string inputFileWith(dev_t device, ino_t inode);
// The file with this device and inode is an input no longer: the writer has
// replaced it (what the run read of it is gone, and its inode may be given
// to a new file).
void forgetInputFile(dev_t device, ino_t inode);

// Reads the whole file into `text`, at most `limit` bytes. "" on success,
// otherwise why not: "cannot open the file (REASON)", "the file is larger
// than LIMIT", "out of memory reading the file" or "cannot read the file
// (REASON)"; `text` is then empty.
[[nodiscard]] std::string readWholeFile(const std::string& path, std::size_t limit, std::string& text);

// Reads through `read` (bytes into a buffer of a given room; 0 at the end)
// until the end, at most `limit` bytes, allocating `sizeHint` + 1 bytes once
// when the size is known. The same results as readWholeFile.
[[nodiscard]] std::string readAllBytes(const std::function<std::size_t(char*, std::size_t)>& read,
                                       std::size_t sizeHint, std::size_t limit, std::string& text);

// "4 GiB", "256 MiB": a limit as messages quote it.
std::string describeSize(std::size_t bytes);

// What follows the last '/' or '\\' of `path` (all of it when there is
// none): paths written on Windows separate folders with backslashes.
std::string_view baseName(std::string_view path);

}  // namespace support
