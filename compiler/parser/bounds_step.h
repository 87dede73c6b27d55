// bounds_step.h - bound specifications «[lower : upper]» and widths
// «(width)» read one character at a time. A bound or width may be any
// expression («2 * n», «SIZEOF(x)», «hi - lo + 1»): it is read up to its ":",
// "]" or ")" at bracket depth 0. An integer literal is stored; anything else,
// "?" included, leaves the bound or width unset.
#pragma once

#include "contract/sdai.h"

namespace machine {

// One character of an expression that ends at one of `closers` (at bracket
// depth 0): returns that closer when it comes; otherwise the character is
// appended to the token (blanks in front are skipped) and 0 is returned.
char expressionStep(unsigned char c, const char* closers);

// True when the token, blanks aside, is an integer literal (a sign and
// digits); `value` is then its number.
bool tokenLiteral(SdaiInteger& value);

// One character inside the parentheses of a width: at the ")" that ends it
// the width (a real's precision) is stored on g_typeCursor when it is a
// literal, a string's or binary's "fixed_width" is set false until FIXED
// follows, and true is returned.
bool widthStep(unsigned char c);

struct BoundSpec {
  SdaiInteger* state;        // the caller's state variable
  SdaiInteger lower;         // after "[": in the lower bound
  SdaiInteger upper;         // after ":": in the upper bound
  SdaiInteger afterBracket;  // where "]" leads
  // Where the bounds go: the instance in *target and its two INTEGER attributes.
  const SdaiInstance* target;
  const char* lowerAttribute;
  const char* upperAttribute;
};

// One character in the lower or upper state. A "]" or ";" before the ":",
// or a ";" before the "]", ends the parse with "Expected ':' after the lower
// bound" or "Expected ']' after the upper bound".
void boundSpecStep(const BoundSpec& spec, unsigned char c);

}  // namespace machine
