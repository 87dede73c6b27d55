// keywords.cpp - the reserved words of EXPRESS and the letter-case hint.
#include "compiler/parser/keywords.h"

#include <algorithm>
#include <iterator>

#include "support/text.h"

namespace {

// In ASCII order, for the binary search.
constexpr const char* kReservedWords[] = {
    "ABS", "ABSTRACT", "ACOS", "AGGREGATE", "ALIAS", "AND", "ANDOR", "ARRAY", "AS", "ASIN",
    "ATAN", "BAG", "BASED_ON", "BEGIN", "BINARY", "BLENGTH", "BOOLEAN", "BY", "CASE",
    "CONSTANT", "CONST_E", "COS", "DERIVE", "DIV", "ELSE", "END", "END_ALIAS", "END_CASE",
    "END_CONSTANT", "END_ENTITY", "END_FUNCTION", "END_IF", "END_LOCAL", "END_PROCEDURE",
    "END_REPEAT", "END_RULE", "END_SCHEMA", "END_SUBTYPE_CONSTRAINT", "END_TYPE", "ENTITY",
    "ENUMERATION", "ESCAPE", "EXISTS", "EXP", "EXTENSIBLE", "FALSE", "FIXED", "FOR", "FORMAT",
    "FROM", "FUNCTION", "GENERIC", "GENERIC_ENTITY", "HIBOUND", "HIINDEX", "IF", "IN", "INSERT",
    "INTEGER", "INVERSE", "LENGTH", "LIKE", "LIST", "LOBOUND", "LOCAL", "LOG", "LOG10", "LOG2",
    "LOGICAL", "LOINDEX", "MOD", "NOT", "NUMBER", "NVL", "ODD", "OF", "ONEOF", "OPTIONAL", "OR",
    "OTHERWISE", "PI", "PROCEDURE", "QUERY", "REAL", "REFERENCE", "REMOVE", "RENAMED", "REPEAT",
    "RETURN", "ROLESOF", "RULE", "SCHEMA", "SELECT", "SELF", "SET", "SIN", "SIZEOF", "SKIP",
    "SQRT", "STRING", "SUBTYPE", "SUBTYPE_CONSTRAINT", "SUPERTYPE", "TAN", "THEN", "TO",
    "TOTAL_OVER", "TRUE", "TYPE", "TYPEOF", "UNIQUE", "UNKNOWN", "UNTIL", "USE", "USEDIN",
    "VALUE", "VALUE_IN", "VALUE_UNIQUE", "VAR", "WHERE", "WHILE", "WITH", "XOR"};

// True when a sorts before b by byte value. std::lower_bound passes the table entry first and the
// searched word second, hence the mixed types. The table must keep this same order: "_" sorts
// after the capitals, so CONSTANT stands before CONST_E.
bool lessThan(const char* a, const std::string& b) { return b.compare(a) > 0; }

}  // namespace

bool isReservedWord(const std::string& word) {
  const auto end = std::end(kReservedWords);
  // This finds the first entry not below the word, which need not equal it: "REALM" lands on
  // REFERENCE, so the entry is compared again. "real" sorts after XOR and gives end, which must be
  // tested before the entry is read.
  const auto it = std::lower_bound(std::begin(kReservedWords), end, word, lessThan);
  return it != end && word == *it;
}

std::string keywordHint(const std::string& word) {
  const std::string capitals = support::upperCase(word);
  // "real" becomes "REAL", differs and is in the table, so it gets the hint; "REAL" itself, an
  // empty word and "radius" get none. goDead appends the result unconditionally, so "" leaves its
  // message unchanged.
  if (capitals == word || !isReservedWord(capitals)) return "";
  return " (" + capitals + " is a reserved word of EXPRESS)";
}
