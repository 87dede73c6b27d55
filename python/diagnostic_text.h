// diagnostic_text.h - the place a runtime message names: the first line of
// "FILE:LINE:COLUMN: severity: text", "FILE:LINE: ..." or "FILE: ...".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stepsdai {

struct DiagnosticPlace {
  std::string file;        // "" when the line names none
  std::uint32_t line = 0;  // 0 when none
  std::uint32_t column = 0;
};

// Numbers of at most nine digits, so that they fit.
inline bool readNumber(std::string_view text, std::uint32_t& out) {
  if (text.empty() || text.size() > 9) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return true;
}

inline DiagnosticPlace firstPlace(std::string_view text) {
  DiagnosticPlace place;
  text = text.substr(0, text.find('\n'));
  // The severity ends the place; a file name may hold ": " itself, so the last one counts.
  std::size_t end = std::string_view::npos;
  for (std::string_view severity : {": error: ", ": warning: ", ": note: "}) {
    const std::size_t at = text.rfind(severity);
    if (at != std::string_view::npos && (end == std::string_view::npos || at > end)) end = at;
  }
  if (end == std::string_view::npos) return place;
  std::string_view head = text.substr(0, end);
  std::uint32_t numbers[2] = {0, 0};
  int found = 0;
  while (found < 2) {
    const std::size_t colon = head.rfind(':');
    std::uint32_t n = 0;
    if (colon == std::string_view::npos || !readNumber(head.substr(colon + 1), n)) break;
    numbers[found++] = n;
    head = head.substr(0, colon);
  }
  place.file = std::string(head);
  if (found == 2) {
    place.line = numbers[1];
    place.column = numbers[0];
  } else if (found == 1) {
    place.line = numbers[0];
  }
  return place;
}

}  // namespace stepsdai
