// diagnostic.cpp - positions of diagnostics in a text.
#include "runtime/p21/diagnostic.h"

#include "runtime/schema/diagnostic.h"

#include <algorithm>
#include <cstring>

namespace rt::p21 {

LineColumn lineColumnAt(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  LineColumn position;
  std::size_t lineStart = 0;
  // A line ends with LF, CR or CR LF.
  for (std::size_t i = 0; i < offset; ++i) {
    const char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++position.line;
      lineStart = i + 1;
    }
  }
  position.column = offset - lineStart + 1;
  return position;
}

std::string formatDiagnostic(std::string_view fileName, std::string_view text,
                             const Diagnostic& diagnostic) {
  const LineColumn position = lineColumnAt(text, diagnostic.offset);
  const rt::Diagnostic located{std::string(fileName), static_cast<std::uint32_t>(position.line),
                               static_cast<std::uint32_t>(position.column), diagnostic.message};
  return located.format();
}

}  // namespace rt::p21
