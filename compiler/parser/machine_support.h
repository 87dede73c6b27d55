// machine_support.h - small helpers shared by the parser machines: reading a
// bound or width from the token, kind tests, the dead end with its
// diagnostic, and the commonest states (a word's first character, one
// expected character, the ";" that ends a clause, the word OF).
#pragma once

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compiler/parser/keywords.h"
#include "compiler/parser/parse_state.h"

namespace machine {

// The number the token begins with ("%ld": blanks, an optional sign and
// digits, anything after them ignored), or `fallback` when it begins with
// none. Values outside the 32-bit range are clamped, with a warning at the
// token.
inline SdaiInteger tokenNumber(SdaiInteger fallback) {
  const char* begin = g_token.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin) return fallback;
  if (errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX) {
    return static_cast<SdaiInteger>(value);
  }
  const SdaiInteger clamped = value > 0 ? INT32_MAX : INT32_MIN;
  const std::size_t first = g_token.find_first_not_of(' ');
  reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Warning,
                  "The number " + quoted(std::string_view(g_token).substr(first, end - begin - first)) +
                      " is outside the 32-bit integer range; " + std::to_string(clamped) +
                      " is stored.");
  return clamped;
}

inline bool isKind(SdaiInstance instance, const char* entity) {
  return instance != 0 && sdaiIsKindOfBN(instance, entity) != 0;
}

// STRING, BINARY and REAL take a width (a real's precision) in parentheses.
inline bool takesWidth(SdaiInstance type) {
  return isKind(type, "string_type") || isKind(type, "binary_type") || isKind(type, "real_type");
}

// Enters the dead state: the rest of the source is ignored. `what` says what
// was expected; the diagnostic names the word met (the token, or the
// character when the token is empty) at the place it began.
inline void goDead(const std::string& what) {
  const unsigned char c = g_sourceChar;
  const bool wordBegins = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  if (g_token.empty() && g_currentChar != ' ' && wordBegins && !g_inQuotedString) {
    g_machineNotes.deadWord = MachineNotes::DeadWord{true, what, g_line, g_column, std::string(1, static_cast<char>(c))};
    g_topState = kTopDead;
    return;
  }
  std::string met = g_token;
  if (met.empty() && g_currentChar != ' ') met.push_back(static_cast<char>(g_sourceChar));
  const bool atToken = !g_token.empty();
  reportProblemAt(atToken ? g_tokenLine : g_line, atToken ? g_tokenColumn : g_column,
                  Severity::Error,
                  what + ", not " + quoted(met) + keywordHint(met) +
                      "; the rest of the source is ignored.");
  g_topState = kTopDead;
}

// Blanks are skipped; the first other character begins the token and moves
// `state` (the machine's state variable) to `next`.
inline void beginWord(unsigned char c, SdaiInteger& state, SdaiInteger next) {
  if (c != ' ') {
    appendToToken();
    state = next;
  }
}

// Blanks are skipped; `expected` moves `state` to `next`, any other character
// enters the dead state with `what` as the diagnostic's first words.
inline void expectChar(unsigned char c, char expected, SdaiInteger& state, SdaiInteger next,
                       const char* what) {
  if (c == static_cast<unsigned char>(expected)) {
    state = next;
  } else if (c != ' ') {
    goDead(what);
  }
}

// Blanks are skipped; ";" ends a clause: the clause state returns to 0 and
// the declaration state moves to `next`. Any other character enters the dead
// state with `what` as the diagnostic's first words.
inline void endClause(unsigned char c, SdaiInteger next, const char* what) {
  if (c == ';') {
    g_clauseState = 0;
    g_declState = next;
  } else if (c != ' ') {
    goDead(what);
  }
}

// After an aggregation keyword and a blank: "[" opens the bounds (`state`
// moves to `lowerBound`); another character begins the word that must be OF
// (`state` moves to `unboundedOf`).
inline void afterAggregation(unsigned char c, SdaiInteger& state, SdaiInteger lowerBound,
                             SdaiInteger unboundedOf) {
  if (c == '[') {
    state = lowerBound;
  } else if (c != ' ') {
    appendToToken();
    state = unboundedOf;
  }
}

// One character of a name in a list «(a, b c)» where a blank does not end
// the name: returns ',' or ')' when the name ends there, else 0 (other
// characters than blanks join the token).
inline char listNameStep(unsigned char c) {
  if (c == ',' || c == ')') return static_cast<char>(c);
  if (c != ' ') appendToToken();
  return 0;
}

// The word after an aggregation keyword or its bounds, up to a blank: true
// when it is OF (`state` moves to `next`); another word enters the dead state
// with `what` as the diagnostic's first words. The token is emptied either way.
inline bool expectOf(unsigned char c, SdaiInteger& state, SdaiInteger next, const char* what) {
  if (c != ' ') {
    appendToToken();
    return false;
  }
  if (!tokenIs("OF")) {
    goDead(what);
    emptyToken();
    return false;
  }
  emptyToken();
  state = next;
  return true;
}

// The word that may close a declaration has ended at `c` (a blank or ";"):
// true when it is `keyword` (END_TYPE, END_ENTITY). The token is then
// emptied and `finish` called at ";"; after a blank the declaration state
// moves to `afterEnd`, which waits for the ";".
inline bool closingKeyword(unsigned char c, const char* keyword, void (*finish)(),
                           SdaiInteger afterEnd) {
  if (!tokenIs(keyword)) return false;
  emptyToken();
  if (c == ';') {
    finish();
  } else {
    g_declState = afterEnd;
  }
  return true;
}

// One character of a WHERE clause: its rules are not stored, so words are
// skipped up to the closing keyword.
inline void skipRules(unsigned char c, const char* keyword, void (*finish)(), SdaiInteger afterEnd) {
  if (c != ' ' && c != ';') {
    appendToToken();
  } else if (!closingKeyword(c, keyword, finish, afterEnd)) {
    emptyToken();
  }
}

}  // namespace machine
