// file_source.h - SdaiTextFile over a file of the operating system, for
// programs and tests that have no application framework (sdai-tool). It
// opens what support::openForReading opens: regular files and pipes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
  [[nodiscard]] bool open(const std::string& path);
  // Why open failed: "cannot open the file (REASON)".
  const std::string& error() const { return m_error; }

  // The whole file mapped read-only, when it is a regular file of 1 to
  // `limit` bytes that can be mapped; empty otherwise, and the file is then
  // read through Read. The mapping shows the file as it is now and lasts
  // until unmap, the next map or the end of this object. Its pages are
  // the file's own: dropping them (MADV_DONTNEED) costs only reading them
  // again. If another program cuts the file shorter while it is mapped, the
  // lost part reads as zeros (not as the end of the process) and wasCut()
  // says so: a read of such a text must be refused.
  std::string_view map(std::size_t limit);
  void unmap();
  // True when the mapped file was cut shorter since map.
  bool wasCut() const;

  std::size_t Read(void* buffer, std::size_t size) override;
  void SeekToBegin() override;
  const char* GetFilePath() const override { return m_path.c_str(); }
  std::size_t SizeHint() const override { return m_size; }

private:
  std::FILE* m_file = nullptr;
  std::string m_path;
  std::string m_error;
  std::size_t m_size = 0;
  void* m_mapping = nullptr;
  std::size_t m_mappedSize = 0;
  int m_guard = -1;  // the guard of the mapping against SIGBUS
};

}  // namespace rt::p21
