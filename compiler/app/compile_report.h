// compile_report.h - what a compile tells its user: the figures of the
// dictionary model, the one-line summaries (status bar and batch), the
// diagnostics as lines, and the text of the problem box.
#pragma once

#include <string>
#include <vector>

#include "compiler/parser/parse_state.h"
#include "contract/sdai.h"

// Instance counts of a dictionary model.
struct DictionaryFigures {
  int entities = 0;            // entity_definition
  int types = 0;               // defined_type
  int explicitAttributes = 0;  // explicit_attribute
  int derivedAttributes = 0;   // derived_attribute
  int inverseAttributes = 0;   // inverse_attribute
  int uniquenessRules = 0;     // uniqueness_rule
  int unresolvedNames = 0;     // named_type placeholders never declared

  int attributes() const { return explicitAttributes + derivedAttributes + inverseAttributes; }
  friend bool operator==(const DictionaryFigures&, const DictionaryFigures&) = default;
};

// Counts the instances of `model` (all zero for model 0).
DictionaryFigures countDictionary(SdaiModel model);

// How many of the diagnostics are errors.
int countErrors(const std::vector<SourceProblem>& diagnostics);

// "SOURCE:LINE:COLUMN: error: text" (or "warning"), without a line feed.
std::string formatDiagnostic(const std::string& source, const SourceProblem& diagnostic);

// "summary: entities=N types=N explicit=N derived=N inverse=N unique=N problems=N"
std::string batchSummaryLine(const DictionaryFigures& figures, int problems);

// The status-bar text after a compile:
// "Compiled NAME: 10 entities, 21 types, 45 attributes, 0 problems".
std::string statusSummary(const std::string& fileName, const DictionaryFigures& figures,
                          int problems);

// A compile that stopped early, met errors or left names unresolved is shown
// in a box; warnings alone are not.
bool compileNeedsProblemBox(bool stoppedEarly, int errors, const DictionaryFigures& figures);

// The diagnostics ordered by line and column; those at one place keep the
// order they were met in.
std::vector<SourceProblem> inSourceOrder(const std::vector<SourceProblem>& diagnostics);

// The problem box's text: what went wrong with PATH, then how many problems
// there are and where the view lists them all.
std::string problemBoxText(const std::string& path, bool stoppedEarly, int errors,
                           const DictionaryFigures& figures,
                           const std::vector<SourceProblem>& diagnostics);

// The message of a failed export: the file and the toolkit's reason.
std::string exportFailureText(const std::string& path, const std::string& reason);
