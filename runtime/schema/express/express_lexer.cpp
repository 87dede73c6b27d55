// express_lexer.cpp - EXPRESS tokens and remarks.
#include "runtime/schema/express/express_lexer.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "support/text.h"

namespace rt::express {
namespace {

// Same order as enum Kw (after None).
constexpr std::array<std::string_view, static_cast<std::size_t>(Kw::Count_)> kKeywordNames = {
    "",
    "ABSTRACT", "AGGREGATE", "AND", "ANDOR", "ARRAY", "AS", "BAG", "BASED_ON", "BINARY", "BOOLEAN",
    "CONSTANT", "DERIVE", "END_CONSTANT", "END_ENTITY", "END_FUNCTION", "END_PROCEDURE", "END_RULE",
    "END_SCHEMA", "END_SUBTYPE_CONSTRAINT", "END_TYPE", "ENTITY", "ENUMERATION", "EXTENSIBLE",
    "FIXED", "FOR", "FROM", "FUNCTION", "GENERIC", "GENERIC_ENTITY", "INTEGER", "INVERSE", "LIST",
    "LOGICAL", "NUMBER", "OF", "ONEOF", "OPTIONAL", "PROCEDURE", "REAL", "REFERENCE", "RENAMED",
    "RULE", "SCHEMA", "SELECT", "SELF", "SET", "STRING", "SUBTYPE", "SUBTYPE_CONSTRAINT",
    "SUPERTYPE", "TYPE", "UNIQUE", "USE", "WHERE", "WITH",
};

// Character classes for the identifier loop, the lexer's hot path.
enum : std::uint8_t { kLetter = 1, kDigit = 2 };
// Built at compile time. The underscore counts as a letter, so an identifier may begin with one;
// bytes left at 0, including those from 0x80 up, belong to no identifier or number.
constexpr std::array<std::uint8_t, 256> kClass = [] {
  std::array<std::uint8_t, 256> c{};
  for (int ch = 'a'; ch <= 'z'; ++ch) c[ch] = kLetter;
  for (int ch = 'A'; ch <= 'Z'; ++ch) c[ch] = kLetter;
  c['_'] = kLetter;
  for (int ch = '0'; ch <= '9'; ++ch) c[ch] = kDigit;
  return c;
}();

bool isIdentChar(unsigned char c) { return kClass[c] != 0; }

// Keywords grouped by length; a word is compared only with the keywords of
// its length. Most words of a schema are longer or shorter than any keyword
// that could match, so this beats hashing every identifier.
constexpr std::size_t kMaxKeywordLength = 24;
// The entry for Kw::None is skipped because its spelling is empty. A keyword longer than
// kMaxKeywordLength would index past the array, so raise that constant before adding one.
struct KeywordsByLength {
  std::array<std::vector<Kw>, kMaxKeywordLength + 1> byLength;
  KeywordsByLength() {
    for (std::size_t i = 1; i < kKeywordNames.size(); ++i) byLength[kKeywordNames[i].size()].push_back(static_cast<Kw>(i));
  }
};

// The table is built on the first call and shared afterwards. The length test also guards the
// index into it; a word that matches no keyword is a plain name.
Kw classify(std::string_view word) {
  static const KeywordsByLength table;
  if (word.size() > kMaxKeywordLength) return Kw::None;
  for (Kw kw : table.byLength[word.size()])
    if (support::equalsIgnoringCase(word, kKeywordNames[static_cast<std::size_t>(kw)])) return kw;
  return Kw::None;
}

constexpr std::string_view kSinglePunct = ";:,.()[]{}=<>+-*/\\|?&@";

}  // namespace

std::string_view keywordName(Kw kw) { return kKeywordNames[static_cast<std::size_t>(kw)]; }

// Skips blanks and remarks, then picks the token kind from the first byte. Token texts are views
// into the lexer's text, which must outlive them. At the end of the text it returns true with an
// End token, and does so again on further calls.
bool Lexer::next(Token& tok, LexError& error) {
  const std::size_t n = m_text.size();
  // Blanks and remarks.
  for (;;) {
    while (m_pos < n) {
      char c = m_text[m_pos];
      // Tested before the blanks so that a lone carriage return counts as a line. In CR LF the
      // carriage return passes as a blank and the line feed does the counting, which gives one
      // line, not two.
      if (endsLine(m_pos)) {
        newline(m_pos);
        ++m_pos;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++m_pos;
      } else {
        break;
      }
    }
    if (m_pos + 1 < n && m_text[m_pos] == '(' && m_text[m_pos + 1] == '*') {
      // Kept from the start because the line count moves on inside the remark, and an unclosed one
      // is reported where it opened.
      SourcePos open = posAt(m_pos);
      m_pos += 2;
      // Remarks nest: in (* a (* b *) c *) the depth runs 1, 2, 1, 0, and only the last closer
      // ends it. Both bytes of an opener are consumed together, so the star in (*) cannot also
      // serve as part of a closer.
      int depth = 1;
      while (depth > 0) {
        if (m_pos >= n) {
          error = {open, "expected '*)' to close the remark opened here"};
          return false;
        }
        char c = m_text[m_pos];
        if (endsLine(m_pos)) {
          newline(m_pos);
          ++m_pos;
        } else if (c == '(' && m_pos + 1 < n && m_text[m_pos + 1] == '*') {
          ++depth;
          m_pos += 2;
        } else if (c == '*' && m_pos + 1 < n && m_text[m_pos + 1] == ')') {
          --depth;
          m_pos += 2;
        } else {
          ++m_pos;
        }
      }
      continue;
    }
    // Comes before the operators, so two minus signs in a row always start a remark here. The line
    // end is left unread for the blank loop, which keeps the line count right.
    if (m_pos + 1 < n && m_text[m_pos] == '-' && m_text[m_pos + 1] == '-') {
      // To the line end: a line feed or a carriage return.
      while (m_pos < n && m_text[m_pos] != '\n' && m_text[m_pos] != '\r') ++m_pos;
      continue;
    }
    break;
  }

  tok.kw = Kw::None;
  if (m_pos >= n) {
    tok.kind = TokKind::End;
    tok.text = {};
    tok.pos = posAt(m_pos);
    return true;
  }
  const std::size_t start = m_pos;
  tok.pos = posAt(start);
  const unsigned char c = static_cast<unsigned char>(m_text[start]);

  if (kClass[c] == kLetter) {
    ++m_pos;
    while (m_pos < n && isIdentChar(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    tok.kind = TokKind::Ident;
    tok.text = m_text.substr(start, m_pos - start);
    tok.kw = classify(tok.text);
    return true;
  }
  if (kClass[c] == kDigit) {
    while (m_pos < n && kClass[static_cast<unsigned char>(m_text[m_pos])] == kDigit) ++m_pos;
    tok.kind = TokKind::Integer;
    // The point belongs to the number only if a digit follows: 1.5 is one Real, while 1. gives the
    // Integer 1 and then a '.' token. A sign is never part of the number.
    if (m_pos + 1 < n && m_text[m_pos] == '.' && kClass[static_cast<unsigned char>(m_text[m_pos + 1])] == kDigit) {
      ++m_pos;
      while (m_pos < n && kClass[static_cast<unsigned char>(m_text[m_pos])] == kDigit) ++m_pos;
      tok.kind = TokKind::Real;
    }
    if (m_pos < n && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
      // Looks ahead with `p` and moves m_pos only once a digit is found: 2E-3 is one Real, but 3e
      // gives the Integer 3 followed by the identifier e.
      std::size_t p = m_pos + 1;
      if (p < n && (m_text[p] == '+' || m_text[p] == '-')) ++p;
      if (p < n && kClass[static_cast<unsigned char>(m_text[p])] == kDigit) {
        while (p < n && kClass[static_cast<unsigned char>(m_text[p])] == kDigit) ++p;
        m_pos = p;
        tok.kind = TokKind::Real;
      }
    }
    tok.text = m_text.substr(start, m_pos - start);
    return true;
  }
  if (c == '\'' || c == '"') {
    // 'simple string' with '' for a quote inside; "encoded string" of hex digits.
    ++m_pos;
    for (;;) {
      if (m_pos >= n) {
        error = {tok.pos, std::string("expected ") + (c == '\'' ? "\"'\"" : "'\"'") +
                              " to close the string opened here"};
        return false;
      }
      char d = m_text[m_pos];
      // A string may run over line ends, which still have to be counted for the positions of later
      // tokens.
      if (endsLine(m_pos)) newline(m_pos);
      ++m_pos;
      if (d == static_cast<char>(c)) {
        // A doubled apostrophe stays in the string, and the token's text keeps both of them as
        // well as the outer quotes; undoing that is left to the user of the token. Double-quoted
        // strings have no such escape.
        if (c == '\'' && m_pos < n && m_text[m_pos] == '\'') {
          ++m_pos;
          continue;
        }
        break;
      }
    }
    tok.kind = TokKind::String;
    tok.text = m_text.substr(start, m_pos - start);
    return true;
  }
  // The text keeps the percent sign. Digits other than 0 and 1 end the token, so %012 gives %01
  // and then the Integer 2; a percent sign without a 0 or 1 after it ends in the error below.
  if (c == '%' && m_pos + 1 < n && (m_text[m_pos + 1] == '0' || m_text[m_pos + 1] == '1')) {
    ++m_pos;
    while (m_pos < n && (m_text[m_pos] == '0' || m_text[m_pos] == '1')) ++m_pos;
    tok.kind = TokKind::Binary;
    tok.text = m_text.substr(start, m_pos - start);
    return true;
  }
  // Two-character operators the reader needs whole (":=" ends a DERIVE type).
  if (m_pos + 1 < n) {
    // Tried before the single characters, otherwise <= would come out as < and =.
    std::string_view two = m_text.substr(m_pos, 2);
    if (two == ":=" || two == "<=" || two == ">=" || two == "<>" || two == "**" || two == "||" ||
        two == "<*") {
      m_pos += 2;
      tok.kind = TokKind::Punct;
      tok.text = two;
      return true;
    }
  }
  if (kSinglePunct.find(static_cast<char>(c)) != std::string_view::npos) {
    ++m_pos;
    tok.kind = TokKind::Punct;
    tok.text = m_text.substr(start, 1);
    return true;
  }
  char buf[64];
  if (c >= 0x21 && c < 0x7f)
    std::snprintf(buf, sizeof buf, "unexpected character '%c'", c);
  else
    std::snprintf(buf, sizeof buf, "unexpected byte 0x%02X", c);
  // The position stays on the offending byte, so a further call reports the same error again.
  error = {tok.pos, buf};
  return false;
}

}  // namespace rt::express
