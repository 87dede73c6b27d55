// diagnostic.h - one problem found in a file, and the one text form every
// such message takes:
//   FILE:LINE:COLUMN: SEVERITY: message
//   FILE:LINE: SEVERITY: message     (no column known)
//   FILE: SEVERITY: message          (no position in the file)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace support {

enum class Severity { Error, Warning, Note };

// "error", "warning", "note"
std::string_view severityWord(Severity severity);

struct Diagnostic {
  std::string file;
  std::uint32_t line = 0;    // 1-based; 0: the problem has no position in the file
  std::uint32_t column = 0;  // 1-based, in bytes; 0: only the line is known
  std::string message;
  Severity severity = Severity::Error;

  std::string format() const;
};

std::string formatDiagnostic(std::string_view file, std::uint32_t line, std::uint32_t column,
                             Severity severity, std::string_view message);

}  // namespace support
