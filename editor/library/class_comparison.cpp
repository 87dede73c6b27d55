// class_comparison.cpp - the comparison walk over two class_BSU extents.
#include "editor/library/class_comparison.h"

#include <string>

#include "editor/library/attribute_reads.h"
#include "support/text.h"

namespace {

// Calls visit(iterator) for each member of an aggregate, in order; an
// aggregate of 0 has none.
template <typename Visit>
void forEachMember(SdaiAggr aggregate, Visit visit) {
  if (aggregate == 0) return;
  // Each call owns its iterator, so nested walks do not disturb one another even over the same
  // aggregate.
  const SdaiIterator iterator = sdaiCreateIterator(aggregate);
  sdaiBeginning(iterator);
  while (sdaiNext(iterator)) visit(iterator);
  sdaiDeleteIterator(iterator);
}

SdaiAggr synonymsOf(SdaiInstance classInstance) {
  return aggregateAttr(instanceAttr(classInstance, "names"), "synonymous_names");
}

}  // namespace

bool CodesEqual(SdaiInstance bsuA, SdaiInstance bsuB) {
  // Each code is copied out of the runtime before the next read.
  SdaiString code = nullptr;
  sdaiGetAttrBN(bsuA, "code", sdaiSTRING_POINTER, &code);
  const std::string codeA = code ? code : "";
  // Cleared so that a missing second code reads as empty and not as the first one's. Two missing
  // codes therefore count as equal.
  code = nullptr;
  sdaiGetAttrBN(bsuB, "code", sdaiSTRING_POINTER, &code);
  const std::string codeB = code ? code : "";
  return support::equalsIgnoringCase(codeA, codeB);
}

// Takes the full cross product: 2 classes on one side and 3 on the other give 6 calls to
// CompareClassSynonyms. An unset definition on either side gives none.
void CompareDefinitionSynonyms(SdaiInstance bsuA, SdaiInstance bsuB, ComparisonReport& report) {
  forEachMember(aggregateAttr(bsuA, "definition"), [&](SdaiIterator a) {
    SdaiInstance classA = 0;
    sdaiGetAggrByIterator(a, sdaiINSTANCE, &classA);
    forEachMember(aggregateAttr(bsuB, "definition"), [&](SdaiIterator b) {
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
    // The inner walk restarts for each synonym of classA, so one synonym can be reported several
    // times if classB holds it in several spellings, such as "Bolt" and "BOLT".
    forEachMember(synonymsOf(classB), [&](SdaiIterator b) {
      SdaiString synonymB = nullptr;
      sdaiGetAggrByIterator(b, sdaiSTRING_POINTER, &synonymB);
      SynonymsEqual(synonymA, synonymB, report);
    });
  });
}

bool SynonymsEqual(const char* synonymA, const char* synonymB, ComparisonReport& report) {
  // Null is treated as an empty string here and in the report, so two nulls match and the report
  // never receives a null pointer.
  if (!support::equalsIgnoringCase(synonymA ? synonymA : "", synonymB ? synonymB : "")) return false;
  report.synonymsEqual(synonymA ? synonymA : "", synonymB ? synonymB : "");
  return true;
}

void compareClasses(SdaiModel modelA, SdaiModel modelB, ComparisonReport& report) {
  const SdaiAggr extentA = modelA ? sdaiGetEntityExtentBN(modelA, "class_BSU") : 0;
  const SdaiAggr extentB = modelB ? sdaiGetEntityExtentBN(modelB, "class_BSU") : 0;
  // modelA drives the outer loop, so with 2 and 3 class_BSUs the report gets 6 codesCompared
  // calls, the first three for the same bsuA.
  forEachMember(extentA, [&](SdaiIterator a) {
    SdaiInstance bsuA = 0;
    sdaiGetAggrByIterator(a, sdaiINSTANCE, &bsuA);
    forEachMember(extentB, [&](SdaiIterator b) {
      SdaiInstance bsuB = 0;
      sdaiGetAggrByIterator(b, sdaiINSTANCE, &bsuB);
      const bool equal = CodesEqual(bsuA, bsuB);
      // Reported before the synonyms are walked, because synonymsEqual does not say which pair it
      // belongs to; a report can only tell from the last codesCompared call.
      report.codesCompared(bsuA, bsuB, equal);
      if (!equal) CompareDefinitionSynonyms(bsuA, bsuB, report);
    });
  });
}
