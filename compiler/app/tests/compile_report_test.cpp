// Wording of compile results: diagnostic lines, summaries and the problem box.
#include "compiler/app/compile_report.h"

#include <gtest/gtest.h>

namespace {

// DictionaryFigures are written in the struct's order: entities, types,
// explicit, derived and inverse attributes, uniqueness rules, unresolved names.

TEST(CompileReport, DiagnosticLineNamesSourcePositionAndSeverity) {
  // The two numbers are line, then column. Quotes inside the message come through unchanged, and
  // the severity is printed as a lower-case word.
  EXPECT_EQ(formatDiagnostic("s.exp", {12, 7, Severity::Error, "Unexpected word \"OF\"."}),
            "s.exp:12:7: error: Unexpected word \"OF\".");
  // The path is printed as it was passed, directory included.
  EXPECT_EQ(formatDiagnostic("dir/s.exp", {1, 1, Severity::Warning, "The source is empty."}),
            "dir/s.exp:1:1: warning: The source is empty.");
}

TEST(CompileReport, BatchSummaryKeepsItsFieldOrder) {
  // The problem count comes from the second argument, not from the figures: their last field is 0
  // here, yet the line ends in problems=2.
  EXPECT_EQ(batchSummaryLine(DictionaryFigures{10, 21, 37, 4, 4, 3, 0}, 2),
            "summary: entities=10 types=21 explicit=37 derived=4 inverse=4 unique=3 problems=2");
}

TEST(CompileReport, StatusSummaryAddsAllAttributeKinds) {
  // The first case adds 37 explicit, 4 derived and 4 inverse attributes to 45 and leaves the 3
  // uniqueness rules out. The other two pin the wording: a count of one takes the singular, zero
  // takes the plural.
  struct Case {
    DictionaryFigures figures;
    int problems;
    const char* expected;
  } cases[] = {
      {DictionaryFigures{10, 21, 37, 4, 4, 3, 0}, 0,
       "Compiled a.exp: 10 entities, 21 types, 45 attributes, 0 problems"},
      {DictionaryFigures{1, 1, 1, 0, 0, 0, 0}, 1, "Compiled a.exp: 1 entity, 1 type, 1 attribute, 1 problem"},
      {DictionaryFigures{0, 0, 0, 0, 0, 0, 0}, 3,
       "Compiled a.exp: 0 entities, 0 types, 0 attributes, 3 problems"},
  };
  for (const Case& c : cases) EXPECT_EQ(statusSummary("a.exp", c.figures, c.problems), c.expected);
}

TEST(CompileReport, BoxForEarlyStopErrorsOrUnresolvedNamesNotWarnings) {
  // The baseline needs no box. Each call below changes just one input from it, so each condition
  // must be enough by itself.
  EXPECT_FALSE(compileNeedsProblemBox(false, 0, DictionaryFigures{3, 2, 5, 0, 0, 0, 0}));
  EXPECT_TRUE(compileNeedsProblemBox(true, 0, DictionaryFigures{3, 2, 5, 0, 0, 0, 0}));
  EXPECT_TRUE(compileNeedsProblemBox(false, 1, DictionaryFigures{3, 2, 5, 0, 0, 0, 0}));
  // Only the last figure, the unresolved names, differs from the baseline.
  EXPECT_TRUE(compileNeedsProblemBox(false, 0, DictionaryFigures{3, 2, 5, 0, 0, 0, 1}));
}

TEST(CompileReport, BoxCountsTheProblemsAndPointsToTheList) {
  std::vector<SourceProblem> diagnostics;
  for (int i = 1; i <= 12; ++i) {
    // Only the first entry is an error, which gives the 1 error and 11 warnings expected below.
    diagnostics.push_back({i, i + 1, i == 1 ? Severity::Error : Severity::Warning,
                           "problem " + std::to_string(i)});
  }
  // The 2 unresolved names come from the figures and are not added to the 12 problems, which are
  // counted from the list.
  EXPECT_EQ(problemBoxText("/s/a.exp", true, 1, DictionaryFigures{1, 0, 0, 0, 0, 0, 2}, diagnostics),
            "The compile of /s/a.exp stopped early: the rest of the source was not read.\n"
            "The compile of /s/a.exp left 2 names unresolved.\n\n"
            "12 problems (1 error, 11 warnings): the problems list below the dictionary shows "
            "them all in source order.");
  // Without an early stop the first sentence is dropped. One problem also turns "them all" into
  // "it".
  EXPECT_EQ(problemBoxText("a.exp", false, 0, DictionaryFigures{1, 0, 1, 0, 0, 0, 1},
                           {{4, 9, Severity::Warning, "\"lenght\" is never declared."}}),
            "The compile of a.exp left 1 name unresolved.\n\n"
            "1 problem (0 errors, 1 warning): the problems list below the dictionary shows it in "
            "source order.");
}

TEST(CompileReport, DiagnosticsInSourceOrderKeepTheOrderAtOnePlace) {
  const std::vector<SourceProblem> met = {{9, 1, Severity::Warning, "late"},
                                       {2, 5, Severity::Error, "b"},
                                       {2, 5, Severity::Warning, "b again"},
                                       {2, 1, Severity::Error, "a"}};
  std::vector<std::string> texts;
  for (const SourceProblem& d : inSourceOrder(met)) texts.push_back(d.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "b again", "late"}));
}

TEST(CompileReport, ExportFailureNamesFileAndReason) {
  // The reason follows a blank line word for word, even though it repeats the path.
  EXPECT_EQ(exportFailureText("/x/d.stp", "/x/d.stp: cannot create the file: No such file"),
            "The dictionary could not be written to /x/d.stp.\n\n"
            "/x/d.stp: cannot create the file: No such file");
  EXPECT_EQ(exportFailureText("d.stp", ""), "The dictionary could not be written to d.stp.");
}

TEST(CompileReport, CountsErrorsOnly) {
  // The two errors share a text but are counted separately.
  EXPECT_EQ(countErrors({{1, 1, Severity::Warning, "w"}, {2, 1, Severity::Error, "e"},
                         {3, 1, Severity::Error, "e"}}),
            2);
}

}  // namespace
