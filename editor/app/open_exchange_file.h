// open_exchange_file.h - opening a chosen exchange file for the toolkit.
#pragma once

#include <memory>
#include <string>

#include "framework/stdio_file.h"

// Opens path for reading in text mode. A folder, a device or a file that
// cannot be opened gives null, after the framework's
// file-error message, or with the error in *error instead when given.
std::unique_ptr<CStdioFile> openExchangeFile(const std::string& path, fw::FileError* error = nullptr);
