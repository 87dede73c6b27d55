// files.cpp - whole-file reads through stdio, in large blocks.
#include "support/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace support {
namespace {

struct InputFile {
  dev_t device;
  ino_t inode;
  std::string path;
};

std::mutex g_inputsMutex;
bool g_inRun = false;             // startRun was called
std::vector<InputFile> g_inputs;  // every regular file opened for reading since, once

void noteInput(const struct stat& info, const std::string& path) {
  const std::lock_guard<std::mutex> lock(g_inputsMutex);
  if (!g_inRun) return;
  for (const InputFile& input : g_inputs)
    if (input.device == info.st_dev && input.inode == info.st_ino && input.path == path) return;
  g_inputs.push_back(InputFile{info.st_dev, info.st_ino, path});
}

}  // namespace

void forgetInputFile(dev_t device, ino_t inode) {
  const std::lock_guard<std::mutex> lock(g_inputsMutex);
  std::erase_if(g_inputs, [&](const InputFile& input) { return input.device == device && input.inode == inode; });
}

void startRun() {
  const std::lock_guard<std::mutex> lock(g_inputsMutex);
  g_inRun = true;
}

std::string inputFileWith(dev_t device, ino_t inode) {
  const std::lock_guard<std::mutex> lock(g_inputsMutex);
  for (const InputFile& input : g_inputs) {
    if (input.device != device || input.inode != inode) continue;
    // An input removed since gives its inode to the next new file: only a
    // name that still leads to the file counts.
    struct stat now {};
    if (::stat(input.path.c_str(), &now) == 0 && now.st_dev == device && now.st_ino == inode) return input.path;
  }
  return "";
}

namespace {

// Why a file of this kind may not be read; "" when it may.
OpenedInput refusalOfKind(const struct stat& info) {
  OpenedInput refused;
  if (S_ISDIR(info.st_mode)) {
    refused.error = EISDIR;
    refused.reason = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    refused.reason = "not a regular file";
  }
  return refused;
}

}  // namespace

OpenedInput checkInput(const std::string& path) {
  OpenedInput refused;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || ::access(path.c_str(), R_OK) != 0) {
    refused.error = errno;
    refused.reason = std::strerror(errno);
    return refused;
  }
  return refusalOfKind(info);
}

OpenedInput openInput(const std::string& path) {
  OpenedInput opened;
  auto refuse = [&](int error, std::string reason) {
    opened.error = error;
    opened.reason = std::move(reason);
    if (opened.file) std::fclose(opened.file);
    opened.file = nullptr;
    return opened;
  };
  // A device is refused before it is opened (opening one may do something);
  // the opened file is examined again, in case the name changed meanwhile.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISSOCK(info.st_mode)))
    return refuse(0, "not a regular file");
  opened.file = std::fopen(path.c_str(), "rb");
  if (!opened.file) return refuse(errno, std::strerror(errno));
  if (::fstat(fileno(opened.file), &info) != 0) return refuse(errno, std::strerror(errno));
  if (OpenedInput kind = refusalOfKind(info); !kind.reason.empty()) return refuse(kind.error, kind.reason);
  if (S_ISREG(info.st_mode)) {
    opened.size = static_cast<std::size_t>(info.st_size);
    noteInput(info, path);
  }
  return opened;
}

std::FILE* openForReading(const std::string& path, std::string& error, std::size_t& size) {
  OpenedInput opened = openInput(path);
  size = opened.size;
  if (!opened.file) error = "cannot open the file (" + opened.reason + ")";
  return opened.file;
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
