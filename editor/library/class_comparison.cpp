// class_comparison.cpp - the comparison walk over two class_BSU extents.
#include "editor/library/class_comparison.h"

#include <string>
#include <vector>

#include "editor/library/attribute_reads.h"
#include "support/text.h"

namespace {

// Calls visit(iterator) for each member of an aggregate, in order; an
// aggregate of 0 has none.
template <typename Visit>
void forEachMember(SdaiAggr aggregate, Visit visit) {
  if (aggregate == 0) return;
  const SdaiIterator iterator = sdaiCreateIterator(aggregate);
  sdaiBeginning(iterator);
  while (sdaiNext(iterator)) visit(iterator);
  sdaiDeleteIterator(iterator);
}

SdaiAggr synonymsOf(SdaiInstance classInstance) {
  return walkedAggregateAttr(instanceAttr(classInstance, "names"), "synonymous_names");
}

}  // namespace

bool CodesEqual(SdaiInstance bsuA, SdaiInstance bsuB) {
  // Each code is copied out of the runtime before the next read.
  SdaiString code = nullptr;
  sdaiGetAttrBN(bsuA, "code", sdaiSTRING_POINTER, &code);
  const std::string codeA = code ? code : "";
  code = nullptr;
  sdaiGetAttrBN(bsuB, "code", sdaiSTRING_POINTER, &code);
  const std::string codeB = code ? code : "";
  return support::equalsIgnoringCase(codeA, codeB);
}

void CompareDefinitionSynonyms(SdaiInstance bsuA, SdaiInstance bsuB, ComparisonReport& report) {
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
  if (!support::equalsIgnoringCase(synonymA ? synonymA : "", synonymB ? synonymB : "")) return false;
  report.synonymsEqual(synonymA ? synonymA : "", synonymB ? synonymB : "");
  return true;
}

namespace {

// What the comparison needs of one class_BSU, read once: its code and the
// synonyms of each class of its definition.
struct ComparedClass {
  SdaiInstance bsu = 0;
  std::string code;
  std::vector<std::vector<std::string>> synonymsPerClass;
};

std::vector<ComparedClass> comparedClassesOf(SdaiModel model) {
  std::vector<ComparedClass> classes;
  if (model == 0) return classes;
  forEachMember(sdaiGetEntityExtentBN(model, "class_BSU"), [&](SdaiIterator it) {
    ComparedClass compared;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &compared.bsu);
    compared.code = textAttr(compared.bsu, "code");
    for (const SdaiInstance definedClass : instancesOf(walkedAggregateAttr(compared.bsu, "definition")))
      compared.synonymsPerClass.push_back(textsOf(synonymsOf(definedClass)));
    classes.push_back(std::move(compared));
  });
  return classes;
}

}  // namespace

// The findings of CodesEqual and CompareDefinitionSynonyms for each pair, in
// their order, from what was read of each class once.
void compareClasses(SdaiModel modelA, SdaiModel modelB, ComparisonReport& report) {
  const std::vector<ComparedClass> classesA = comparedClassesOf(modelA);
  const std::vector<ComparedClass> classesB = comparedClassesOf(modelB);
  for (const ComparedClass& a : classesA) {
    for (const ComparedClass& b : classesB) {
      const bool equal = support::equalsIgnoringCase(a.code, b.code);
      report.codesCompared(a.bsu, b.bsu, equal);
      if (equal) continue;
      for (const std::vector<std::string>& synonymsA : a.synonymsPerClass)
        for (const std::vector<std::string>& synonymsB : b.synonymsPerClass)
          for (const std::string& synonymA : synonymsA)
            for (const std::string& synonymB : synonymsB) SynonymsEqual(synonymA.c_str(), synonymB.c_str(), report);
    }
  }
}
