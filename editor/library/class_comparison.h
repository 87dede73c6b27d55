// class_comparison.h - comparing the classes of two libraries: every
// class_BSU of the first against every class_BSU of the second by code and,
// where the codes differ, the synonyms of the classes they identify.
//
// The walk is shared: "Compiling" lists each finding in its window as the
// walk goes on, `zentor compare` prints it as a line. A report is told of
// each finding in the order the user sees them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "contract/sdai.h"

class ComparisonReport {
public:
  virtual ~ComparisonReport() = default;
  // One pair of class_BSUs, a1-b1, a1-b2, ..., a2-b1, ...; when the codes
  // differ, the synonym findings of the pair follow.
  virtual void codesCompared(SdaiInstance bsuA, SdaiInstance bsuB, bool equal) = 0;
  // Two synonyms equal without regard to case.
  virtual void synonymsEqual(const char* synonymA, const char* synonymB) = 0;
};

// Whether the codes of two class_BSUs are equal without regard to case.
bool CodesEqual(SdaiInstance bsuA, SdaiInstance bsuB);
// Every class of bsuA's definition against every class of bsuB's.
void CompareDefinitionSynonyms(SdaiInstance bsuA, SdaiInstance bsuB, ComparisonReport& report);
// Every synonym of classA against every synonym of classB.
void CompareClassSynonyms(SdaiInstance classA, SdaiInstance classB, ComparisonReport& report);
// Whether the synonyms are equal without regard to case; when they are, the
// report hears of it.
bool SynonymsEqual(const char* synonymA, const char* synonymB, ComparisonReport& report);

// Every class_BSU of modelA (in creation order) against every class_BSU of
// modelB; a model of 0 has no classes.
void compareClasses(SdaiModel modelA, SdaiModel modelB, ComparisonReport& report);

// The same walk in steps, so that a window can show what it found and the
// user stop it: pair p is (classesA[p / |B|], classesB[p % |B|]).
// Each class is read once, when the comparison is made: its code and the
// synonyms of each class of its definition.
class ClassComparison {
public:
  ClassComparison(SdaiModel modelA, SdaiModel modelB);
  std::uint64_t pairCount() const { return static_cast<std::uint64_t>(m_a.size()) * m_b.size(); }
  std::uint64_t pairsDone() const { return m_next; }
  bool done() const { return m_next >= pairCount(); }
  // The pairs left before the next class of the first model.
  std::uint64_t pairsLeftInRow() const { return done() ? 0 : m_b.size() - m_next % m_b.size(); }
  // Compares up to `pairs` more pairs, telling report; false once none remain.
  bool advance(std::uint64_t pairs, ComparisonReport& report);
  const std::string& codeA(std::uint64_t pair) const { return m_a[pair / m_b.size()].code; }
  const std::string& codeB(std::uint64_t pair) const { return m_b[pair % m_b.size()].code; }

  struct ComparedClass {
    SdaiInstance bsu = 0;
    std::string code;
    std::vector<std::vector<std::string>> synonymsPerClass;
  };

private:
  std::vector<ComparedClass> m_a, m_b;
  std::uint64_t m_next = 0;
};

// What a stepped comparison found, kept compactly for a list of tens of
// millions of rows: the pairs are implied by their number, only the equal
// pairs and the equal synonyms are stored. Rows are the pairs in order, each
// followed by its equal synonyms; with onlyEqual, the equal pairs alone.
class ComparisonRows : public ComparisonReport {
public:
  explicit ComparisonRows(const ClassComparison& comparison) : m_comparison(comparison) {}
  void codesCompared(SdaiInstance bsuA, SdaiInstance bsuB, bool equal) override;
  void synonymsEqual(const char* synonymA, const char* synonymB) override;

  struct Row {
    bool synonym = false;  // an equal pair of synonyms under its pair
    bool equal = false;    // a pair: whether the codes are equal
    std::string a, b;      // the two codes, or the two synonyms
  };
  std::uint64_t rowCount(bool onlyEqual) const;
  Row row(std::uint64_t index, bool onlyEqual) const;
  std::uint64_t pairs() const { return m_pairs; }
  std::uint64_t equalPairs() const { return m_equal.size(); }
  std::uint64_t equalSynonyms() const { return m_synonyms.size(); }
  // The rows as `zentor compare` prints them, then its summary of what was
  // compared so far.
  void write(std::ostream& out, bool onlyEqual) const;
  std::string text(bool onlyEqual) const;

private:
  struct SynonymRow {
    std::uint64_t pair;
    std::string a, b;
  };
  const ClassComparison& m_comparison;
  std::uint64_t m_pairs = 0;
  std::vector<std::uint64_t> m_equal;     // the equal pairs, in order
  std::vector<SynonymRow> m_synonyms;     // in order of their pairs
};

// The lines of `zentor compare`: one per finding and the closing summary.
void writeComparisonPairLine(std::ostream& out, const std::string& codeA, const std::string& codeB, bool equal);
void writeComparisonSynonymLine(std::ostream& out, const std::string& synonymA, const std::string& synonymB);
void writeComparisonSummaryLine(std::ostream& out, std::uint64_t pairs, std::uint64_t equal,
                                std::uint64_t synonymsEqual);
