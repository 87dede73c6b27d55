// The record parser: the parameter tree it builds, its diagnostics and its
// nesting bound on both sides.
#include <gtest/gtest.h>

#include <string>

#include "runtime/p21/record.h"

namespace rt::p21 {
namespace {

// A compact rendering of a parameter subtree: "A(...)", "L[..]", "T:NAME<..>".
std::string render(const Lexer& lexer, const Record& record, std::uint32_t index) {
  const Param& p = record.params[index];
  const std::string text(lexer.text().substr(p.begin, p.end - p.begin));
  switch (p.kind) {
    case ParamKind::List: {
      std::string out = "[";
      for (ListMembers m(record.params, index); !m.done(); m.advance()) {
        if (out.size() > 1) out += ' ';
        out += render(lexer, record, m.index());
      }
      return out + "]";
    }
    case ParamKind::Typed: return "T:" + text + "<" + render(lexer, record, index + 1) + ">";
    case ParamKind::Unset: return "$";
    case ParamKind::Derived: return "*";
    case ParamKind::Integer: return "i" + text;
    case ParamKind::Real: return "r" + text;
    case ParamKind::String: return "s" + text;
    case ParamKind::Enumeration: return "e" + text;
    case ParamKind::Binary: return "b" + text;
    case ParamKind::Reference: return "@" + text;
  }
  return "?";
}

// Parses one data record; "ID NAME[...] NAME[...]" or "COLUMN: message".
std::string parse(std::string_view text) {
  Lexer lexer(text);
  RecordParser parser(lexer);
  Record record;
  const Token name = lexer.next();
  if (name.kind != TokenKind::InstanceName) return "not a record";
  if (!parser.parseInstance(name, record)) {
    return std::to_string(lineColumnAt(text, parser.error().offset).column) + ": " +
           parser.error().message;
  }
  std::string out = std::to_string(record.id);
  if (record.complex) out += " complex";
  for (const PartialRecord& part : record.parts) {
    out += ' ';
    if (part.userDefined) out += "user:";
    out += text.substr(part.nameBegin, part.nameEnd - part.nameBegin);
    out += render(lexer, record, part.list);
  }
  if (lexer.next().kind != TokenKind::End) out += " (trailing input)";
  return out;
}

struct RecordCase {
  const char* input;
  const char* expected;
};

class RecordParse : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordParse, BuildsTreeOrDiagnostic) {
  EXPECT_EQ(parse(GetParam().input), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordParse,
    ::testing::Values(
        RecordCase{"#1=A();", "1 A[]"},
        RecordCase{"#7 = PRODUCT('a', $, *, 1, 2.5, .T., \"0F\", #12);",
                   "7 PRODUCT[s'a' $ * i1 r2.5 e.T. b\"0F\" @#12]"},
        RecordCase{"#2=B((1,(2,3)),(),LABEL('x'),M(N((#1))));",
                   "2 B[[i1 [i2 i3]] [] T:LABEL<s'x'> T:M<T:N<[@#1]>>]"},
        RecordCase{"#3=(A(1)B()C('c'));", "3 complex A[i1] B[] C[s'c']"},
        RecordCase{"#4=!USER_THING(1);", "4 user:!USER_THING[i1]"},
        RecordCase{"#5=(A(1) !X(2));", "5 complex A[i1] user:!X[i2]"},
        RecordCase{"#1 A();", "4: expected '=' after the instance name, found 'A'"},
        RecordCase{"#1=A()", "7: expected ';' at the end of the record, found end of file"},
        RecordCase{"#1=A(1 2);", "8: expected ',' or ')' in the parameter list, found '2'"},
        RecordCase{"#1=A(1,);", "8: expected a parameter, found ')'"},
        RecordCase{"#1=A(=);", "6: expected a parameter, found '='"},
        RecordCase{"#1=A;", "5: expected '(' after the entity name, found ';'"},
        RecordCase{"#1=5;", "4: expected an entity name after '=', found '5'"},
        RecordCase{"#1=();", "5: complex instance has no partial records"},
        RecordCase{"#1=(A()1);", "8: expected an entity name in the complex instance, found '1'"},
        RecordCase{"#1=A(L(1,2));", "9: expected ')' closing the typed parameter, found ','"},
        RecordCase{"#1=A(L 1);", "8: expected '(' after the type name of a typed parameter, found '1'"},
        RecordCase{"#1=A('x);", "6: string is not closed"},
        RecordCase{"#0=A();", "1: instance number '#0' is out of range"},
        RecordCase{"#99999999999999999999=A();",
                   "1: instance number '#99999999999999999999' is out of range"}));

std::string nested(int depth) {
  std::string text = "#1=A(";
  for (int i = 0; i < depth; ++i) text += '(';
  text += '1';
  for (int i = 0; i < depth; ++i) text += ')';
  return text + ");";
}

TEST(RecordParse, NestingBoundHoldsOnBothSides) {
  // The record's own parameter list is the first level.
  EXPECT_EQ(parse(nested(kMaxNesting - 1)).substr(0, 4), "1 A[");
  EXPECT_EQ(parse(nested(kMaxNesting)),
            std::to_string(5 + kMaxNesting) + ": aggregates are nested more than 64 levels deep");
  // Far deeper input fails the same way, without exhausting the stack.
  EXPECT_NE(parse(nested(1000000)).find("nested more than 64 levels"), std::string::npos);
}

TEST(RecordParse, TypedParametersCountAsNesting) {
  std::string text = "#1=A(";
  for (int i = 0; i < 200; ++i) text += "T(";
  text += "1";
  for (int i = 0; i < 200; ++i) text += ")";
  text += ");";
  EXPECT_NE(parse(text).find("nested more than 64 levels"), std::string::npos);
}

TEST(RecordParse, HeaderRecord) {
  const std::string_view text = "FILE_SCHEMA(('A','B'));";
  Lexer lexer(text);
  RecordParser parser(lexer);
  Record record;
  ASSERT_TRUE(parser.parseHeaderRecord(lexer.next(), record));
  ASSERT_EQ(record.parts.size(), 1u);
  EXPECT_EQ(render(lexer, record, record.parts[0].list), "[[s'A' s'B']]");
}

}  // namespace
}  // namespace rt::p21
