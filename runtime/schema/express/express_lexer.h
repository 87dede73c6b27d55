// express_lexer.h - tokens of EXPRESS text: identifiers and keywords (case
// insensitive), numbers, strings, binaries and punctuation. Remarks, both
// nested (* ... *) and tail -- ..., are skipped here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/schema/schema.h"

namespace rt::express {

// The reserved words the reader acts on. kKeywordNames in express_lexer.cpp
// lists their spellings in the same order.
enum class Kw : std::uint8_t {
  None,
  Abstract, Aggregate, And, Andor, Array, As, Bag, BasedOn, Binary, Boolean,
  Constant, Derive, EndConstant, EndEntity, EndFunction, EndProcedure, EndRule,
  EndSchema, EndSubtypeConstraint, EndType, Entity, Enumeration, Extensible,
  Fixed, For, From, Function, Generic, GenericEntity, Integer, Inverse, List,
  Logical, Number, Of, Oneof, Optional, Procedure, Real, Reference, Renamed,
  Rule, Schema, Select, Self, Set, String, Subtype, SubtypeConstraint,
  Supertype, Type, Unique, Use, Where, With,
  Count_
};

enum class TokKind : std::uint8_t { End, Ident, Integer, Real, String, Binary, Punct };

struct Token {
  TokKind kind = TokKind::End;
  Kw kw = Kw::None;  // for identifiers that are reserved words
  std::string_view text;
  SourcePos pos;

  bool is(char c) const { return kind == TokKind::Punct && text.size() == 1 && text[0] == c; }
  bool is(std::string_view op) const { return kind == TokKind::Punct && text == op; }
  bool is(Kw k) const { return kind == TokKind::Ident && kw == k; }
  bool isName() const { return kind == TokKind::Ident && kw == Kw::None; }
};

// A lexical error: position and message.
struct LexError {
  SourcePos pos;
  std::string message;
};

class Lexer {
public:
  // A UTF-8 byte-order mark at the start (schema files of some publishers
  // carry one) is skipped; its bytes still count as columns of line 1.
  explicit Lexer(std::string_view text) : m_text(text), m_pos(startsWithByteOrderMark(text) ? 3 : 0) {}

  static bool startsWithByteOrderMark(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF"; }

  // Reads the next token into `tok`; false with `error` filled on bad input.
  [[nodiscard]] bool next(Token& tok, LexError& error);

private:
  SourcePos posAt(std::size_t offset) const {
    return {m_line, static_cast<std::uint32_t>(offset - m_lineStart + 1)};
  }
  // Whether the byte at `offset` ends a line: a line feed, or a carriage
  // return not followed by one (CR LF is one line end).
  bool endsLine(std::size_t offset) const {
    const char c = m_text[offset];
    return c == '\n' || (c == '\r' && (offset + 1 >= m_text.size() || m_text[offset + 1] != '\n'));
  }
  void newline(std::size_t offsetOfLf) {
    ++m_line;
    m_lineStart = offsetOfLf + 1;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  std::uint32_t m_line = 1;
  std::size_t m_lineStart = 0;
};

// Spelling of a keyword in upper case.
std::string_view keywordName(Kw kw);

// ASCII lower-case copy (EXPRESS names are ASCII).

}  // namespace rt::express
