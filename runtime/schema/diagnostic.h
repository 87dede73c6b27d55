// diagnostic.h - one error report of a reader: file, line, column and what
// was expected. Every reader of the runtime returns its errors as this value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// A name as messages quote it: in single quotes, cut after 80 characters
// with "...", so that a name of megabytes still gives a readable line.
inline std::string quoted(std::string_view name) {
  constexpr std::size_t kLongest = 80;
  if (name.size() <= kLongest) return "'" + std::string(name) + "'";
  return "'" + std::string(name.substr(0, kLongest)) + "...'";
}

struct Diagnostic {
  std::string file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::string message;

  // "FILE:LINE:COLUMN: error: message"
  std::string format() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + message;
  }
};

}  // namespace rt
