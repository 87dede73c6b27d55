// diagnostic.h - one problem found in an exchange or configuration file:
// a byte offset into the text plus what is wrong. Line and column are
// computed only when the message is formatted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt::p21 {

struct Diagnostic {
  std::size_t offset = 0;
  std::string message;
};

struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 1;
};

// 1-based line and column (in bytes) of `offset` in `text`; an offset past
// the end counts as the end.
LineColumn lineColumnAt(std::string_view text, std::size_t offset);

// "FILE:LINE:COLUMN: error: MESSAGE"
std::string formatDiagnostic(std::string_view fileName, std::string_view text,
                             const Diagnostic& diagnostic);

}  // namespace rt::p21
