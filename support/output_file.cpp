// output_file.cpp - target checks, the temporary beside the target, flush,
// close, rename; streams written straight through.
#include "support/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/files.h"

namespace support {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr int kMaxLinkHops = 40;     // as the kernel's own limit on symbolic links
constexpr std::size_t kTempStem = 32;  // bytes of the target's name in the temporary's
std::atomic<unsigned> g_tempCounter{0};

std::string reason(int error) { return std::strerror(error); }

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder a path's file lies in, as a message names it: absolute, without
// a trailing slash.
std::string folderNamed(const std::string& path) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(directoryOf(path).empty() ? "." : directoryOf(path), ec);
  std::string text = folder.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The descriptor a path stands for when it names one of the process's own:
// /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N and
// /proc/PID/fd/N of this process. -1 otherwise.
int descriptorNamed(const std::string& path) {
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  if (normal == "/dev/stdin") return 0;
  if (normal == "/dev/stdout") return 1;
  if (normal == "/dev/stderr") return 2;
  const std::string ownProcess = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), ownProcess}) {
    if (normal.compare(0, prefix.size(), prefix) != 0) continue;
    int fd = -1;
    const char* begin = normal.data() + prefix.size();
    const char* end = normal.data() + normal.size();
    const auto [stop, ec] = std::from_chars(begin, end, fd);
    if (ec == std::errc() && stop == end && begin != end && fd >= 0) return fd;
  }
  return -1;
}

// Where a path leads: the file its symbolic links name (the links stay), or
// one of the process's descriptors met on the way.
struct Destination {
  std::string path;
  int descriptor = -1;
};

bool followLinks(const std::string& path, Destination& destination, std::string& error) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (const int fd = descriptorNamed(current); fd >= 0) {
      destination = Destination{current, fd};
      return true;
    }
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      destination = Destination{current, -1};
      return true;
    }
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0) {
      error = "cannot follow the symbolic link (" + reason(errno) + ")";
      return false;
    }
    const std::string next(link.data(), static_cast<std::size_t>(length));
    current = !next.empty() && next[0] == '/' ? next : directoryOf(current) + next;
  }
  error = "cannot follow the symbolic link (" + reason(ELOOP) + ")";
  return false;
}

std::string sameInputText(const std::string& input) {
  return "is the same file as the input " + input + "; nothing was written";
}

thread_local std::vector<std::string> g_replaceableInputs;  // the InputReplacements alive

bool names(const std::string& path, const struct stat& info) {
  struct stat named {};
  return !path.empty() && ::stat(path.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
         named.st_ino == info.st_ino;
}

// The input a file is, under any name; "" when it is none or one the write
// may replace.
std::string refusedInput(const struct stat& info, const OutputRules& rules) {
  const std::string input = inputFileWith(info.st_dev, info.st_ino);
  if (input.empty() || names(rules.replaces, info)) return "";
  for (const std::string& replaceable : g_replaceableInputs)
    if (names(replaceable, info)) return "";
  return input;
}

}  // namespace

InputReplacement::InputReplacement(std::string path) { g_replaceableInputs.push_back(std::move(path)); }
InputReplacement::~InputReplacement() { g_replaceableInputs.pop_back(); }

OutputFile::~OutputFile() { discard(); }

bool OutputFile::failWith(const std::string& what, int error) {
  m_error = what + " (" + reason(error) + ")";
  discard();
  return false;
}

// What may be replaced: nothing yet, or a regular file with one link that
// the user may write. Remembers its mode and owner.
bool OutputFile::checkTarget() {
  struct stat info {};
  if (::stat(m_target.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      m_targetExists = false;
      return true;
    }
    m_error = "cannot examine the file (" + reason(errno) + ")";
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    m_error = reason(EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    m_error = "is not a regular file";
    return false;
  }
  if (::access(m_target.c_str(), W_OK) != 0) {
    m_error = "cannot replace the file (" + reason(errno) + ")";
    return false;
  }
  if (info.st_nlink > 1) {
    m_error = "has " + std::to_string(info.st_nlink) +
              " hard links; replacing it would separate it from the others";
    return false;
  }
  m_targetExists = true;
  m_targetDevice = info.st_dev;
  m_targetInode = info.st_ino;
  m_targetMode = info.st_mode & 07777;
  m_targetOwner = info.st_uid;
  m_targetGroup = info.st_gid;
  return true;
}

bool OutputFile::openStream(int descriptor, bool owned) {
  m_fd = descriptor;
  m_ownsFd = owned;
  m_stream = true;
  m_buffer.reserve(kBufferSize);
  return true;
}

bool OutputFile::open(const std::string& path, const OutputRules& rules) {
  discard();
  m_error.clear();
  m_target.clear();
  m_stream = false;
  if (path.empty()) {
    m_error = "no file name given";
    return false;
  }
  Destination destination;
  if (path == "-") {
    destination = Destination{"-", STDOUT_FILENO};
  } else if (!followLinks(path, destination, m_error)) {
    return false;
  }
  m_target = destination.path;

  if (destination.descriptor >= 0) {
    // One of the process's own descriptors, whatever it leads to: written
    // where it points, at its offset, never replaced.
    struct stat info {};
    if (::fstat(destination.descriptor, &info) != 0) {
      m_error = "cannot write to the descriptor " + std::to_string(destination.descriptor) + " (" +
                reason(errno) + ")";
      return false;
    }
    if (S_ISDIR(info.st_mode)) {
      m_error = reason(EISDIR);
      return false;
    }
    if (const std::string input = refusedInput(info, rules); !input.empty()) {
      m_error = sameInputText(input);
      return false;
    }
    // What the program itself printed there comes first.
    if (destination.descriptor == STDOUT_FILENO) std::fflush(stdout);
    if (destination.descriptor == STDERR_FILENO) std::fflush(stderr);
    return openStream(destination.descriptor, false);
  }

  struct stat info {};
  if (::stat(m_target.c_str(), &info) == 0) {
    if (S_ISCHR(info.st_mode)) {
      const int fd = ::open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) {
        m_error = "cannot open the device (" + reason(errno) + ")";
        return false;
      }
      return openStream(fd, true);
    }
    if (S_ISFIFO(info.st_mode)) {
      // Without a reader the open would wait for one for ever.
      const int fd = ::open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        m_error = errno == ENXIO ? std::string("no program reads from the pipe; nothing was written")
                                 : "cannot open the pipe (" + reason(errno) + ")";
        return false;
      }
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      return openStream(fd, true);
    }
    if (S_ISREG(info.st_mode)) {
      if (const std::string input = refusedInput(info, rules); !input.empty()) {
        m_error = sameInputText(input);
        return false;
      }
    }
  }
  if (!checkTarget()) return false;

  // The temporary's name is short whatever the target's (a name of 255 bytes
  // is valid), hidden, and begins with the target's name so that one left
  // by a crash shows what it was for.
  const std::string folder = directoryOf(m_target);
  const std::string name = m_target.substr(folder.size());
  const std::string stem = "." + name.substr(0, kTempStem) + ".tmp";
  // A replacement starts private and gets the old file's mode once its owner
  // is settled; a new file gets the usual mode under the umask.
  const mode_t createMode = m_targetExists ? 0600 : 0666;
  int lastError = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_tempPath = folder + stem + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter.fetch_add(1));
    m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (m_fd >= 0) break;
    lastError = errno;
    if (errno != EEXIST) break;
  }
  if (m_fd < 0) {
    m_error = "cannot make a temporary file in the folder " + folderNamed(m_target) + " (" + reason(lastError) +
              "); nothing was written";
    m_tempPath.clear();
    return false;
  }
  m_ownsFd = true;
  if (m_targetExists) {
    mode_t mode = m_targetMode;
    // Owner and group as before where the process may set them; a group that
    // cannot be kept loses the group's rights rather than passing them on.
    if (::fchown(m_fd, m_targetOwner, m_targetGroup) != 0 &&
        ::fchown(m_fd, static_cast<uid_t>(-1), m_targetGroup) != 0)
      mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
    if (::fchmod(m_fd, mode) != 0) return failWith("cannot set the mode of the new file", errno);
  }
  m_buffer.reserve(kBufferSize);
  return true;
}

bool OutputFile::flushBuffer() {
  const char* data = m_buffer.data();
  std::size_t left = m_buffer.size();
  while (left > 0) {
    const ssize_t written = ::write(m_fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return failWith(m_stream ? "cannot write" : "cannot write the file; the old one is kept", errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  m_buffer.clear();
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  if (m_fd < 0) {
    if (m_error.empty()) m_error = "the file is not open";
    return false;
  }
  m_buffer.append(bytes);
  if (m_buffer.size() >= kBufferSize) return flushBuffer();
  return true;
}

bool OutputFile::commit() {
  if (m_fd < 0) {
    if (m_error.empty()) m_error = "the file is not open";
    return false;
  }
  if (!flushBuffer()) return false;
  if (m_stream) {
    // A device or pipe cannot be synced (EINVAL); a file behind a descriptor can.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) return failWith("cannot flush", errno);
    discard();
    return true;
  }
  if (::fsync(m_fd) != 0 && errno != EINVAL) return failWith("cannot write the file; the old one is kept", errno);
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) return failWith("cannot write the file; the old one is kept", errno);
  // The target may have changed while the text was written: check it again.
  if (!checkTarget()) {
    const std::string why = m_error;
    discard();
    m_error = why;
    return false;
  }
  if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0) return failWith("cannot replace the file", errno);
  m_tempPath.clear();
  // An input replaced (a document saved over itself) is one no longer.
  if (m_targetExists) forgetInputFile(m_targetDevice, m_targetInode);
  // The rename itself reaches the disk with its folder.
  const std::string folder = directoryOf(m_target);
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    (void)::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

void OutputFile::discard() {
  if (m_fd >= 0) {
    if (m_ownsFd) ::close(m_fd);
    m_fd = -1;
  }
  m_ownsFd = false;
  if (!m_tempPath.empty()) {
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
  }
  m_buffer.clear();
}

std::string writeFile(const std::string& path, std::string_view bytes, const OutputRules& rules) {
  OutputFile file;
  if (!file.open(path, rules) || !file.write(bytes) || !file.commit()) return file.error();
  return "";
}

bool isStreamTarget(const std::string& path) {
  if (path == "-") return true;
  Destination destination;
  std::string error;
  if (!followLinks(path, destination, error)) return false;
  if (destination.descriptor >= 0) return true;
  struct stat info {};
  return ::stat(destination.path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
}

bool isStandardOutput(const std::string& path) {
  if (path == "-") return true;
  Destination destination;
  std::string error;
  return followLinks(path, destination, error) && destination.descriptor == STDOUT_FILENO;
}

bool sameFile(const std::string& first, const std::string& second) {
  if (isStandardOutput(first) && isStandardOutput(second)) return true;
  struct stat a {}, b {};
  if (::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0)
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  // One does not exist yet: the same name in the same folder.
  std::error_code ec;
  const std::filesystem::path one = std::filesystem::weakly_canonical(std::filesystem::absolute(first, ec), ec);
  if (ec) return false;
  const std::filesystem::path two = std::filesystem::weakly_canonical(std::filesystem::absolute(second, ec), ec);
  return !ec && one.lexically_normal() == two.lexically_normal();
}

}  // namespace support
