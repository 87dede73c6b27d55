// The record parser: the parameter tree it builds, its diagnostics and its
// nesting bound on both sides.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "runtime/p21/record.h"
#include "support/files.h"

namespace rt::p21 {
namespace {

// A compact rendering of a parameter subtree: "A(...)", "L[..]", "T:NAME<..>".
std::string render(const Lexer& lexer, const Record& record, std::uint32_t index) {
  // The tree lies flat in record.params, and a node is named by its index there. Its begin and end
  // are offsets into the lexer's text, so the lexer must still hold the text that the record was
  // parsed from.
  const Param& p = record.params[index];
  const std::string text(lexer.text().substr(p.begin, p.end - p.begin));
  switch (p.kind) {
    case ParamKind::List: {
      std::string out = "[";
      // Visits the direct members only; what lies inside a member is rendered by the recursive
      // call. The bracket alone has size 1, so a space goes before each member but the first.
      for (ListMembers m(record.params, index); !m.done(); m.advance()) {
        if (out.size() > 1) out += ' ';
        out += render(lexer, record, m.index());
      }
      return out + "]";
    }
    // The operand of a typed parameter is the very next node, and the node's own text is just the
    // type name: LABEL('x') renders as T:LABEL<s'x'>.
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
  // The parser draws its tokens from this same lexer. The caller reads the instance name first and
  // hands it over, and parsing goes on from the token after it.
  Lexer lexer(text);
  RecordParser parser(lexer);
  Record record;
  const Token name = lexer.next();
  if (name.kind != TokenKind::InstanceName) return "not a record";
  if (!parser.parseInstance(name, record)) {
    // The parser reports a byte offset, which is turned into a column counted from 1: in "#1 A();"
    // the A is at offset 3, so the message starts with 4.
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
  // A successful parse has consumed the closing semicolon, so the next token must be the end of
  // the text. Otherwise the leftover shows up in the result.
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

// The column in a diagnostic is that of the offending token. In "#1=A(1 2);" it is 8, where the 2
// stands; an unclosed string is reported where it opens, at 6, and a missing semicolon one past
// the last character, at 7 for "#1=A()". An instance number that is zero or too large is refused
// at the number itself.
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

// Adds depth lists inside the record's own parameter list, so nested(2) is "#1=A(((1)));" and has
// three levels.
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
  // The five characters of "#1=A(" come first, so inner parenthesis number kMaxNesting stands in
  // column 5 + kMaxNesting. That is the one that passes the bound, and the error points at it.
  EXPECT_EQ(parse(nested(kMaxNesting)),
            std::to_string(5 + kMaxNesting) + ": aggregates are nested more than 64 levels deep");
  // Far deeper input fails the same way, without exhausting the stack.
  EXPECT_NE(parse(nested(1000000)).find("nested more than 64 levels"), std::string::npos);
}

// The typed parameters hold each other directly, with no list between them. They need the same
// bound, since each one is a further level of the tree.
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
  // A header record has no instance number, so the token handed over is the keyword itself. The
  // rendering has two pairs of brackets: the parameter list and the one aggregate in it.
  ASSERT_TRUE(parser.parseHeaderRecord(lexer.next(), record));
  ASSERT_EQ(record.parts.size(), 1u);
  EXPECT_EQ(render(lexer, record, record.parts[0].list), "[[s'A' s'B']]");
}

}  // namespace
}  // namespace rt::p21

namespace rt::p21 {
namespace {

// Every record of `text` (a DATA section's body) parsed by the fast path and
// by the token path: both must accept the same records and build the same
// trees, or refuse at the same place with the same message.
std::string compareParsers(std::string_view text) {
  // Each parser has its own lexer over the same text, because a lexer keeps its position. The two
  // then advance in step, record by record.
  Lexer fastLexer(text), slowLexer(text);
  RecordParser fast(fastLexer), slow(slowLexer);
  slow.useFastPath(false);
  // Both records are reused for the whole text, so remains of an earlier record left by just one
  // of the paths would show as a difference.
  Record a, b;
  std::size_t records = 0;
  for (;;) {
    const Token fa = fastLexer.next();
    const Token sb = slowLexer.next();
    // Read after a record, these tokens also show whether both parsers stopped at the same place.
    if (fa.kind != sb.kind || fa.begin != sb.begin) return "tokens differ at " + std::to_string(fa.begin);
    // Any token other than an instance name ends the comparison with "ok", not just the end of the
    // text. The count tells how far it got, so callers that know the number of records compare it
    // too.
    if (fa.kind != TokenKind::InstanceName) return "ok " + std::to_string(records);
    const bool okA = fast.parseInstance(fa, a);
    const bool okB = slow.parseInstance(sb, b);
    if (okA != okB) return "acceptance differs at " + std::to_string(fa.begin);
    if (!okA) {
      if (fast.error().offset != slow.error().offset || fast.error().message != slow.error().message)
        return "errors differ at " + std::to_string(fa.begin);
      return "error " + slow.error().message;
    }
    // The sizes must agree before the loops below, which index b with the bounds of a.
    if (a.complex != b.complex || a.parts.size() != b.parts.size() || a.params.size() != b.params.size())
      return "shape differs at " + std::to_string(fa.begin);
    for (std::size_t i = 0; i < a.parts.size(); ++i)
      if (a.parts[i].nameBegin != b.parts[i].nameBegin || a.parts[i].nameEnd != b.parts[i].nameEnd ||
          a.parts[i].list != b.parts[i].list || a.parts[i].userDefined != b.parts[i].userDefined)
        return "parts differ at " + std::to_string(fa.begin);
    for (std::size_t i = 0; i < a.params.size(); ++i) {
      const Param& x = a.params[i];
      const Param& y = b.params[i];
      // Equal kinds and offsets alone would not prove equal trees; count and skip carry the
      // structure of the flat list and must match as well.
      if (x.kind != y.kind || x.begin != y.begin || x.end != y.end || x.count != y.count || x.skip != y.skip)
        return "parameter " + std::to_string(i) + " differs at " + std::to_string(fa.begin);
      // Numbers: the same decoded value, bit for bit (-0.0 is not 0.0).
      if (x.decoded != y.decoded || (x.decoded && std::memcmp(&x.value, &y.value, sizeof x.value) != 0))
        return "value of parameter " + std::to_string(i) + " differs at " + std::to_string(fa.begin);
    }
    ++records;
  }
}

TEST(FastPath, BuildsTheSameTreesAsTheTokenPath) {
  // Covers spaces in every gap, a comment inside a parameter list, a carriage return between
  // records, a lower-case type name and the string escapes.
  const std::string text =
      "#1=A();\n#2 = B ( 1 , -2.5E-3 , 'it''s \\S\\' x' , .T. , \"3F\" , $ , * , #12 ) ;\n"
      "#3=C((1,(2,())),LABEL('x'),M(N((#1))),label ( 'y' ));\r\n"
      "#4=(A(1)B()C('c'));\n#5=( A ( 1 ) B ( ) );\n#6=!USER(1);\n#7=A(/* c */1);\n"
      "#8=A('\\X2\\00E9\\X0\\',+7,.enum_1.);\n";
  EXPECT_EQ(compareParsers(text), "ok 8");
}

// The fast path decodes numbers as it scans them and hands the long and the
// unusual ones to the general routines: each value is the token path's.
TEST(FastPath, DecodesNumbersAsTheTokenPath) {
  // The values sit on both sides of limits. 9223372036854775807 is the largest signed 64-bit
  // integer and its successor no longer fits; 1.E22 is the last power of ten that a double holds
  // exactly, and 1.E23 is not; 4.9E-324 and 1.7976931348623157E308 are the ends of the double
  // range. Both paths accept the record even when the number does not fit, hence "ok 1"
  // throughout.
  const char* numbers[] = {
      "0", "-0", "+7", "000000000000000000001", "123456789012345678", "1234567890123456789",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "#1", "#000123", "#123456789012345678", "#9223372036854775807", "#99999999999999999999",
      "0.", "-0.", "+1.5", "1.E5", "1.e-22", "1.E-23", "1.E22", "1.E23", "2.5E-3", "1.E+005",
      "123456789012345.", "1234567890123456.", "0.000000000000000000001", "0.1234567890123456",
      "100000000000000000000000.", "1.E0400", "1.E401", "-1.7976931348623157E308", "1.E999",
      "4.9E-324", "0.30000000000000004", "1.12345678", "1.1234567", "-0.00000000123456789",
      "0.00000000000000000000001", "12345.678901234567890123", "1.00000000E3", "7.999999999999999",
      // 16 significant digits, past 2^53: the short way would round twice.
      "9.243589052319255"};
  for (const char* number : numbers)
    EXPECT_EQ(compareParsers(std::string("#1=A(") + number + ");"), "ok 1") << number;
}

TEST(FastPath, RefusesLikeTheTokenPath) {
  const char* cases[] = {"#1=A(1 2);", "#1=A(1,);", "#1=A;", "#1=();", "#1=A('x);", "#1=A(12B);",
                         "#1=A(#1B);", "#1=A(1.5E);", "#1=A(.T);", "#1=A(\"4\");", "#1=A(L(1,2));",
                         "#1=A(L 1);", "#1 A();", "#1=A()", "#1=A('\x01');"};
  // rfind() from position 0 tests for a prefix. The space after "error" matters: it tells a shared
  // refusal from the result "errors differ at".
  for (const char* text : cases) EXPECT_EQ(compareParsers(text).rfind("error ", 0), 0u) << text;
  // The lists are never closed, but the nesting bound is passed before the end of the text is
  // reached, so that is the error expected.
  std::string deep = "#1=A(";
  for (int i = 0; i < 70; ++i) deep += '(';
  EXPECT_EQ(compareParsers(deep), "error aggregates are nested more than 64 levels deep");
}

TEST(FastPath, AgreesOnRandomMutations) {
  const std::string base =
      "#1=POINT('p\\X2\\00E9\\X0\\',(0.,1.5E-3));\n#2=LINE('l',#1,#3);\n"
      "#3=(CIRCLE(2.5)COLOURED(.RED.)SHAPE('s'));\n#4=S(LM(1.5),((1,2),()),\"3F\",$,*);\n";
  // With a fixed seed mt19937 gives the same sequence everywhere, so a failing text can be
  // produced again.
  std::mt19937 random(99);
  const char kInteresting[] = "()'\\#$*.,;=/\"!E-+ \n0aZ";
  for (int round = 0; round < 5000; ++round) {
    std::string text = base;
    for (int e = 0; e < 3; ++e) {
      const std::size_t at = random() % text.size();
      // sizeof counts the terminating zero of the literal, and the minus one keeps it out of the
      // choice. Three edits cannot empty the base text, so the modulo above has no zero divisor.
      if (random() % 2) text[at] = kInteresting[random() % (sizeof kInteresting - 1)];
      else text.erase(at, 1);
    }
    const std::string result = compareParsers(text);
    ASSERT_TRUE(result.rfind("ok", 0) == 0 || result.rfind("error", 0) == 0) << result << "\n" << text;
  }
}

}  // namespace
}  // namespace rt::p21

namespace rt::p21 {
namespace {

TEST(FastPath, AgreesOnRealFiles) {
  for (const char* name : {"as1-oc-214.stp", "dm1-id-214.stp", "FOOT.stp", "MAINBODY_BACK.stp"}) {
    std::string text;
    // An empty result means that the file was read; otherwise it is the message, which the failed
    // assertion prints.
    ASSERT_EQ(support::readWholeFile(std::string(P21_TEST_DATA) + "/ap214/" + name, kMaxFileSize, text), "");
    const std::size_t data = text.find("\nDATA;");
    ASSERT_NE(data, std::string::npos) << name;
    // The marker with its line break is six bytes long, so the body starts at data + 6 and stops
    // just before ENDSEC;. With the marker at 100 and ENDSEC; at 500 it is 394 bytes from 106.
    const std::string body = text.substr(data + 6, text.find("ENDSEC;", data) - data - 6);
    EXPECT_EQ(compareParsers(body).rfind("ok ", 0), 0u) << name << ": " << compareParsers(body);
  }
}

}  // namespace
}  // namespace rt::p21
