// stdio_file.h - the stdio-style file class: text or binary mode, byte and
// block reads, lines, seeking to the beginning.
//
// Open failure shows the framework's standard file-error message box (unless
// the caller passes a FileError to receive it) whose text is
// fileErrorMessage(path, errno):
//   Cannot open the file "PATH": REASON.
// where REASON is the system's text for the error (strerror), or "not a
// regular file" for a device, with the application's title as caption, the
// exclamation icon and an OK button. A file opened for reading only passes
// the input check every program's inputs pass (support::openInput): folders
// and devices are refused before a byte is read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "contract/text_file.h"
#include "support/output_file.h"

namespace fw {
struct FileError {
  int error = 0;          // errno
  std::string fileName;
  std::string reason;     // when set, said in place of the errno's text ("not a regular file")
  std::string message() const;
  // Shows the message box.
  void ReportError() const;
};
std::string fileErrorMessage(const std::string& path, int error);
// The message of a file that could not be written, when the file named was
// left as it was (REASON: the writer's words, as GetErrorText gives them):
//   Cannot write the file "PATH": REASON. The file was left unchanged.
std::string fileWriteErrorMessage(const std::string& path, const std::string& reason);
}  // namespace fw

class CStdioFile : public SdaiTextFile {
public:
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,      // create or truncate
    modeNoTruncate = 0x2000,  // with modeCreate: keep an existing file's contents
    typeText = 0x4000,
    typeBinary = 0x8000,
  };

  CStdioFile() = default;
  ~CStdioFile() override;
  CStdioFile(const CStdioFile&) = delete;
  CStdioFile& operator=(const CStdioFile&) = delete;

  // Opens path; on failure shows the file-error message box, or fills error
  // instead when one is given. Returns whether the file is open.
  //
  // modeCreate | modeWrite (without modeNoTruncate or modeReadWrite) writes
  // through the writer of every output (support::OutputFile, under `rules`):
  // the bytes go to a temporary beside the file, which replaces it only when
  // Close succeeds; a stream (a device, a pipe, "-") is written through.
  [[nodiscard]] bool Open(const std::string& path, unsigned flags, fw::FileError* error = nullptr,
                          const support::OutputRules& rules = {});
  // Closes the file; false when a write since Open failed or the data could
  // not be flushed or put in place (errno, or GetErrorText, then says why).
  [[nodiscard]] bool Close();
  // Gives up what was written through the writer: the file stays as it was.
  void Abort();
  // Flushes what was written down to the disk; false (errno set) on failure.
  // Through the writer: false when a write has failed (the flush comes with
  // Close).
  [[nodiscard]] bool Commit();
  bool IsOpen() const { return m_file != nullptr || m_output != nullptr; }
  // Why the last write, flush or close failed: the writer's words, or the
  // system's text for errno; "" when none did.
  const std::string& GetErrorText() const { return m_errorText; }

  // SdaiTextFile
  std::size_t Read(void* buffer, std::size_t size) override;
  void SeekToBegin() override;
  const char* GetFilePath() const override { return m_path.c_str(); }

  // One byte, or -1 at the end of the file.
  int ReadByte();
  // The next line without its line end ("\n" or "\r\n"); false at the end.
  [[nodiscard]] bool ReadString(std::string& line);
  // Writes text as it is (add "\n" for a line end).
  bool WriteString(const std::string& text);
  bool Write(const void* buffer, std::size_t size);
  long GetLength() const;
  std::string GetFileName() const;

private:
  std::FILE* m_file = nullptr;
  std::unique_ptr<support::OutputFile> m_output;  // the writer, for a file opened to be written whole
  long m_outputLength = 0;                        // bytes written through it
  std::string m_path;
  int m_writeError = 0;  // errno of the first failed write since Open
  std::string m_errorText;
};
