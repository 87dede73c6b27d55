// bounds_step.cpp - the bound specification step shared by the attribute type
// machine and the inverse machine.
#include "compiler/parser/bounds_step.h"

#include "compiler/parser/machine_support.h"
#include "compiler/parser/parse_state.h"

namespace machine {

namespace {

// The token's number (or `fallback`) on the target; the token is emptied.
void putBound(const BoundSpec& spec, const char* attribute, SdaiInteger fallback) {
  const SdaiInteger value = tokenNumber(fallback);
  emptyToken();
  sdaiPutAttrBN(*spec.target, attribute, sdaiINTEGER, value);
}

}  // namespace

void boundSpecStep(const BoundSpec& spec, unsigned char c) {
  const SdaiInteger state = g_clauseState;
  if (state == spec.opened) {
    beginWord(c, g_clauseState, spec.lower);
  } else if (state == spec.lower) {
    if (c == ' ' || c == ':') {
      putBound(spec, spec.lowerAttribute, 0);
      g_clauseState = c == ' ' ? spec.afterLower : spec.beforeUpper;
    } else {
      appendToToken();
    }
  } else if (state == spec.afterLower) {
    expectChar(c, ':', g_clauseState, spec.beforeUpper, "Expected ':' after the lower bound");
  } else if (state == spec.beforeUpper) {
    if (c == '?') {
      g_clauseState = spec.afterUpper;
    } else if (c != ' ') {
      appendToToken();
      g_clauseState = spec.upper;
    }
  } else if (state == spec.upper) {
    if (c == ' ' || c == ']') {
      putBound(spec, spec.upperAttribute, spec.upperFallback);
      g_clauseState = c == ' ' ? spec.afterUpper : spec.afterBracket;
    } else {
      appendToToken();
    }
  } else if (state == spec.afterUpper) {
    if (c == ']') {
      emptyToken();
      g_clauseState = spec.afterBracket;
    } else if (c != ' ') {
      goDead("Expected ']' after the upper bound");
    }
  }
}

}  // namespace machine
