// file_source.cpp - reading a file in large blocks through stdio, or
// mapping it whole.
#include "runtime/p21/file_source.h"

#include <cstdint>

#include <sys/mman.h>
#include <sys/stat.h>

#include "support/files.h"

namespace rt::p21 {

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
  m_mapping = mapping;
  m_mappedSize = size;
  return {static_cast<const char*>(mapping), size};
}

void FileSource::unmap() {
  if (m_mapping) ::munmap(m_mapping, m_mappedSize);
  m_mapping = nullptr;
  m_mappedSize = 0;
}

bool FileSource::open(const std::string& path) {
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
