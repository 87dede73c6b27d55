// file_source.cpp - reading a file in large blocks through stdio.
#include "runtime/p21/file_source.h"

#include "support/files.h"

namespace rt::p21 {

FileSource::~FileSource() {
  if (m_file) std::fclose(m_file);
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
