// diagnostic.cpp - positions of diagnostics in a text.
#include "runtime/p21/diagnostic.h"

#include <algorithm>
#include <cstdint>

namespace rt::p21 {
namespace {

// Counts line ends from `from` up to `offset` into `position`, whose line
// starts at `lineStart`. A line ends with LF, CR or CR LF.
void advanceTo(std::string_view text, std::size_t from, std::size_t offset, LineColumn& position,
               std::size_t& lineStart) {
  offset = std::min(offset, text.size());
  for (std::size_t i = from; i < offset; ++i) {
    const char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++position.line;
      lineStart = i + 1;
    }
  }
  // Set even when no line end was passed, so lineStart must carry over from the earlier call:
  // lineStart 3 and offset 5 give column 3.
  position.column = offset - lineStart + 1;
}

support::Diagnostic located(std::string_view fileName, const LineColumn& position,
                            const OffsetDiagnostic& diagnostic) {
  return support::Diagnostic{std::string(fileName), static_cast<std::uint32_t>(position.line),
                             static_cast<std::uint32_t>(position.column), diagnostic.message,
                             diagnostic.severity};
}

}  // namespace

LineColumn lineColumnAt(std::string_view text, std::size_t offset) {
  LineColumn position;
  std::size_t lineStart = 0;
  advanceTo(text, 0, offset, position, lineStart);
  return position;
}

support::Diagnostic locate(std::string_view fileName, std::string_view text,
                           const OffsetDiagnostic& diagnostic) {
  return located(fileName, lineColumnAt(text, diagnostic.offset), diagnostic);
}

std::vector<support::Diagnostic> locateAll(std::string_view fileName, std::string_view text,
                                           const std::vector<OffsetDiagnostic>& diagnostics) {
  std::vector<support::Diagnostic> out;
  out.reserve(diagnostics.size());
  LineColumn position;
  std::size_t lineStart = 0;
  std::size_t done = 0;
  for (const OffsetDiagnostic& diagnostic : diagnostics) {
    // An offset before the point already reached is raised to it, since the count cannot go back:
    // 4 after 10 is reported at the position of 10.
    const std::size_t offset = std::min(std::max(diagnostic.offset, done), text.size());
    // Counting resumes at done, so no byte is counted twice however many diagnostics there are.
    advanceTo(text, done, offset, position, lineStart);
    done = offset;
    out.push_back(located(fileName, position, diagnostic));
  }
  return out;
}

}  // namespace rt::p21
