// attribute_reads.cpp - attribute and aggregate reads through the SDAI runtime.
#include "editor/library/attribute_reads.h"

// Reads attributes by name through the SDAI runtime and turns aggregates into vectors. Each result
// starts as 0 or null, so a read that stores nothing yields 0 or an empty string. The aggregate
// from one function can go straight into the vector readers, which accept 0.
SdaiInstance instanceAttr(SdaiInstance instance, const char* attribute) {
  SdaiInteger value = 0;
  sdaiGetAttrBN(instance, attribute, sdaiINSTANCE, &value);
  return value;
}

SdaiAggr aggregateAttr(SdaiInstance instance, const char* attribute) {
  SdaiInteger value = 0;
  sdaiGetAttrBN(instance, attribute, sdaiAGGR, &value);
  return value;
}

std::string textAttr(SdaiInstance instance, const char* attribute) {
  SdaiString value = nullptr;
  sdaiGetAttrBN(instance, attribute, sdaiSTRING_POINTER, &value);
  return value ? value : "";
}

std::vector<SdaiInstance> instancesOf(SdaiAggr aggregate) {
  std::vector<SdaiInstance> members;
  if (aggregate == 0) return members;
  const SdaiIterator iterator = sdaiCreateIterator(aggregate);
  sdaiBeginning(iterator);
  // sdaiBeginning stands before the first member, so sdaiNext has to run before each read.
  while (sdaiNext(iterator)) {
    SdaiInteger member = 0;
    sdaiGetAggrByIterator(iterator, sdaiINSTANCE, &member);
    members.push_back(member);
  }
  sdaiDeleteIterator(iterator);
  return members;
}

std::vector<std::string> textsOf(SdaiAggr aggregate) {
  std::vector<std::string> members;
  if (aggregate == 0) return members;
  const SdaiIterator iterator = sdaiCreateIterator(aggregate);
  sdaiBeginning(iterator);
  while (sdaiNext(iterator)) {
    SdaiString member = nullptr;
    sdaiGetAggrByIterator(iterator, sdaiSTRING_POINTER, &member);
    // A null string still takes a slot, which keeps vector positions in step with the aggregate.
    members.push_back(member ? member : "");
  }
  sdaiDeleteIterator(iterator);
  return members;
}
