// test_file.h - a file of the test data held in memory, read as the
// toolkit reads a file the editor opened.
#pragma once

#include <algorithm>
#include <string>

#include "contract/text_file.h"
#include "support/files.h"

inline std::string testDataPath(const std::string& name) {
  return std::string(ZENTOR_LIBRARY_TEST_DATA) + "/" + name;
}

class TestFile : public SdaiTextFile {
public:
  // A file that cannot be read is empty, as the toolkit then finds it.
  explicit TestFile(std::string path) : m_path(std::move(path)) {
    (void)support::readWholeFile(m_path, std::size_t{1} << 30, m_text);
  }
  std::size_t Read(void* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, m_text.size() - m_at);
    m_text.copy(static_cast<char*>(buffer), n, m_at);
    m_at += n;
    return n;
  }
  void SeekToBegin() override { m_at = 0; }
  const char* GetFilePath() const override { return m_path.c_str(); }

private:
  std::string m_path;
  std::string m_text;
  std::size_t m_at = 0;
};
