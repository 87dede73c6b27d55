// stdio_file.cpp - the stdio-style file class and the standard file-error
// message.
#include "framework/stdio_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "framework/ids.h"
#include "framework/message_box.h"
#include "support/files.h"

namespace fw {

// Wraps a C stdio stream for reading and writing, and turns error numbers into messages. Open maps
// flag bits to an fopen mode and either fills the caller's error or shows it. The first failed
// write is remembered in m_writeError, and both Commit and Close report it later, so a writer can
// check once at the end.
std::string fileErrorMessage(const std::string& path, int error) {
  return "Cannot open the file \"" + path + "\": " + std::strerror(error) + ".";
}

std::string fileWriteErrorMessage(const std::string& path, const std::string& reason) {
  return "Cannot write the file \"" + path + "\": " + reason + ". The file was left unchanged.";
}

std::string FileError::message() const {
  return reason.empty() ? fileErrorMessage(fileName, error) : "Cannot open the file \"" + fileName + "\": " + reason + ".";
}

void FileError::ReportError() const { ShowMessageBox(message(), mb::Ok | mb::IconExclamation); }

}  // namespace fw

// A destructor cannot report: a writer checks Close itself.
CStdioFile::~CStdioFile() { (void)Close(); }

bool CStdioFile::Open(const std::string& path, unsigned flags, fw::FileError* error,
                      const support::OutputRules& rules) {
  (void)Close();  // a file still open is given up, as the destructor does
  m_errorText.clear();
  bool binary = (flags & typeBinary) != 0;
  if ((flags & modeCreate) && (flags & modeWrite) && !(flags & (modeNoTruncate | modeReadWrite))) {
    auto output = std::make_unique<support::OutputFile>();
    if (!output->open(path, rules)) {
      fw::FileError e{0, path, output->error()};
      if (error) *error = e;
      else e.ReportError();
      return false;
    }
    m_output = std::move(output);
    m_outputLength = 0;
    m_path = path;
    m_writeError = 0;
    return true;
  }
  const char* mode = "r";
  if (flags & modeCreate) {
    if (flags & modeNoTruncate) mode = (flags & modeReadWrite) ? "a+" : "a";
    else mode = (flags & modeReadWrite) ? "w+" : "w";
  } else if (flags & modeReadWrite) {
    mode = "r+";
  } else if (flags & modeWrite) {
    mode = "r+";
  }
  std::string m = std::string(mode) + (binary ? "b" : "");
  if (std::string_view(mode) == "r") {
    // Text and binary read alike here.
    support::OpenedInput input = support::openInput(path);
    if (!input.file) {
      fw::FileError e{input.error, path, input.error != 0 ? std::string() : input.reason};
      if (error) *error = e;
      else e.ReportError();
      return false;
    }
    m_file = input.file;
    m_path = path;
    m_writeError = 0;
    return true;
  }
  errno = 0;
  m_file = std::fopen(path.c_str(), m.c_str());
  if (!m_file) {
    fw::FileError e{errno ? errno : ENOENT, path, ""};
    if (error) *error = e;
    else e.ReportError();
    return false;
  }
  m_path = path;
  m_writeError = 0;
  return true;
}

bool CStdioFile::Close() {
  if (m_output) {
    const bool ok = m_writeError == 0 && m_output->commit();
    if (!ok) {
      if (m_errorText.empty()) m_errorText = m_output->error();
      if (!m_writeError) m_writeError = EIO;
      errno = m_writeError;
    }
    m_output.reset();  // a failed commit has already given up the temporary
    return ok;
  }
  if (!m_file) return true;
  bool ok = std::fclose(m_file) == 0 && m_writeError == 0;
  if (!ok && m_errorText.empty()) m_errorText = std::strerror(m_writeError ? m_writeError : errno);
  if (m_writeError) errno = m_writeError;
  m_file = nullptr;
  return ok;
}

void CStdioFile::Abort() {
  if (m_output) {
    m_output->discard();
    m_output.reset();
  }
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
}

bool CStdioFile::Commit() {
  if (m_output) {
    if (m_writeError) errno = m_writeError;
    return m_writeError == 0;
  }
  if (!m_file) return false;
  if (m_writeError) {
    errno = m_writeError;
    return false;
  }
  return std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
}

std::size_t CStdioFile::Read(void* buffer, std::size_t size) {
  if (!m_file || size == 0) return 0;
  return std::fread(buffer, 1, size, m_file);
}

void CStdioFile::SeekToBegin() {
  if (m_file) std::rewind(m_file);
}

int CStdioFile::ReadByte() {
  if (!m_file) return -1;
  int c = std::fgetc(m_file);
  return c == EOF ? -1 : c;
}

// Returns false only when nothing was left to read, so an empty line and a last line without a
// newline both count. "a\r\n\nb" gives "a", "", "b", then false.
bool CStdioFile::ReadString(std::string& line) {
  line.clear();
  if (!m_file) return false;
  int c;
  bool any = false;
  while ((c = std::fgetc(m_file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool CStdioFile::WriteString(const std::string& text) { return Write(text.data(), text.size()); }

bool CStdioFile::Write(const void* buffer, std::size_t size) {
  if (m_output) {
    if (m_writeError) return false;
    if (m_output->write(std::string_view(static_cast<const char*>(buffer), size))) {
      m_outputLength += static_cast<long>(size);
      return true;
    }
    m_errorText = m_output->error();
    m_writeError = EIO;
    return false;
  }
  if (!m_file) return false;
  errno = 0;
  if (std::fwrite(buffer, 1, size, m_file) == size) return true;
  if (!m_writeError) m_writeError = errno ? errno : EIO;
  return false;
}

long CStdioFile::GetLength() const {
  if (m_output) return m_outputLength;
  if (!m_file) return 0;
  long here = std::ftell(m_file);
  std::fseek(m_file, 0, SEEK_END);
  long size = std::ftell(m_file);
  std::fseek(m_file, here, SEEK_SET);
  return size;
}

std::string CStdioFile::GetFileName() const { return std::string(support::baseName(m_path)); }
