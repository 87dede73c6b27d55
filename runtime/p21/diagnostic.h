// diagnostic.h - one problem found in an exchange or configuration file,
// kept as a byte offset into the text plus what is wrong. Line and column
// are computed only when the problem is reported, since counting lines is a
// pass over the text that a reader must not make at every record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/diagnostic.h"

namespace rt::p21 {

struct OffsetDiagnostic {
  std::size_t offset = 0;
  std::string message;
  support::Severity severity = support::Severity::Error;
};

struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 1;
};

// 1-based line and column (in bytes) of `offset` in `text`; an offset past
// the end counts as the end.
LineColumn lineColumnAt(std::string_view text, std::size_t offset);

// The diagnostic with its line and column in `text`.
support::Diagnostic locate(std::string_view fileName, std::string_view text,
                           const OffsetDiagnostic& diagnostic);

// Each of `diagnostics` located, in one pass over `text`; they must be in
// the order of their offsets.
std::vector<support::Diagnostic> locateAll(std::string_view fileName, std::string_view text,
                                           const std::vector<OffsetDiagnostic>& diagnostics);

}  // namespace rt::p21
