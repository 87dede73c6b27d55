// file_source.cpp - reading a file in large blocks through stdio.
#include "runtime/p21/file_source.h"

#include <sys/stat.h>

namespace rt::p21 {

FileSource::~FileSource() {
  if (m_file) std::fclose(m_file);
}

bool FileSource::open(const std::string& path) {
  if (m_file) std::fclose(m_file);
  m_path = path;
  m_size = 0;
  m_file = std::fopen(path.c_str(), "rb");
  if (!m_file) return false;
  struct stat info {};
  if (::fstat(fileno(m_file), &info) == 0 && S_ISREG(info.st_mode))
    m_size = static_cast<std::size_t>(info.st_size);
  return true;
}

std::size_t FileSource::Read(void* buffer, std::size_t size) {
  return m_file ? std::fread(buffer, 1, size, m_file) : 0;
}

void FileSource::SeekToBegin() {
  if (m_file) std::rewind(m_file);
}

}  // namespace rt::p21
