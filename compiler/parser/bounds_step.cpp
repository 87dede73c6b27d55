// bounds_step.cpp - the bound specification and width steps shared by the
// TYPE machine, the attribute type machine and the inverse machine.
#include "compiler/parser/bounds_step.h"

#include <cstring>

#include "compiler/parser/machine_support.h"
#include "compiler/parser/parse_state.h"

namespace machine {

namespace {

// The token's literal on the target (nothing for "?" or an expression); the
// token is emptied.
void putBound(const BoundSpec& spec, const char* attribute) {
  SdaiInteger value = 0;
  if (tokenLiteral(value)) sdaiPutAttrBN(*spec.target, attribute, sdaiINTEGER, value);
  emptyToken();
}

}  // namespace

char expressionStep(unsigned char c, const char* closers) {
  // The bracket depth starts at 0 with the expression's first character (the
  // token is empty before it).
  int& depth = g_machineNotes.expressionDepth;
  if (g_token.empty()) {
    if (c == ' ') return 0;
    depth = 0;
  }
  if (depth == 0 && c != '\0' && std::strchr(closers, c) != nullptr) return static_cast<char>(c);
  if (c == '(' || c == '[') {
    ++depth;
  } else if ((c == ')' || c == ']') && depth > 0) {
    --depth;
  }
  appendToToken();
  return 0;
}

bool tokenLiteral(SdaiInteger& value) {
  const std::size_t begin = g_token.find_first_not_of(' ');
  const std::size_t end = g_token.find_last_not_of(' ');
  if (begin == std::string::npos) return false;
  std::size_t digits = begin;
  if (g_token[digits] == '+' || g_token[digits] == '-') ++digits;
  if (digits > end) return false;
  for (std::size_t i = digits; i <= end; ++i) {
    if (g_token[i] < '0' || g_token[i] > '9') return false;
  }
  value = tokenNumber(0);  // blanks in front and behind are read past
  return true;
}

bool widthStep(unsigned char c) {
  if (expressionStep(c, ")") == 0) return false;
  SdaiInteger width = 0;
  const bool literal = tokenLiteral(width);
  emptyToken();
  if (isKind(g_typeCursor, "real_type")) {
    if (literal) sdaiPutAttrBN(g_typeCursor, "precision", sdaiINTEGER, width);
  } else {
    if (literal) sdaiPutAttrBN(g_typeCursor, "width", sdaiINTEGER, width);
    sdaiPutAttrBN(g_typeCursor, "fixed_width", sdaiBOOLEAN, SdaiInteger{0});
  }
  return true;
}

void boundSpecStep(const BoundSpec& spec, unsigned char c) {
  if (*spec.state == spec.lower) {
    const char end = expressionStep(c, ":];");
    if (end == ':') {
      putBound(spec, spec.lowerAttribute);
      *spec.state = spec.upper;
    } else if (end != 0) {
      goDead("Expected ':' after the lower bound");
    }
  } else if (*spec.state == spec.upper) {
    const char end = expressionStep(c, "];");
    if (end == ']') {
      putBound(spec, spec.upperAttribute);
      *spec.state = spec.afterBracket;
    } else if (end != 0) {
      goDead("Expected ']' after the upper bound");
    }
  }
}

}  // namespace machine
