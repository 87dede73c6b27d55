// file_source.cpp - reading a file in large blocks through stdio, or
// mapping it whole.
#include "runtime/p21/file_source.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/files.h"

namespace rt::p21 {
namespace {

// A mapping is guarded against the file being cut shorter while it is read:
// a SIGBUS inside it puts a page of zeros where the lost page was, notes the
// cut and lets the read go on, and the read is then refused. A SIGBUS
// anywhere else goes where it went before.
struct Guard {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> cut{false};
};
constexpr int kGuards = 8;
Guard g_guards[kGuards];
std::uintptr_t g_pageSize = 4096;
struct sigaction g_previous {};
std::once_flag g_installed;

void onBusError(int signal, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Guard& guard : g_guards) {
    if (at < guard.begin.load() || at >= guard.end.load()) continue;
    void* page = reinterpret_cast<void*>(at & ~(g_pageSize - 1));
    if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      guard.cut.store(true);
      return;  // the access runs again and reads zeros
    }
  }
  if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
    g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if ((g_previous.sa_flags & SA_SIGINFO) == 0 && g_previous.sa_handler != SIG_DFL &&
      g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  }
  // The default action: the access runs again and ends the process.
  ::signal(SIGBUS, SIG_DFL);
}

void installBusHandler() {
  g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &g_previous);
}

// A free guard for [begin, begin + size), or -1 when all are taken.
int takeGuard(const void* begin, std::size_t size) {
  std::call_once(g_installed, installBusHandler);
  const auto from = reinterpret_cast<std::uintptr_t>(begin);
  for (int i = 0; i < kGuards; ++i) {
    std::uintptr_t free = 0;
    if (!g_guards[i].begin.compare_exchange_strong(free, from)) continue;
    g_guards[i].cut.store(false);
    g_guards[i].end.store(from + size);
    return i;
  }
  return -1;
}

void releaseGuard(int i) {
  g_guards[i].end.store(0);
  g_guards[i].begin.store(0);
}

}  // namespace

FileSource::~FileSource() {
  unmap();
  if (m_file) std::fclose(m_file);
}

std::string_view FileSource::map(std::size_t limit) {
  unmap();
  struct stat info {};
  if (!m_file || ::fstat(fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<std::uint64_t>(info.st_size) > limit)
    return {};
  const auto size = static_cast<std::size_t>(info.st_size);
  void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fileno(m_file), 0);
  if (mapping == MAP_FAILED) return {};
  m_guard = takeGuard(mapping, size);
  if (m_guard < 0) {  // every guard in use: the file is read through Read
    ::munmap(mapping, size);
    return {};
  }
  m_mapping = mapping;
  m_mappedSize = size;
  return {static_cast<const char*>(mapping), size};
}

bool FileSource::wasCut() const {
  if (!m_mapping) return false;
  if (g_guards[m_guard].cut.load()) return true;
  // Cut within the last page: no page was lost, but its tail reads as zeros.
  struct stat info {};
  return ::fstat(fileno(m_file), &info) != 0 || static_cast<std::uint64_t>(info.st_size) < m_mappedSize;
}

void FileSource::unmap() {
  if (!m_mapping) return;
  ::munmap(m_mapping, m_mappedSize);
  releaseGuard(m_guard);
  m_guard = -1;
  m_mapping = nullptr;
  m_mappedSize = 0;
}

bool FileSource::open(const std::string& path) {
  unmap();
  if (m_file) std::fclose(m_file);
  m_path = path;
  m_error.clear();
  m_file = support::openForReading(path, m_error, m_size);
  return m_file != nullptr;
}

std::size_t FileSource::Read(void* buffer, std::size_t size) {
  return m_file ? std::fread(buffer, 1, size, m_file) : 0;
}

void FileSource::SeekToBegin() {
  if (m_file) std::rewind(m_file);
}

}  // namespace rt::p21
