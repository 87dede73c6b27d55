// class_comparison.cpp - the comparison walk over two class_BSU extents.
#include "editor/library/class_comparison.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "editor/library/attribute_reads.h"
#include "support/text.h"

namespace {

// Calls visit(iterator) for each member of an aggregate, in order; an
// aggregate of 0 has none.
template <typename Visit>
void forEachMember(SdaiAggr aggregate, Visit visit) {
  // An unset attribute arrives here as 0 and ends the walk without a visit.
  if (aggregate == 0) return;
  const SdaiIterator iterator = sdaiCreateIterator(aggregate);
  sdaiBeginning(iterator);
  while (sdaiNext(iterator)) visit(iterator);
  sdaiDeleteIterator(iterator);
}

SdaiAggr synonymsOf(SdaiInstance classInstance) {
  // The synonyms belong to the names instance, so two reads are needed. The second may throw
  // SessionFull, which passes through the walks below to their caller.
  return walkedAggregateAttr(instanceAttr(classInstance, "names"), "synonymous_names");
}

}  // namespace

bool CodesEqual(SdaiInstance bsuA, SdaiInstance bsuB) {
  // Each code is copied out of the runtime before the next read.
  SdaiString code = nullptr;
  sdaiGetAttrBN(bsuA, "code", sdaiSTRING_POINTER, &code);
  const std::string codeA = code ? code : "";
  // Cleared so that a read of bsuB that stores nothing gives "" and not the code of bsuA, which
  // would make the two look equal.
  code = nullptr;
  sdaiGetAttrBN(bsuB, "code", sdaiSTRING_POINTER, &code);
  const std::string codeB = code ? code : "";
  return support::equalsIgnoringCase(codeA, codeB);
}

void CompareDefinitionSynonyms(SdaiInstance bsuA, SdaiInstance bsuB, ComparisonReport& report) {
  // The definition of bsuB is walked again for each class of bsuA: 2 classes against 3 make 6
  // calls, the first three for the first class of bsuA.
  forEachMember(walkedAggregateAttr(bsuA, "definition"), [&](SdaiIterator a) {
    SdaiInstance classA = 0;
    sdaiGetAggrByIterator(a, sdaiINSTANCE, &classA);
    forEachMember(walkedAggregateAttr(bsuB, "definition"), [&](SdaiIterator b) {
      SdaiInstance classB = 0;
      sdaiGetAggrByIterator(b, sdaiINSTANCE, &classB);
      CompareClassSynonyms(classA, classB, report);
    });
  });
}

void CompareClassSynonyms(SdaiInstance classA, SdaiInstance classB, ComparisonReport& report) {
  forEachMember(synonymsOf(classA), [&](SdaiIterator a) {
    SdaiString synonymA = nullptr;
    sdaiGetAggrByIterator(a, sdaiSTRING_POINTER, &synonymA);
    forEachMember(synonymsOf(classB), [&](SdaiIterator b) {
      SdaiString synonymB = nullptr;
      sdaiGetAggrByIterator(b, sdaiSTRING_POINTER, &synonymB);
      SynonymsEqual(synonymA, synonymB, report);
    });
  });
}

bool SynonymsEqual(const char* synonymA, const char* synonymB, ComparisonReport& report) {
  // A null synonym counts as "" both in the comparison and in what is reported.
  if (!support::equalsIgnoringCase(synonymA ? synonymA : "", synonymB ? synonymB : "")) return false;
  // Passes both texts in their own spelling and never null, so ComparisonRows can copy them into
  // strings.
  report.synonymsEqual(synonymA ? synonymA : "", synonymB ? synonymB : "");
  return true;
}

namespace {

std::vector<ClassComparison::ComparedClass> comparedClassesOf(SdaiModel model) {
  std::vector<ClassComparison::ComparedClass> classes;
  // An empty list makes pairCount() 0, so the comparison is done before its first step.
  if (model == 0) return classes;
  forEachMember(sdaiGetEntityExtentBN(model, "class_BSU"), [&](SdaiIterator it) {
    ClassComparison::ComparedClass compared;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &compared.bsu);
    compared.code = textAttr(compared.bsu, "code");
    // Keeps one list per defined class, even an empty one. Merging them would change the order in
    // which advance reports synonyms when a class_BSU defines several classes.
    for (const SdaiInstance definedClass : instancesOf(walkedAggregateAttr(compared.bsu, "definition")))
      compared.synonymsPerClass.push_back(textsOf(synonymsOf(definedClass)));
    classes.push_back(std::move(compared));
  });
  return classes;
}

}  // namespace

void compareClasses(SdaiModel modelA, SdaiModel modelB, ComparisonReport& report) {
  ClassComparison comparison(modelA, modelB);
  // A new comparison starts at pair 0, so a single step of pairCount() pairs covers the whole
  // walk.
  comparison.advance(comparison.pairCount(), report);
}

ClassComparison::ClassComparison(SdaiModel modelA, SdaiModel modelB)
    : m_a(comparedClassesOf(modelA)), m_b(comparedClassesOf(modelB)) {}

// The findings of CodesEqual and CompareDefinitionSynonyms for each pair, in
// their order, from what was read of each class once.
bool ClassComparison::advance(std::uint64_t pairs, ComparisonReport& report) {
  // When either model has no classes, pairCount() is 0 and done() stops the loop before the
  // divisions below can divide by zero. m_next outlives the call, so the next step resumes where
  // this one ended.
  for (; pairs > 0 && !done(); --pairs, ++m_next) {
    // With 2 classes against 3, pair 4 takes index 4 / 3 = 1 in m_a and 4 % 3 = 1 in m_b, the
    // second class of each.
    const ComparedClass& a = m_a[m_next / m_b.size()];
    const ComparedClass& b = m_b[m_next % m_b.size()];
    const bool equal = support::equalsIgnoringCase(a.code, b.code);
    report.codesCompared(a.bsu, b.bsu, equal);
    // The loop header still moves on to the next pair, so equal codes skip only the synonyms.
    if (equal) continue;
    for (const std::vector<std::string>& synonymsA : a.synonymsPerClass)
      for (const std::vector<std::string>& synonymsB : b.synonymsPerClass)
        for (const std::string& synonymA : synonymsA)
          for (const std::string& synonymB : synonymsB) SynonymsEqual(synonymA.c_str(), synonymB.c_str(), report);
  }
  // Already false on the call that compares the last pair: of 6 pairs, a first advance(4) returns
  // true and a second compares the remaining 2 and returns false.
  return !done();
}

void writeComparisonPairLine(std::ostream& out, const std::string& codeA, const std::string& codeB, bool equal) {
  out << (equal ? "equal " : "not-equal ") << codeA << ' ' << codeB << '\n';
}

void writeComparisonSynonymLine(std::ostream& out, const std::string& synonymA, const std::string& synonymB) {
  out << "synonym-equal " << synonymA << ' ' << synonymB << '\n';
}

void writeComparisonSummaryLine(std::ostream& out, std::uint64_t pairs, std::uint64_t equal,
                                std::uint64_t synonymsEqual) {
  out << "summary: pairs=" << pairs << " equal=" << equal << " synonym-equal=" << synonymsEqual << '\n';
}

void ComparisonRows::codesCompared(SdaiInstance, SdaiInstance, bool equal) {
  // Stores the number of the current pair before it is counted. The numbers therefore ascend, as
  // the binary search in row() and the merge in write() need.
  if (equal) m_equal.push_back(m_pairs);
  ++m_pairs;
}

void ComparisonRows::synonymsEqual(const char* synonymA, const char* synonymB) {
  // codesCompared has already counted the pair these synonyms belong to, hence the minus 1; it
  // must be called first for each pair. After the first pair m_pairs is 1 and the synonym is filed
  // under pair 0.
  m_synonyms.push_back({m_pairs - 1, synonymA, synonymB});
}

std::uint64_t ComparisonRows::rowCount(bool onlyEqual) const {
  return onlyEqual ? m_equal.size() : m_pairs + m_synonyms.size();
}

ComparisonRows::Row ComparisonRows::row(std::uint64_t index, bool onlyEqual) const {
  const auto pairRow = [&](std::uint64_t pair, bool equal) {
    // The codes are not stored here but looked up by pair number, so the ClassComparison must
    // outlive these rows.
    return Row{false, equal, m_comparison.codeA(pair), m_comparison.codeB(pair)};
  };
  if (onlyEqual) return index < m_equal.size() ? pairRow(m_equal[index], true) : Row{};
  // An index past the end gives an empty row. Past this check there is at least one pair, which
  // the search below relies on.
  if (index >= rowCount(false)) return Row{};
  // The synonym rows of the pairs before `pair`.
  const auto synonymsBefore = [&](std::uint64_t pair) {
    // The first synonym whose pair is not below the given one has as many entries before it as
    // there are earlier synonyms. With synonyms under pairs 0, 0 and 2, the result is 2 for pair 1
    // and 3 for pair 3.
    return static_cast<std::uint64_t>(
        std::lower_bound(m_synonyms.begin(), m_synonyms.end(), pair,
                         [](const SynonymRow& s, std::uint64_t p) { return s.pair < p; }) -
        m_synonyms.begin());
  };
  // The last pair whose row is at or before index.
  std::uint64_t low = 0, high = m_pairs;  // the pair lies in [low, high)
  // Pair p stands at row p + synonymsBefore(p), which grows with p, so halving works. With 3 pairs
  // and synonyms under 0, 0 and 2, the pairs stand at rows 0, 3 and 4; for index 5, low moves to 1
  // and then 2.
  while (high - low > 1) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (middle + synonymsBefore(middle) <= index) low = middle;
    else high = middle;
  }
  const std::uint64_t first = synonymsBefore(low);
  const std::uint64_t pairRowIndex = low + first;
  if (pairRowIndex == index) return pairRow(low, std::binary_search(m_equal.begin(), m_equal.end(), low));
  // The minus 1 steps over the pair's own row. In the same example index 5 has first 2 and
  // pairRowIndex 4, which gives m_synonyms[2], the only synonym of pair 2.
  const SynonymRow& s = m_synonyms[first + (index - pairRowIndex - 1)];
  return Row{true, true, s.a, s.b};
}

void ComparisonRows::write(std::ostream& out, bool onlyEqual) const {
  const auto pairLine = [&](std::uint64_t pair, bool equal) {
    writeComparisonPairLine(out, m_comparison.codeA(pair), m_comparison.codeB(pair), equal);
  };
  if (onlyEqual) {
    for (const std::uint64_t pair : m_equal) pairLine(pair, true);
  } else {
    // Both lists are in pair order, so one cursor in each moves forward beside the pair loop and
    // no row has to be searched for.
    auto equal = m_equal.begin();
    auto synonym = m_synonyms.begin();
    for (std::uint64_t pair = 0; pair < m_pairs; ++pair) {
      const bool isEqual = equal != m_equal.end() && *equal == pair;
      if (isEqual) ++equal;
      pairLine(pair, isEqual);
      for (; synonym != m_synonyms.end() && synonym->pair == pair; ++synonym)
        writeComparisonSynonymLine(out, synonym->a, synonym->b);
    }
  }
  // The totals cover everything compared so far, also when onlyEqual left rows out.
  writeComparisonSummaryLine(out, m_pairs, m_equal.size(), m_synonyms.size());
}

std::string ComparisonRows::text(bool onlyEqual) const {
  std::ostringstream out;
  write(out, onlyEqual);
  return out.str();
}
