// diagnostic.cpp - positions of diagnostics in a text.
#include "runtime/p21/diagnostic.h"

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
  std::string out(fileName);
  out += ':';
  out += std::to_string(position.line);
  out += ':';
  out += std::to_string(position.column);
  out += ": error: ";
  out += diagnostic.message;
  return out;
}

}  // namespace rt::p21
