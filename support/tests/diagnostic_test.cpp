/*
 * Checks the text form of diagnostics through a table that covers positions with line and column,
 * with a line only and with none, and the three severities.
 */
#include <gtest/gtest.h>

#include "support/diagnostic.h"

namespace support {
namespace {

struct FormatCase {
  Diagnostic diagnostic;
  const char* text;
};

TEST(Diagnostic, FormatsEachFormOfPosition) {
  // Rows without a severity rely on the default, Error. The last row shows that an empty file name
  // still leaves the leading ": ".
  const FormatCase cases[] = {
      {{"a.stp", 3, 14, "expected ';'"}, "a.stp:3:14: error: expected ';'"},
      {{"a.stp", 3, 14, "odd bytes", Severity::Warning}, "a.stp:3:14: warning: odd bytes"},
      {{"a.stp", 3, 14, "declared here", Severity::Note}, "a.stp:3:14: note: declared here"},
      {{"run.script", 7, 0, "\"end\" without \"dialog\""}, "run.script:7: error: \"end\" without \"dialog\""},
      {{"out.stp", 0, 0, "cannot replace the file (Permission denied)"},
       "out.stp: error: cannot replace the file (Permission denied)"},
      {{"", 0, 0, "no file name given"}, ": error: no file name given"},
  };
  // Both ways to the text are compared, so the member cannot drift from the free function, for
  // instance by swapping line and column.
  for (const FormatCase& c : cases) {
    EXPECT_EQ(c.diagnostic.format(), c.text);
    EXPECT_EQ(formatDiagnostic(c.diagnostic.file, c.diagnostic.line, c.diagnostic.column,
                               c.diagnostic.severity, c.diagnostic.message),
              c.text);
  }
}

}  // namespace
}  // namespace support
