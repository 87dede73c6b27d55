// files.cpp - whole-file reads through stdio, in large blocks.
#include "support/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace support {

// The type is checked on the opened file, not on the path, so what was checked is what gets read.
// The caller owns the returned stream and must close it.
std::FILE* openForReading(const std::string& path, std::string& error, std::size_t& size) {
  size = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = std::string("cannot open the file (") + std::strerror(errno) + ")";
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fileno(file), &info) != 0) {
    error = std::string("cannot open the file (") + std::strerror(errno) + ")";
  } else if (S_ISDIR(info.st_mode)) {
    // Opening a folder for reading can succeed, so it is recognised here and given the system's
    // own wording for that error.
    error = std::string("cannot open the file (") + std::strerror(EISDIR) + ")";
  } else if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    error = "cannot open the file (not a regular file)";
  } else {
    if (S_ISREG(info.st_mode)) size = static_cast<std::size_t>(info.st_size);
    return file;
  }
  // The refused kinds all end here. The error text is already built, so fclose may change errno
  // freely.
  std::fclose(file);
  return nullptr;
}

// Picks the largest unit that divides the size exactly, so nothing is rounded: 5 << 20 gives "5
// MiB", 1536 MiB stays in MiB, and 3 gives "3 bytes".
std::string describeSize(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 30) && bytes % (std::size_t{1} << 30) == 0)
    return std::to_string(bytes >> 30) + " GiB";
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::string readAllBytes(const std::function<std::size_t(char*, std::size_t)>& read,
                         std::size_t sizeHint, std::size_t limit, std::string& text) {
  text.clear();
  // A known size over the limit is refused before anything is allocated or read.
  if (sizeHint > limit) return "the file is larger than " + describeSize(limit);
  std::string error;
  try {
    // The known size exactly, plus one byte to see the end; without one (a
    // pipe) or past it (a file that grew), the text doubles.
    text.reserve(sizeHint + 1);
    constexpr std::size_t kBlock = 1 << 20;
    for (;;) {
      if (text.size() == text.capacity()) text.reserve(std::max(text.capacity() * 2, text.size() + kBlock));
      const std::size_t old = text.size();
      // One byte more than the limit may be read, which is how a file that is too large shows
      // itself: with limit 3 a fourth byte is asked for. The room is at least 1, as the reserve
      // above and the limit check below ensure; a request for 0 bytes would look like the end.
      const std::size_t room = std::min(text.capacity() - old, limit + 1 - old);
      text.resize(old + room);
      const std::size_t got = read(text.data() + old, room);
      // Cuts the text back to what arrived; the capacity stays for the next round.
      text.resize(old + got);
      if (text.size() > limit) {
        error = "the file is larger than " + describeSize(limit);
        break;
      }
      if (got == 0) break;
    }
  } catch (const std::bad_alloc&) {
    error = "out of memory reading the file";
  }
  if (!error.empty()) text = std::string();
  return error;
}

std::string readWholeFile(const std::string& path, std::size_t limit, std::string& text) {
  text.clear();
  std::string error;
  std::size_t size = 0;
  std::FILE* file = openForReading(path, error, size);
  if (!file) return error;
  error = readAllBytes([file](char* into, std::size_t room) { return std::fread(into, 1, room, file); },
                       size, limit, text);
  // fread returns 0 for a failure as well as for the end, so readAllBytes ends normally in both
  // cases. Only ferror tells them apart, and it must be asked before the stream is closed.
  if (error.empty() && std::ferror(file)) {
    error = std::string("cannot read the file (") + std::strerror(errno) + ")";
    text = std::string();
  }
  std::fclose(file);
  return error;
}

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  // A path that ends in a separator gives an empty name. The result is a view into path and lives
  // no longer than its characters do.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace support
