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
  const char* base = text.data();
  const char* at = base;
  const char* stop = base + offset;
  while (at < stop) {
    const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(stop - at));
    if (newline == nullptr) break;
    at = static_cast<const char*>(newline) + 1;
    ++position.line;
    lineStart = static_cast<std::size_t>(at - base);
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
