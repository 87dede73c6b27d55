// open_exchange_file.cpp - opening a chosen exchange file for the toolkit.
#include "editor/app/open_exchange_file.h"

#include <cerrno>
#include <filesystem>

// Refuses a folder first, then opens the file and passes its ownership to the caller. If the
// folder test itself fails, it yields false through ec and Open decides.
std::unique_ptr<CStdioFile> openExchangeFile(const std::string& path, fw::FileError* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    const fw::FileError folder{EISDIR, path};
    if (error) *error = folder;
    else folder.ReportError();
    return nullptr;
  }
  auto file = std::make_unique<CStdioFile>();
  if (!file->Open(path, CStdioFile::modeRead | CStdioFile::typeText, error)) return nullptr;
  return file;
}
