// attribute_reads.cpp - attribute and aggregate reads through the SDAI runtime.
#include "editor/library/attribute_reads.h"

// The value starts at 0, so a read that stores nothing returns 0, which the callers below take as
// no instance.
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

SdaiAggr walkedAggregateAttr(SdaiInstance instance, const char* attribute) {
  SdaiInteger value = 0;
  // Only sdaiSS_FULL throws. After any other status the value is returned as it stands, so 0 still
  // reads as an aggregate without members.
  if (sdaiGetAttrBN(instance, attribute, sdaiAGGR, &value) == sdaiSS_FULL) throw SessionFull();
  return value;
}

std::string libraryTooLargeText(SdaiAggr containedClasses) {
  return "The library is too large for one session: " + std::to_string(sdaiGetMemberCount(containedClasses)) +
         " classes.";
}

namespace {

// Calls read(iterator) at each member, or readAt(index) when the session
// has no room for an iterator.
template <typename Read, typename ReadAt>
void forEachMember(SdaiAggr aggregate, Read read, ReadAt readAt) {
  // Lets callers pass the result of aggregateAttr straight in, since an unset aggregate reads as
  // 0.
  if (aggregate == 0) return;
  const SdaiIterator iterator = sdaiCreateIterator(aggregate);
  // The count is taken once before the loop, so readAt must not add or remove members. With 3
  // members it gets the indexes 0, 1 and 2.
  if (iterator == 0) {
    for (SdaiInteger i = 0, count = sdaiGetMemberCount(aggregate); i < count; ++i) readAt(i);
    return;
  }
  // Places the iterator before the first member, so the first sdaiNext moves onto it and none is
  // skipped.
  sdaiBeginning(iterator);
  while (sdaiNext(iterator)) read(iterator);
  sdaiDeleteIterator(iterator);
}

}  // namespace

std::string textAttr(SdaiInstance instance, const char* attribute) {
  SdaiString value = nullptr;
  sdaiGetAttrBN(instance, attribute, sdaiSTRING_POINTER, &value);
  // A null pointer must become "" here, because a std::string cannot be built from null.
  return value ? value : "";
}

std::vector<SdaiInstance> instancesOf(SdaiAggr aggregate) {
  std::vector<SdaiInstance> members;
  forEachMember(
      aggregate,
      [&](SdaiIterator iterator) {
        // Declared afresh for each member, so a read that stores nothing adds 0 instead of
        // repeating the previous member, and the result keeps one entry per member.
        SdaiInteger member = 0;
        sdaiGetAggrByIterator(iterator, sdaiINSTANCE, &member);
        members.push_back(member);
      },
      [&](SdaiInteger index) {
        SdaiInteger member = 0;
        sdaiGetAggrByIndex(aggregate, index, sdaiINSTANCE, &member);
        members.push_back(member);
      });
  return members;
}

std::vector<std::string> textsOf(SdaiAggr aggregate) {
  std::vector<std::string> members;
  forEachMember(
      aggregate,
      [&](SdaiIterator iterator) {
        SdaiString member = nullptr;
        sdaiGetAggrByIterator(iterator, sdaiSTRING_POINTER, &member);
        // A null string is kept as "", so positions in the result still match those in the
        // aggregate.
        members.push_back(member ? member : "");
      },
      [&](SdaiInteger index) {
        SdaiString member = nullptr;
        sdaiGetAggrByIndex(aggregate, index, sdaiSTRING_POINTER, &member);
        members.push_back(member ? member : "");
      });
  return members;
}
