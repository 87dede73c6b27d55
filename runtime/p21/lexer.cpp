// lexer.cpp - the exchange-file tokenizer.
#include "runtime/p21/lexer.h"

#include <cstdio>
#include <string>

namespace rt::p21 {
namespace {

// A character as a table index (char may be signed).
constexpr std::size_t at(char c) { return static_cast<unsigned char>(c); }

// Character classes, indexed by byte: keeps the hot loops to one load each.
enum : std::uint8_t { kSpace = 1, kDigit = 2, kUpper = 4, kLower = 8, kHex = 16 };

// Filled at compile time. A byte may have several classes: 'A' to 'F' are both kUpper and kHex,
// while 'a' to 'f' are only kLower, which is why lower-case hex digits are refused. The underscore
// has no class and is tested for separately.
struct CharTable {
  std::uint8_t cls[256] = {};
  constexpr CharTable() {
    cls[at(' ')] = cls[at('\t')] = cls[at('\r')] = cls[at('\n')] = kSpace;
    for (int c = '0'; c <= '9'; ++c) cls[c] = kDigit | kHex;
    for (int c = 'A'; c <= 'Z'; ++c) cls[c] = kUpper;
    for (int c = 'a'; c <= 'z'; ++c) cls[c] = kLower;
    // Must follow the kUpper loop, whose plain assignment would wipe out the kHex bit.
    for (int c = 'A'; c <= 'F'; ++c) cls[c] |= kHex;
  }
};
constexpr CharTable kChars;

// The kind of each one-character token, End for every other byte.
struct PunctuationTable {
  TokenKind kind[256] = {};
  constexpr PunctuationTable() {
    // End can stand for "no punctuation" because no byte produces an End token; the real end of
    // input is found by comparing positions.
    for (auto& k : kind) k = TokenKind::End;
    kind[at('(')] = TokenKind::LParen;
    kind[at(')')] = TokenKind::RParen;
    kind[at(',')] = TokenKind::Comma;
    kind[at(';')] = TokenKind::Semicolon;
    kind[at('=')] = TokenKind::Equals;
    kind[at('$')] = TokenKind::Dollar;
    kind[at('*')] = TokenKind::Star;
  }
};
constexpr PunctuationTable kPunctuation;

inline bool isDigit(unsigned char c) { return kChars.cls[c] & kDigit; }
inline bool isSpace(unsigned char c) { return kChars.cls[c] & kSpace; }
inline bool isWordStart(unsigned char c) { return (kChars.cls[c] & (kUpper | kLower)) || c == '_'; }
inline bool isWord(unsigned char c) {
  return (kChars.cls[c] & (kUpper | kLower | kDigit)) || c == '_';
}
inline bool isUpperHex(unsigned char c) { return kChars.cls[c] & kHex; }

// "0x07" and its NUL take 5 bytes of the buffer.
std::string byteText(unsigned char c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", c);
  return buffer;
}

}  // namespace

// Only the first failure is recorded; later ones leave m_error as it is. The returned token is an
// empty span at the offset of this call.
[[gnu::noinline, gnu::cold]] Token Lexer::fail(std::uint32_t offset, std::string message) {
  if (!m_failed) {
    m_failed = true;
    m_error.offset = offset;
    m_error.message = std::move(message);
  }
  // Moving to the end stops the scan: the next scan() finds no byte left, goes into its
  // end-of-input branch and meets the m_failed test there.
  m_pos = static_cast<std::uint32_t>(m_text.size());
  return Token{TokenKind::Error, offset, offset};
}

[[gnu::noinline, gnu::cold]] Token Lexer::fail(std::uint32_t offset, const char* message) {
  return fail(offset, std::string(message));
}

// A byte that cannot start a token (or stand in a string).
[[gnu::noinline, gnu::cold]] Token Lexer::failCharacter(std::uint32_t offset, unsigned char c,
                                                       bool inString) {
  if (inString) {
    if (c == 0) return fail(offset, "binary data (NUL byte) in a string");
    return fail(offset, "unexpected control character " + byteText(c) + " in a string");
  }
  // NUL is also below 0x20, so it has to be tested for before the general control character case.
  if (c == 0) return fail(offset, "binary data (NUL byte) in the file");
  if (c < 0x20 || c == 0x7F) return fail(offset, "unexpected control character " + byteText(c));
  if (c >= 0x80) return fail(offset, "unexpected byte " + byteText(c) + " outside a string");
  return fail(offset, std::string("unexpected character '") + static_cast<char>(c) + "'");
}

// The token is scanned once and kept until next() hands it out. From then until it is consumed,
// m_pos already stands behind the peeked token, not in front of it.
Token Lexer::peek() {
  if (!m_hasPeek) {
    m_peek = scan();
    m_hasPeek = true;
  }
  return m_peek;
}

// Skips white space and /* comments */; false (with the error set) on an
// unterminated comment.
bool Lexer::skipSpaceAndComments() {
  const std::uint32_t size = static_cast<std::uint32_t>(m_text.size());
  const char* data = m_text.data();
  for (;;) {
    while (m_pos < size && isSpace(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
    if (m_pos + 1 < size && data[m_pos] == '/' && data[m_pos + 1] == '*') {
      const std::size_t close = m_text.find("*/", m_pos + 2);
      if (close == std::string_view::npos) {
        fail(m_pos, "comment is not closed");
        return false;
      }
      m_pos = static_cast<std::uint32_t>(close + 2);
      continue;
    }
    // A '/' without a star also ends up here with m_pos unmoved, and scan() then reports it as an
    // unexpected character.
    return true;
  }
}

Token Lexer::scan() {
  const std::uint32_t size = static_cast<std::uint32_t>(m_text.size());
  const char* data = m_text.data();
  // One-character punctuation is most of an exchange file's tokens: one
  // table look-up serves it.
  if (m_pos < size) {
    const TokenKind kind = kPunctuation.kind[static_cast<unsigned char>(data[m_pos])];
    if (kind != TokenKind::End) {
      ++m_pos;
      return Token{kind, m_pos - 1, m_pos};
    }
  }
  // White space and comments are rare between the tokens of most files:
  // test for them before calling out.
  // A failure moves the position to the end, so m_failed is tested there.
  if (m_pos >= size || isSpace(static_cast<unsigned char>(data[m_pos])) || data[m_pos] == '/') {
    // After a failure the recorded offset is returned again, so the caller sees the same Error and
    // not an End that would look like a complete file.
    if (m_failed || !skipSpaceAndComments()) {
      const auto at = static_cast<std::uint32_t>(m_error.offset);
      return Token{TokenKind::Error, at, at};
    }
    if (m_pos >= size) return Token{TokenKind::End, size, size};
  }
  const std::uint32_t start = m_pos;
  const unsigned char c = static_cast<unsigned char>(data[m_pos]);
  // The punctuation cases repeat the table because the look-up above saw only the byte at entry.
  // In " ," that byte is the blank, and the comma is first met here.
  switch (c) {
    case '(': ++m_pos; return Token{TokenKind::LParen, start, m_pos};
    case ')': ++m_pos; return Token{TokenKind::RParen, start, m_pos};
    case ',': ++m_pos; return Token{TokenKind::Comma, start, m_pos};
    case ';': ++m_pos; return Token{TokenKind::Semicolon, start, m_pos};
    case '=': ++m_pos; return Token{TokenKind::Equals, start, m_pos};
    case '$': ++m_pos; return Token{TokenKind::Dollar, start, m_pos};
    case '*': ++m_pos; return Token{TokenKind::Star, start, m_pos};
    case '\'': return scanString(start);
    // The number must follow directly: "#12" is one token of 3 bytes, "# 12" an error. Its size is
    // not checked here, so the digits may exceed any integer type.
    case '#': {
      ++m_pos;
      if (m_pos >= size || !isDigit(static_cast<unsigned char>(data[m_pos])))
        return fail(start, "'#' must be followed by an instance number");
      while (m_pos < size && isDigit(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
      return Token{TokenKind::InstanceName, start, m_pos};
    }
    // Both dots belong to the token, and at least one word character must stand between them. A
    // number such as ".5" therefore fails here, since a digit cannot start a word.
    case '.': {
      ++m_pos;
      if (m_pos >= size || !isWordStart(static_cast<unsigned char>(data[m_pos])))
        return fail(start, "malformed enumeration value");
      while (m_pos < size && isWord(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
      if (m_pos >= size || data[m_pos] != '.') return fail(start, "malformed enumeration value");
      ++m_pos;
      return Token{TokenKind::Enumeration, start, m_pos};
    }
    // Hex digits after the first are optional, so "0" in quotes is the shortest value. Readers of
    // the token can strip one byte from either end because both quotes are sure to be there.
    case '"': {
      ++m_pos;
      if (m_pos >= size || data[m_pos] < '0' || data[m_pos] > '3')
        return fail(start, "binary value must start with a digit 0 to 3");
      ++m_pos;
      while (m_pos < size && isUpperHex(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
      if (m_pos >= size || data[m_pos] != '"')
        return fail(start, "malformed binary value (upper-case hex digits expected)");
      ++m_pos;
      return Token{TokenKind::Binary, start, m_pos};
    }
    // The span begins at the '!', so spelling() of a user keyword includes it.
    case '!':
      ++m_pos;
      if (m_pos >= size || !isWordStart(static_cast<unsigned char>(data[m_pos])))
        return fail(start, "'!' must be followed by a keyword");
      return scanKeyword(start, TokenKind::UserKeyword);
    case '+':
    case '-':
      return scanNumber(start);
    default:
      break;
  }
  if (isDigit(c)) return scanNumber(start);
  if (isWordStart(c)) return scanKeyword(start, TokenKind::Keyword);
  return failCharacter(start, c, false);
}

// The caller has checked that m_pos stands on a word start, so at least one byte is taken. For a
// user keyword `start` is one byte earlier, at the '!'.
Token Lexer::scanKeyword(std::uint32_t start, TokenKind kind) {
  const std::uint32_t size = static_cast<std::uint32_t>(m_text.size());
  const char* data = m_text.data();
  while (m_pos < size && isWord(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
  // The file's first and last keywords carry hyphens.
  if (kind == TokenKind::Keyword && m_pos < size && data[m_pos] == '-') {
    const std::string_view word = m_text.substr(start, m_pos - start);
    const std::string_view rest = m_text.substr(m_pos);
    // Elsewhere a hyphen ends a keyword. Here the 9 bytes of "-10303-21" are joined to an exact
    // upper-case ISO, which lets the rest of the reader compare a single token. In "ISO-10303-214"
    // the final 4 is left over as an Integer token.
    if (word == "ISO" && rest.substr(0, 9) == "-10303-21") m_pos += 9;
    else if (word == "END" && rest.substr(0, 13) == "-ISO-10303-21") m_pos += 13;
  }
  return Token{kind, start, m_pos};
}

// Reads an optional sign, digits, then an optional fraction and exponent. "-12" is an Integer;
// "1." is a Real, as digits after the dot may be missing; "+.5" fails because a digit must follow
// the sign.
Token Lexer::scanNumber(std::uint32_t start) {
  const std::uint32_t size = static_cast<std::uint32_t>(m_text.size());
  const char* data = m_text.data();
  if (data[m_pos] == '+' || data[m_pos] == '-') ++m_pos;
  if (m_pos >= size || !isDigit(static_cast<unsigned char>(data[m_pos])))
    return fail(start, "sign must be followed by a digit");
  while (m_pos < size && isDigit(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
  TokenKind kind = TokenKind::Integer;
  if (m_pos < size && data[m_pos] == '.') {
    kind = TokenKind::Real;
    ++m_pos;
    while (m_pos < size && isDigit(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
    // An exponent is looked for only after a dot. "1.E5" is a Real, but "1E5" stops at the E and
    // is refused by the last test.
    if (m_pos < size && (data[m_pos] == 'E' || data[m_pos] == 'e')) {
      ++m_pos;
      if (m_pos < size && (data[m_pos] == '+' || data[m_pos] == '-')) ++m_pos;
      if (m_pos >= size || !isDigit(static_cast<unsigned char>(data[m_pos])))
        return fail(start, "malformed real number (exponent has no digits)");
      while (m_pos < size && isDigit(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
    }
  }
  // A number may not run straight into a word or another dot: without this, "12AB" would split
  // into 12 and AB, and "1.2.3" into pieces the parser would have to sort out.
  if (m_pos < size && (isWord(static_cast<unsigned char>(data[m_pos])) || data[m_pos] == '.'))
    return fail(start, "malformed number");
  return Token{kind, start, m_pos};
}

// The string's end is the first apostrophe that is neither doubled nor the
// character of a \S\ directive.
Token Lexer::scanString(std::uint32_t start) {
  const std::uint32_t size = static_cast<std::uint32_t>(m_text.size());
  const char* data = m_text.data();
  ++m_pos;
  for (;;) {
    // Reported at the opening apostrophe, since the end of the file would say little about where
    // the mistake is.
    if (m_pos >= size) return fail(start, "string is not closed");
    const unsigned char c = static_cast<unsigned char>(data[m_pos]);
    if (c == '\'') {
      // A doubled apostrophe is data, so 'it''s' is one token of 7 bytes. The text stays encoded;
      // the token only marks its span.
      if (m_pos + 1 < size && data[m_pos + 1] == '\'') {
        m_pos += 2;
        continue;
      }
      ++m_pos;
      return Token{TokenKind::String, start, m_pos};
    }
    if (c == '\\') {
      // The pair is taken whole, so that its second backslash is not mistaken for the start of a
      // directive.
      if (m_pos + 1 < size && data[m_pos + 1] == '\\') {
        m_pos += 2;
      } else if (m_pos + 3 < size && data[m_pos + 1] == 'S' && data[m_pos + 2] == '\\') {
        // Steps over the directive and the character it applies to. In \S\' the fourth byte is an
        // apostrophe that must not end the string.
        m_pos += 4;
      } else {
        // Other directives need no care here: their bytes are passed one by one, and decodeString
        // judges them later.
        ++m_pos;
      }
      continue;
    }
    // Tabs and line breaks may stand in a string, and bytes from 0x80 up pass as well; how they
    // are read is decided when the string is decoded.
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return failCharacter(m_pos, c, true);
    ++m_pos;
  }
}

// Does not go through scan(), which would reject characters that may stand in a skipped section.
// Only strings, comments, <...> names and words are taken as units. A peeked token is dropped and
// not read again, since m_pos is already behind it.
Token Lexer::skipSectionBody() {
  m_hasPeek = false;
  const std::uint32_t size = static_cast<std::uint32_t>(m_text.size());
  const char* data = m_text.data();
  for (;;) {
    // The failure has moved m_pos to the end, so this token does not tell where the comment began;
    // error() does.
    if (!skipSpaceAndComments()) return Token{TokenKind::Error, m_pos, m_pos};
    if (m_pos >= size) return Token{TokenKind::End, size, size};
    const std::uint32_t start = m_pos;
    const unsigned char c = static_cast<unsigned char>(data[m_pos]);
    if (c == '\'') {
      if (scanString(start).kind == TokenKind::Error) return Token{TokenKind::Error, start, start};
      continue;
    }
    if (c == '<') {
      const std::size_t close = m_text.find('>', m_pos + 1);
      if (close == std::string_view::npos) return fail(start, "'<' is not closed with '>'");
      m_pos = static_cast<std::uint32_t>(close + 1);
      continue;
    }
    if (isWordStart(c)) {
      // Whole words are compared, so ENDSEC inside MY_ENDSEC_2 does not end the section. The match
      // is on exact upper case.
      const Token word = scanKeyword(start, TokenKind::Keyword);
      if (spelling(word) == "ENDSEC") return word;
      continue;
    }
    if (c == 0) return fail(start, "binary data (NUL byte) in the file");
    // Digits, punctuation and other bytes have no meaning here and are passed singly, which also
    // guarantees that the loop moves on.
    ++m_pos;
  }
}

std::string describeToken(const Lexer& lexer, Token token) {
  switch (token.kind) {
    case TokenKind::End: return "end of file";
    case TokenKind::Error: return "invalid input";
    default: break;
  }
  std::string_view text = lexer.spelling(token);
  // A text of 41 bytes or more is cut to 37 plus three dots, so messages show at most 40 bytes
  // between the quotes.
  if (text.size() > 40) return "'" + std::string(text.substr(0, 37)) + "...'";
  // The span already has its own apostrophes, so none are added.
  if (token.kind == TokenKind::String) return std::string(text);
  return "'" + std::string(text) + "'";
}

}  // namespace rt::p21
