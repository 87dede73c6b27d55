// atomic_file.cpp - temporary file, flush, close, rename.
#include "runtime/p21/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rt::p21 {
namespace {
constexpr std::size_t kBufferSize = 1 << 20;
std::atomic<unsigned> g_tempCounter{0};
}  // namespace

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::failWith(const std::string& what) {
  m_error = what + ": " + std::strerror(errno);
  discard();
  return false;
}

bool AtomicFile::open(const std::string& path) {
  discard();
  m_path = path;
  m_error.clear();
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_tempPath = path + ".tmp" + std::to_string(::getpid()) + "-" +
                 std::to_string(g_tempCounter.fetch_add(1));
    m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
      m_buffer.reserve(kBufferSize);
      return true;
    }
    if (errno != EEXIST) break;
  }
  m_error = "cannot create a temporary file beside '" + path + "': " + std::strerror(errno);
  m_tempPath.clear();
  return false;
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
  if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
    return failWith("cannot replace '" + m_path + "'");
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
