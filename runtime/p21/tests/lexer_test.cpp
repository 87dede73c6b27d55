// Tokens of exchange-file text, and the lexer's diagnostics with positions.
#include <gtest/gtest.h>

#include <string>

#include "runtime/p21/lexer.h"

namespace rt::p21 {
namespace {

// Checks the lexer by turning its tokens into short text that can be compared with one string. A
// test case's input goes through lexAll, which calls next until the end or the first error, names
// each kind through kindName, and converts an error's offset to line and column with lineColumnAt.
// Separate tests cover what such a string cannot show: NUL bytes, errors that persist, peeking,
// and the position arithmetic itself.
const char* kindName(TokenKind kind) {
  switch (kind) {
    case TokenKind::End: return "end";
    case TokenKind::Keyword: return "kw";
    case TokenKind::UserKeyword: return "user";
    case TokenKind::InstanceName: return "inst";
    case TokenKind::Integer: return "int";
    case TokenKind::Real: return "real";
    case TokenKind::String: return "str";
    case TokenKind::Enumeration: return "enum";
    case TokenKind::Binary: return "bin";
    case TokenKind::Dollar: return "$";
    case TokenKind::Star: return "*";
    case TokenKind::LParen: return "(";
    case TokenKind::RParen: return ")";
    case TokenKind::Comma: return ",";
    case TokenKind::Equals: return "=";
    case TokenKind::Semicolon: return ";";
    case TokenKind::Error: return "error";
  }
  return "?";
}

// "kind:spelling kind:spelling ..." or "LINE:COLUMN: message" on an error.
std::string lexAll(std::string_view text) {
  Lexer lexer(text);
  std::string out;
  for (;;) {
    const Token token = lexer.next();
    if (token.kind == TokenKind::End) return out;
    // An error replaces the tokens gathered so far, so an expected diagnostic stands alone even
    // when valid tokens came before it.
    if (token.kind == TokenKind::Error) {
      const LineColumn at = lineColumnAt(text, lexer.error().offset);
      return std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
             lexer.error().message;
    }
    if (!out.empty()) out += ' ';
    out += kindName(token.kind);
    // For punctuation the kind already is the spelling, so tokens of one character print the kind
    // alone. Integers are excepted, or "1" would give a bare "int" and its digit would go
    // unchecked.
    if (token.end - token.begin > 1 || token.kind == TokenKind::Integer) {
      out += ':';
      out += lexer.spelling(token);
    }
  }
}

struct LexCase {
  // A C string, so an input ends at its first NUL; inputs that contain one are tested in
  // NulByteIsBinaryData.
  const char* input;
  const char* expected;
};

class LexerTokens : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerTokens, ProducesTokensOrDiagnostic) {
  EXPECT_EQ(lexAll(GetParam().input), GetParam().expected) << "input: " << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LexerTokens,
    ::testing::Values(
        LexCase{"ISO-10303-21;", "kw:ISO-10303-21 ;"},
        LexCase{"END-ISO-10303-21;", "kw:END-ISO-10303-21 ;"},
        LexCase{"#12=PRODUCT('a',$,*);", "inst:#12 = kw:PRODUCT ( str:'a' , $ , * ) ;"},
        LexCase{"!MY_ENT(1)", "user:!MY_ENT ( int:1 )"},
        LexCase{"1 -2 +3 1. -0.5 1.5E-3 2.E+10 0.e5",
                "int:1 int:-2 int:+3 real:1. real:-0.5 real:1.5E-3 real:2.E+10 real:0.e5"},
        LexCase{".T. .UNKNOWN_1.", "enum:.T. enum:.UNKNOWN_1."},
        LexCase{"\"0\" \"3A\" \"1FF\"", "bin:\"0\" bin:\"3A\" bin:\"1FF\""},
        LexCase{"'it''s' 'a\\\\b' ''", "str:'it''s' str:'a\\\\b' str:''"},
        // The apostrophe after \S\ is the directive's character, not the end.
        LexCase{"'\\S\\'x' 1", "str:'\\S\\'x' int:1"},
        LexCase{"/* a */ 1 /* b ; ' */ 2", "int:1 int:2"},
        LexCase{"(1,/**/2)", "( int:1 , int:2 )"},
        // Diagnostics, with their positions.
        LexCase{"1 /* open", "1:3: comment is not closed"},
        LexCase{"\n  'abc", "2:3: string is not closed"},
        LexCase{"(#)", "1:2: '#' must be followed by an instance number"},
        LexCase{". T.", "1:1: malformed enumeration value"},
        LexCase{".T", "1:1: malformed enumeration value"},
        LexCase{"\"4F\"", "1:1: binary value must start with a digit 0 to 3"},
        LexCase{"\"0fg\"", "1:1: malformed binary value (upper-case hex digits expected)"},
        LexCase{"1.5E", "1:1: malformed real number (exponent has no digits)"},
        LexCase{"12AB", "1:1: malformed number"},
        LexCase{"- 1", "1:1: sign must be followed by a digit"},
        LexCase{"a\x01", "1:2: unexpected control character 0x01"},
        LexCase{"(\xC3\xA9)", "1:2: unexpected byte 0xC3 outside a string"},
        LexCase{"{", "1:1: unexpected character '{'"}));

TEST(Lexer, NulByteIsBinaryData) {
  // The length must be given, since the constructor would otherwise stop at the NUL. That byte has
  // offset 5, hence column 6.
  const std::string text("#1=A(\0);", 8);
  EXPECT_EQ(lexAll(text), "1:6: binary data (NUL byte) in the file");
  // The position is that of the NUL at offset 2, not of the opening apostrophe, where an unclosed
  // string is reported.
  EXPECT_EQ(lexAll(std::string("'a\0'", 4)), "1:3: binary data (NUL byte) in a string");
}

TEST(Lexer, ErrorIsSticky) {
  // The numbers after '{' are valid tokens, so a lexer that carried on after the error would
  // return them here.
  Lexer lexer("{ 1 2");
  EXPECT_EQ(lexer.next().kind, TokenKind::Error);
  EXPECT_EQ(lexer.next().kind, TokenKind::Error);
  EXPECT_EQ(lexer.peek().kind, TokenKind::Error);
}

TEST(Lexer, PeekDoesNotConsume) {
  Lexer lexer("A;");
  EXPECT_EQ(lexer.peek().kind, TokenKind::Keyword);
  EXPECT_EQ(lexer.next().kind, TokenKind::Keyword);
  EXPECT_EQ(lexer.next().kind, TokenKind::Semicolon);
  EXPECT_EQ(lexer.next().kind, TokenKind::End);
}

TEST(LineColumn, CountsLinesAndColumnsFromOne) {
  const std::string_view text = "ab\ncd\r\nef";
  struct {
    std::size_t offset, line, column;
  } cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {7, 3, 1}, {8, 3, 2}, {100, 3, 3}};
  for (const auto& c : cases) {
    const LineColumn at = lineColumnAt(text, c.offset);
    EXPECT_EQ(at.line, c.line) << c.offset;
    EXPECT_EQ(at.column, c.column) << c.offset;
  }
  // A carriage return alone ends a line too.
  const LineColumn afterCr = lineColumnAt("ab\rcd\r\ref", 7);
  EXPECT_EQ(afterCr.line, 4u);
  EXPECT_EQ(afterCr.column, 1u);
}

}  // namespace
}  // namespace rt::p21
