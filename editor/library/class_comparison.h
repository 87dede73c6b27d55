// class_comparison.h - comparing the classes of two libraries: every
// class_BSU of the first against every class_BSU of the second by code and,
// where the codes differ, the synonyms of the classes they identify.
//
// The walk is shared: "Compiling" shows each finding in a message box,
// `zentor compare` prints it as a line. A report is told of each finding in
// the order the user sees them.
#pragma once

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
