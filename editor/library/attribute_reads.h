// attribute_reads.h - one attribute of an instance, or the members of an
// aggregate, read through the SDAI runtime; an unset attribute reads as 0
// or "", and the aggregate 0 has no members.
#pragma once

#include <string>
#include <vector>

#include "contract/sdai.h"

SdaiInstance instanceAttr(SdaiInstance instance, const char* attribute);
SdaiAggr aggregateAttr(SdaiInstance instance, const char* attribute);
std::string textAttr(SdaiInstance instance, const char* attribute);

// The members of an aggregate of instances, or of strings, in its iteration
// order.
std::vector<SdaiInstance> instancesOf(SdaiAggr aggregate);
std::vector<std::string> textsOf(SdaiAggr aggregate);
