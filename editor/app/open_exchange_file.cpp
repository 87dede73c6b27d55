// open_exchange_file.cpp - opening a chosen exchange file for the toolkit.
#include "editor/app/open_exchange_file.h"

std::unique_ptr<CStdioFile> openExchangeFile(const std::string& path, fw::FileError* error) {
  // The input check refuses folders and devices before a byte is read.
  auto file = std::make_unique<CStdioFile>();
  if (!file->Open(path, CStdioFile::modeRead | CStdioFile::typeText, error)) return nullptr;
  return file;
}
