// file_source.h - reading input files of the operating system, for programs
// and tests that have no application framework (sdai-tool): SdaiTextFile
// over a file, and a whole file read at once up to a limit.
//
// Regular files and pipes (standard input among them) are read; folders and
// devices are refused before a byte is read, since reading them makes no
// sense (/dev/zero never ends).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "contract/text_file.h"

namespace rt::p21 {

class FileSource : public SdaiTextFile {
public:
  FileSource() = default;
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Opens the file for reading; false with error() set when it cannot or
  // must not be read.
  bool open(const std::string& path);
  // Why open failed: "cannot open the file (REASON)".
  const std::string& error() const { return m_error; }

  std::size_t Read(void* buffer, std::size_t size) override;
  void SeekToBegin() override;
  const char* GetFilePath() const override { return m_path.c_str(); }
  std::size_t SizeHint() const override { return m_size; }

private:
  std::FILE* m_file = nullptr;
  std::string m_path;
  std::string m_error;
  std::size_t m_size = 0;
};

// Reads the whole file into `text`, at most `limit` bytes. "" on success,
// otherwise why not: "cannot open the file (REASON)", "the file is larger
// than LIMIT", "out of memory reading the file" or "cannot read the file
// (REASON)"; `text` is then empty.
std::string readInputFile(const std::string& path, std::size_t limit, std::string& text);

// Reads through `read` (bytes into a buffer of a given room; 0 at the end)
// until the end, at most `limit` bytes, allocating `sizeHint` + 1 bytes once
// when the size is known. The same results as readInputFile.
std::string readAllBytes(const std::function<std::size_t(char*, std::size_t)>& read,
                         std::size_t sizeHint, std::size_t limit, std::string& text);

// "4 GiB", "256 MiB": a limit as messages quote it.
std::string describeSize(std::size_t bytes);

}  // namespace rt::p21
