// diagnostic.h - one error report of a reader: file, line, column and what
// was expected. Every reader of the runtime returns its errors as this value.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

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
