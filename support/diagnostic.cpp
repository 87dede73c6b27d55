// diagnostic.cpp - the text form of a diagnostic.
#include "support/diagnostic.h"

namespace support {

std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
  }
  // Reached only by a value outside the enumerators, which then reads as an error.
  return "error";
}

std::string formatDiagnostic(std::string_view file, std::uint32_t line, std::uint32_t column,
                             Severity severity, std::string_view message) {
  std::string text(file);
  if (line > 0) {
    text += ':';
    text += std::to_string(line);
    if (column > 0) {
      text += ':';
      text += std::to_string(column);
    }
  }
  text += ": ";
  text += severityWord(severity);
  text += ": ";
  text += message;
  return text;
}

std::string Diagnostic::format() const { return formatDiagnostic(file, line, column, severity, message); }

}  // namespace support
