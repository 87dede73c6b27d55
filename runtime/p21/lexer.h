// lexer.h - tokens of an ISO 10303-21 exchange file, read straight from the
// whole file buffer. A token is a kind and a span of the buffer; values are
// decoded only when asked (see values.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/p21/diagnostic.h"

namespace rt::p21 {

enum class TokenKind : std::uint8_t {
  End,           // end of the buffer
  Keyword,       // NAME, ISO-10303-21, END-ISO-10303-21
  UserKeyword,   // !NAME
  InstanceName,  // #123
  Integer,       // [+-]digits
  Real,          // [+-]digits.digits[E[+-]digits]
  String,        // '...' (span includes the apostrophes)
  Enumeration,   // .NAME. (span includes the dots)
  Binary,        // "..." (span includes the quotes)
  Dollar,        // $
  Star,          // *
  LParen,
  RParen,
  Comma,
  Equals,
  Semicolon,
  Error          // the lexer's diagnostic says why
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

// Exchange files are addressed with 32-bit offsets.
inline constexpr std::size_t kMaxFileSize = 0xFFFFFFF0u;

class Lexer {
public:
  // `text` must stay alive while the lexer is used; its size is at most kMaxFileSize.
  explicit Lexer(std::string_view text) : m_text(text) {}

  // Moves to the next token; comments and white space are skipped. After an
  // Error token every further call yields the same Error.
  Token next() {
    if (m_hasPeek) {
      m_hasPeek = false;
      return m_peek;
    }
    return scan();
  }
  // The token that next() would return, without consuming it.
  Token peek();

  // Skips the body of a section that is read past (ANCHOR, REFERENCE): up to
  // and including the next ENDSEC keyword outside strings, comments and
  // <...> names. Returns the ENDSEC keyword token, or End / Error.
  Token skipSectionBody();

  std::uint32_t position() const { return m_pos; }
  bool hasPeek() const { return m_hasPeek; }
  void seek(std::uint32_t offset) { m_pos = offset; m_hasPeek = false; }
  std::string_view text() const { return m_text; }
  std::string_view spelling(Token token) const {
    return m_text.substr(token.begin, token.end - token.begin);
  }
  const OffsetDiagnostic& error() const { return m_error; }

private:
  Token scan();
  Token fail(std::uint32_t offset, std::string message);
  Token fail(std::uint32_t offset, const char* message);
  Token failCharacter(std::uint32_t offset, unsigned char c, bool inString);
  bool skipSpaceAndComments();
  Token scanNumber(std::uint32_t start);
  Token scanString(std::uint32_t start);
  Token scanKeyword(std::uint32_t start, TokenKind kind);

  std::string_view m_text;
  std::uint32_t m_pos = 0;
  bool m_failed = false;
  bool m_hasPeek = false;
  Token m_peek;
  OffsetDiagnostic m_error;
};

// Short description of a token for messages: "'FOO'", "end of file", "';'".
std::string describeToken(const Lexer& lexer, Token token);

}  // namespace rt::p21
