// files.h - input files of the operating system read whole, and a path's
// base name.
//
// Regular files and pipes (standard input among them) are read; folders and
// devices are refused before a byte is read, since reading them makes no
// sense (/dev/zero never ends).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace support {

// Opens `path` for reading ("rb") if it is a regular file or a pipe;
// otherwise nullptr with `error` set to "cannot open the file (REASON)".
// `size` is the regular file's size, else 0.
[[nodiscard]] std::FILE* openForReading(const std::string& path, std::string& error, std::size_t& size);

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
