// bounds_step.h - the bound specification «[lower : upper]» read one character
// at a time: the lower bound, ":", "?" or the upper bound, "]". The attribute
// type machine and the inverse machine both run it in g_clauseState, each
// with its own state numbers and its own instance to put the bounds on.
#pragma once

#include "contract/sdai.h"

namespace machine {

struct BoundSpec {
  // The caller's state numbers.
  SdaiInteger opened;        // after "[": the lower bound's first character
  SdaiInteger lower;         // in the lower bound
  SdaiInteger afterLower;    // the lower bound and a blank: ":" follows
  SdaiInteger beforeUpper;   // after ":": "?" or the upper bound
  SdaiInteger upper;         // in the upper bound
  SdaiInteger afterUpper;    // "?" or the upper bound and a blank: "]" follows
  SdaiInteger afterBracket;  // where "]" leads
  // Where the bounds go: the instance in *target, the two INTEGER attributes,
  // and the upper bound taken when its word begins with no number.
  const SdaiInstance* target;
  const char* lowerAttribute;
  const char* upperAttribute;
  SdaiInteger upperFallback;
};

// One character in one of the states above (g_clauseState is one of them).
// An upper bound that is "?" is not put. A character out of place ends the
// parse with "Expected ':' after the lower bound" or "Expected ']' after the
// upper bound".
void boundSpecStep(const BoundSpec& spec, unsigned char c);

}  // namespace machine
