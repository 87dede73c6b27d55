// compile_report.cpp - counting a dictionary model and wording what a compile met.
#include "compiler/app/compile_report.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "support/diagnostic.h"

namespace {

// Reduces a dictionary model and a list of diagnostics to counts, and words those counts for the
// status bar, the batch output and the problem box. countDictionary reads the model through the
// SDAI calls; the wording functions then work from the plain figures and need no model. No state
// is kept, so the caller must pass figures, error count and diagnostics that belong to the same
// compile, or the sentences contradict each other.
int extentSize(SdaiModel model, const char* entity) {
  if (model == 0) return 0;
  return sdaiGetMemberCount(sdaiGetEntityExtentBN(model, entity));
}

// The named_type extent holds defined types and entities too; a placeholder
// is an instance of named_type itself.
int countPlaceholders(SdaiModel model) {
  if (model == 0) return 0;
  const SdaiAggr extent = sdaiGetEntityExtentBN(model, "named_type");
  const SdaiIterator it = sdaiCreateIterator(extent);
  int count = 0;
  // The iterator now stands before the first member, so the first sdaiNext reaches it and an empty
  // extent skips the loop.
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInteger instance = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &instance);
    SdaiString typeName = nullptr;
    // The name is read from the instance's entity type, not from the instance, so it tells what
    // kind of object this is and not what the schema calls it.
    sdaiGetAttrBN(sdaiGetInstanceType(instance), "name", sdaiSTRING_POINTER, &typeName);
    if (typeName != nullptr && std::strcmp(typeName, "named_type") == 0) ++count;
  }
  sdaiDeleteIterator(it);
  return count;
}

// Zero takes the plural: "0 errors", "1 error", "2 errors".
std::string plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

DictionaryFigures countDictionary(SdaiModel model) {
  DictionaryFigures figures;
  figures.entities = extentSize(model, "entity_definition");
  figures.types = extentSize(model, "defined_type");
  figures.explicitAttributes = extentSize(model, "explicit_attribute");
  figures.derivedAttributes = extentSize(model, "derived_attribute");
  figures.inverseAttributes = extentSize(model, "inverse_attribute");
  figures.uniquenessRules = extentSize(model, "uniqueness_rule");
  // An extent size would be too large here, since it would count the declared entities and types
  // as well.
  figures.unresolvedNames = countPlaceholders(model);
  return figures;
}

int countErrors(const std::vector<SourceProblem>& diagnostics) {
  int errors = 0;
  for (const SourceProblem& d : diagnostics) {
    if (d.severity == Severity::Error) ++errors;
  }
  return errors;
}

// The shared formatter gets unsigned 32-bit positions, so line and column must not be negative: -1
// would become 4294967295.
std::string formatDiagnostic(const std::string& source, const SourceProblem& diagnostic) {
  return support::formatDiagnostic(source, static_cast<std::uint32_t>(diagnostic.line),
                                   static_cast<std::uint32_t>(diagnostic.column),
                                   diagnostic.severity, diagnostic.text);
}

// The keys and their order are those printed in quarrowHelpText, so the two change together.
// Unresolved names have no key of their own.
std::string batchSummaryLine(const DictionaryFigures& figures, int problems) {
  return "summary: entities=" + std::to_string(figures.entities) +
         " types=" + std::to_string(figures.types) +
         " explicit=" + std::to_string(figures.explicitAttributes) +
         " derived=" + std::to_string(figures.derivedAttributes) +
         " inverse=" + std::to_string(figures.inverseAttributes) +
         " unique=" + std::to_string(figures.uniquenessRules) +
         " problems=" + std::to_string(problems);
}

std::string statusSummary(const std::string& fileName, const DictionaryFigures& figures,
                          int problems) {
  return "Compiled " + fileName + ": " + plural(figures.entities, "entity", "entities") + ", " +
         plural(figures.types, "type", "types") + ", " +
         plural(figures.attributes(), "attribute", "attributes") + ", " +
         plural(problems, "problem", "problems");
}

std::vector<SourceProblem> inSourceOrder(const std::vector<SourceProblem>& diagnostics) {
  std::vector<SourceProblem> ordered = diagnostics;
  // The column matters only within one line: 3:9 comes before 4:1. The comparison must stay
  // strict, because std::stable_sort requires that equal places compare false both ways.
  std::stable_sort(ordered.begin(), ordered.end(), [](const SourceProblem& a, const SourceProblem& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return ordered;
}

bool compileNeedsProblemBox(bool stoppedEarly, int errors, const DictionaryFigures& figures) {
  return stoppedEarly || errors > 0 || figures.unresolvedNames > 0;
}

std::string problemBoxText(const std::string& path, bool stoppedEarly, int errors,
                           const DictionaryFigures& figures,
                           const std::vector<SourceProblem>& diagnostics) {
  std::string text;
  // Stopping early takes the place of the error sentence; the error count then appears only in the
  // totals at the end.
  if (stoppedEarly) {
    text = "The compile of " + path +
           " stopped early: the rest of the source was not read.";
  } else if (errors > 0) {
    text = "The compile of " + path + " met " + plural(errors, "error", "errors") + ".";
  }
  if (figures.unresolvedNames > 0) {
    // Without a first sentence there is no line feed, so a box about unresolved names alone does
    // not open with an empty line.
    if (!text.empty()) text += "\n";
    text += "The compile of " + path + " left " +
            plural(figures.unresolvedNames, "name", "names") + " unresolved.";
  }
  if (diagnostics.empty()) return text;
  // Whatever is not an error counts as a warning: 5 diagnostics with 2 errors leave 3. An error
  // count from another list would make this wrong or negative.
  const int warnings = static_cast<int>(diagnostics.size()) - errors;
  text += "\n\n" + plural(static_cast<int>(diagnostics.size()), "problem", "problems") + " (" +
          plural(errors, "error", "errors") + ", " + plural(warnings, "warning", "warnings") +
          "): the problems list below the dictionary shows " +
          (diagnostics.size() == 1 ? "it" : "them all") + " in source order.";
  return text;
}

std::string exportFailureText(const std::string& path, const std::string& reason) {
  std::string text = "The dictionary could not be written to " + path + ".";
  // An empty reason leaves the first sentence alone, without trailing blank lines.
  if (!reason.empty()) text += "\n\n" + reason;
  return text;
}
