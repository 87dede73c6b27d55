// text_file.h - the least a file object must offer the exchange-file toolkit
// and the schema compiler's source reader.
//
// The application framework's stdio-style file class implements it; the
// toolkit and the runtime know nothing else of the framework.
#pragma once

#include <cstddef>

class SdaiTextFile {
public:
  virtual ~SdaiTextFile() = default;

  // Reads up to `size` bytes into `buffer`; returns how many were read,
  // 0 at the end of the file or on a read error.
  [[nodiscard]] virtual std::size_t Read(void* buffer, std::size_t size) = 0;
  // Moves back to the first byte.
  virtual void SeekToBegin() = 0;
  // The path the file was opened with, for messages.
  virtual const char* GetFilePath() const = 0;
  // The file's size in bytes when known, so that a reader can allocate once;
  // 0 when unknown.
  virtual std::size_t SizeHint() const { return 0; }
};
