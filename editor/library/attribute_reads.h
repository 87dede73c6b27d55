// attribute_reads.h - one attribute of an instance, or the members of an
// aggregate, read through the SDAI runtime; an unset attribute reads as 0
// or "", and the aggregate 0 has no members.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "contract/sdai.h"

// A read that the session had no room for (the aggregate of an inverse read
// the first time, when sdaiSS_FULL): a walk (walkedAggregateAttr) stops with
// it rather than take the missing aggregate for an empty one.
class SessionFull : public std::runtime_error {
public:
  SessionFull() : std::runtime_error("the session has no room for another object") {}
};

// What a walk that stopped with SessionFull says of its library:
// "The library is too large for one session: N classes." (N: the members of
// its contained_classes).
std::string libraryTooLargeText(SdaiAggr containedClasses);

SdaiInstance instanceAttr(SdaiInstance instance, const char* attribute);
SdaiAggr aggregateAttr(SdaiInstance instance, const char* attribute);
// aggregateAttr for a walk over the library that must see every member:
// throws SessionFull when the session had no room for the aggregate. Its
// callers (the class tree, the outline, the comparison) are run inside a
// handler that reports it.
SdaiAggr walkedAggregateAttr(SdaiInstance instance, const char* attribute);
std::string textAttr(SdaiInstance instance, const char* attribute);

// The members of an aggregate of instances, or of strings, in its iteration
// order (by index when the session has no room for an iterator).
std::vector<SdaiInstance> instancesOf(SdaiAggr aggregate);
std::vector<std::string> textsOf(SdaiAggr aggregate);
