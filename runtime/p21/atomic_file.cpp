// atomic_file.cpp - target checks, temporary file, flush, close, rename.
#include "runtime/p21/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace rt::p21 {
namespace {
constexpr std::size_t kBufferSize = 1 << 20;
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on symbolic links
std::atomic<unsigned> g_tempCounter{0};

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// `path` with every symbolic link in its last component followed, so that
// the file a link names is replaced and the link itself stays.
bool followLinks(const std::string& path, std::string& target, std::string& error) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = current;
      return true;
    }
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0) {
      error = std::string("cannot follow the symbolic link (") + std::strerror(errno) + ")";
      return false;
    }
    const std::string next(link.data(), static_cast<std::size_t>(length));
    current = !next.empty() && next[0] == '/' ? next : directoryOf(current) + next;
  }
  error = std::string("cannot follow the symbolic link (") + std::strerror(ELOOP) + ")";
  return false;
}
}  // namespace

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::failWith(const std::string& what) {
  m_error = what + ": " + std::strerror(errno);
  discard();
  return false;
}

// What may be replaced: nothing yet, or a regular file with one link that
// the user may write. Remembers its mode and owner.
bool AtomicFile::checkTarget() {
  struct stat info {};
  if (::stat(m_target.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      m_targetExists = false;
      return true;
    }
    m_error = std::string("cannot examine the file (") + std::strerror(errno) + ")";
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    m_error = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    m_error = "is not a regular file";
    return false;
  }
  if (::access(m_target.c_str(), W_OK) != 0) {
    m_error = std::string("cannot replace the file (") + std::strerror(errno) + ")";
    return false;
  }
  if (info.st_nlink > 1) {
    m_error = "has " + std::to_string(info.st_nlink) +
              " hard links; replacing it would separate it from the others";
    return false;
  }
  m_targetExists = true;
  m_targetMode = info.st_mode & 07777;
  m_targetOwner = info.st_uid;
  m_targetGroup = info.st_gid;
  return true;
}

bool AtomicFile::open(const std::string& path) {
  discard();
  m_error.clear();
  m_target.clear();
  if (path.empty()) {
    m_error = "no file name given";
    return false;
  }
  if (!followLinks(path, m_target, m_error) || !checkTarget()) return false;
  // A replacement starts private and gets the old file's mode once its owner
  // is settled; a new file gets the usual mode under the umask.
  const mode_t createMode = m_targetExists ? 0600 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_tempPath = m_target + ".tmp" + std::to_string(::getpid()) + "-" +
                 std::to_string(g_tempCounter.fetch_add(1));
    m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (m_fd >= 0) break;
    if (errno != EEXIST) break;
  }
  if (m_fd < 0) {
    m_error = "cannot create a temporary file beside '" + m_target + "': " + std::strerror(errno);
    m_tempPath.clear();
    return false;
  }
  if (m_targetExists) {
    mode_t mode = m_targetMode;
    // Owner and group as before where the process may set them; a group that
    // cannot be kept loses the group's rights rather than passing them on.
    if (::fchown(m_fd, m_targetOwner, m_targetGroup) != 0 &&
        ::fchown(m_fd, static_cast<uid_t>(-1), m_targetGroup) != 0)
      mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
    if (::fchmod(m_fd, mode) != 0) return failWith("cannot set the mode of '" + m_tempPath + "'");
  }
  m_buffer.reserve(kBufferSize);
  return true;
}

bool AtomicFile::flushBuffer() {
  const char* data = m_buffer.data();
  std::size_t left = m_buffer.size();
  while (left > 0) {
    const ssize_t written = ::write(m_fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return failWith("cannot write '" + m_tempPath + "'");
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  m_buffer.clear();
  return true;
}

bool AtomicFile::write(std::string_view bytes) {
  if (m_fd < 0) {
    if (m_error.empty()) m_error = "file is not open";
    return false;
  }
  m_buffer.append(bytes);
  if (m_buffer.size() >= kBufferSize) return flushBuffer();
  return true;
}

bool AtomicFile::commit() {
  if (m_fd < 0) {
    if (m_error.empty()) m_error = "file is not open";
    return false;
  }
  if (!flushBuffer()) return false;
  if (::fsync(m_fd) != 0 && errno != EINVAL) return failWith("cannot flush '" + m_tempPath + "'");
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) return failWith("cannot close '" + m_tempPath + "'");
  // The target may have changed while the text was written: check it again.
  if (!checkTarget()) {
    const std::string why = m_error;
    discard();
    m_error = why;
    return false;
  }
  if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
    return failWith("cannot replace '" + m_target + "'");
  m_tempPath.clear();
  return true;
}

void AtomicFile::discard() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (!m_tempPath.empty()) {
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
  }
  m_buffer.clear();
}

}  // namespace rt::p21
