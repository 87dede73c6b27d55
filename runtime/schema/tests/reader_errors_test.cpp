// Malformed and unusual input: each case is a small text and the exact
// diagnostic (line:column: message) or "" when it must read cleanly.
#include <gtest/gtest.h>

#include "runtime/schema/builtin_schemas.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/schema/tests/test_util.h"

namespace rt {
namespace {

// Feeds short EXPRESS texts to the reader and compares the resulting diagnostic, position
// included, with the expected text. A table of ErrorCase values drives one parameterised test
// through test::load, which returns "" on success; separate tests cover the nesting limit, cut-off
// input and a leading byte-order mark. Lines and columns count from 1, and columns count bytes.
struct ErrorCase {
  const char* what;
  std::string text;
  std::string expected;  // "t.exp:LINE:COL: error: ..." or "" for success
};

class ReaderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReaderErrorTest, GivesExactDiagnostic) {
  SchemaSet set;
  // `what` is printed on a failure because the generated test names carry only the case's index.
  EXPECT_EQ(test::load(set, GetParam().text), GetParam().expected) << GetParam().what;
  // Loading is all or nothing: even a text whose first declarations are sound must leave the set
  // empty when a later one fails.
  if (!GetParam().expected.empty()) {
    EXPECT_TRUE(set.schemas().empty()) << "a failed read must add nothing";
  }
}

const std::string kHead = "SCHEMA s;\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderErrorTest,
    ::testing::Values(
        ErrorCase{"no SCHEMA", "ENTITY a; END_ENTITY;", "t.exp:1:1: error: expected SCHEMA near 'ENTITY'"},
        ErrorCase{"a carriage return ends a line and a remark", "SCHEMA s; -- x\rENTITY a;\r\n  x : ;",
                  "t.exp:3:7: error: expected a type near ';'"},
        ErrorCase{"a long name is quoted in part", kHead + "ENTITY a; x : " + std::string(1000, 'n') +
                      "; END_ENTITY; END_SCHEMA;",
                  "t.exp:2:15: error: unknown type '" + std::string(80, 'n') + "...'"},
        ErrorCase{"only remarks", "(* nothing here *)\n-- nor here\n", "t.exp:3:1: error: expected SCHEMA near end of file"},
        ErrorCase{"text after the last schema", "SCHEMA s; END_SCHEMA; x", "t.exp:1:23: error: expected SCHEMA near 'x'"},
        ErrorCase{"missing semicolon after schema name", "SCHEMA s ENTITY a; END_ENTITY; END_SCHEMA;",
                  "t.exp:1:10: error: expected ';' near 'ENTITY'"},
        ErrorCase{"unterminated schema", kHead + "ENTITY a; END_ENTITY;\n",
                  "t.exp:3:1: error: expected END_SCHEMA to close SCHEMA at line 1 near end of file"},
        ErrorCase{"reserved word as a name", kHead + "ENTITY select; END_ENTITY; END_SCHEMA;",
                  "t.exp:2:8: error: expected an entity name (select is a reserved word) near 'select'"},
        ErrorCase{"missing attribute type", kHead + "ENTITY a;\n  x : ;\nEND_ENTITY; END_SCHEMA;",
                  "t.exp:3:7: error: expected a type near ';'"},
        ErrorCase{"unclosed entity", kHead + "ENTITY a;\n  x : INTEGER;\nEND_SCHEMA;",
                  "t.exp:4:1: error: expected END_ENTITY to close ENTITY at line 2 near 'END_SCHEMA'"},
        ErrorCase{"clauses out of order", kHead + "ENTITY a;\nINVERSE i : b FOR c;\nDERIVE d : INTEGER := 1;\nEND_ENTITY; END_SCHEMA;",
                  "t.exp:4:1: error: expected END_ENTITY to close ENTITY at line 2 (DERIVE, INVERSE, UNIQUE and "
                  "WHERE come in that order) near 'DERIVE'"},
        ErrorCase{"derive without :=", kHead + "ENTITY a;\nDERIVE d : INTEGER = 1;\nEND_ENTITY; END_SCHEMA;",
                  "t.exp:3:20: error: expected ':=' near '='"},
        ErrorCase{"derive expression runs into END_ENTITY", kHead + "ENTITY a;\nDERIVE d : INTEGER := 1 + 2\nEND_ENTITY; END_SCHEMA;",
                  "t.exp:4:1: error: expected ';' near 'END_ENTITY'"},
        ErrorCase{"unclosed remark", kHead + "(* one (* two *) \n END_SCHEMA;",
                  "t.exp:2:1: error: expected '*)' to close the remark opened here"},
        ErrorCase{"unclosed string", kHead + "CONSTANT c : STRING := 'abc;\nEND_CONSTANT; END_SCHEMA;",
                  "t.exp:2:24: error: expected \"'\" to close the string opened here"},
        ErrorCase{"stray byte outside strings", kHead + "ENTITY a\xE9; END_ENTITY; END_SCHEMA;",
                  "t.exp:2:9: error: unexpected byte 0xE9"},
        ErrorCase{"stray character", kHead + "ENTITY a; x : INTEGER; ~ END_ENTITY; END_SCHEMA;",
                  "t.exp:2:24: error: unexpected character '~'"},
        ErrorCase{"unclosed function", kHead + "FUNCTION f : INTEGER;\n RETURN (1);\nEND_SCHEMA;",
                  "t.exp:4:12: error: expected END_FUNCTION to close FUNCTION at line 2 near end of file"},
        ErrorCase{"bad enumeration", kHead + "TYPE e = ENUMERATION (a, b); END_TYPE; END_SCHEMA;",
                  "t.exp:2:22: error: expected OF or BASED_ON near '('"},
        ErrorCase{"duplicate declaration", kHead + "TYPE a = INTEGER; END_TYPE;\nENTITY A; END_ENTITY; END_SCHEMA;",
                  "t.exp:3:8: error: 'A' is already declared at line 2"},
        ErrorCase{"unknown type", kHead + "ENTITY a;\n  x : nothing;\nEND_ENTITY; END_SCHEMA;",
                  "t.exp:3:7: error: unknown type 'nothing'"},
        ErrorCase{"unknown supertype", kHead + "ENTITY a SUBTYPE OF (b); END_ENTITY; END_SCHEMA;",
                  "t.exp:2:22: error: unknown entity 'b' in SUBTYPE OF"},
        ErrorCase{"type as supertype", kHead + "TYPE b = INTEGER; END_TYPE;\nENTITY a SUBTYPE OF (b); END_ENTITY; END_SCHEMA;",
                  "t.exp:3:22: error: 'b' is a type, not an entity in SUBTYPE OF"},
        ErrorCase{"inheritance cycle", kHead + "ENTITY a SUBTYPE OF (b); END_ENTITY;\nENTITY b SUBTYPE OF (a); END_ENTITY;\nEND_SCHEMA;",
                  "t.exp:2:8: error: entity 'a' is its own supertype"},
        ErrorCase{"inverse of a missing attribute", kHead + "ENTITY a; END_ENTITY;\nENTITY b;\nINVERSE i : SET OF a FOR nope;\nEND_ENTITY; END_SCHEMA;",
                  "t.exp:4:9: error: entity 'a' has no explicit attribute 'nope'"},
        ErrorCase{"redeclaring from a non-supertype", kHead + "ENTITY a; x : INTEGER; END_ENTITY;\nENTITY b;\n SELF\\a.x : INTEGER;\nEND_ENTITY; END_SCHEMA;",
                  "t.exp:4:2: error: 'a' is not a supertype of 'b'"},
        ErrorCase{"unknown interfaced schema", kHead + "USE FROM other;\nEND_SCHEMA;",
                  "t.exp:2:10: error: unknown schema 'other'"},
        ErrorCase{"unique rule on a missing attribute", kHead + "ENTITY a; x : INTEGER;\nUNIQUE ur1 : x, y;\nEND_ENTITY; END_SCHEMA;",
                  "t.exp:3:8: error: entity 'a' has no attribute 'y' for UNIQUE"},
        ErrorCase{"BASED_ON a closed enumeration", kHead + "TYPE e = ENUMERATION OF (a); END_TYPE;\nTYPE f = ENUMERATION BASED_ON e; END_TYPE; END_SCHEMA;",
                  "t.exp:3:10: error: 'e' after BASED_ON is not EXTENSIBLE"},
        ErrorCase{"type defined by itself", kHead + "TYPE a = b; END_TYPE;\nTYPE b = a; END_TYPE; END_SCHEMA;",
                  "t.exp:2:6: error: type 'a' is defined by itself"},
        ErrorCase{"duplicate schema", "SCHEMA s; END_SCHEMA;\nSCHEMA S; END_SCHEMA;",
                  "t.exp:2:8: error: schema 'S' is already declared in t.exp at line 1"},
        // What must read cleanly.
        ErrorCase{"case-insensitive keywords and names, nested and tail remarks, CRLF",
                  "schema S;\r\n(* outer (* inner *) still outer *)\r\nEntity A; x : Integer; -- tail (* not a remark\r\n"
                  "end_entity;\r\nentity b subtype of (a); end_entity;\r\nEND_schema;\r\n",
                  ""},
        ErrorCase{"strings hold anything, Latin-1 in strings and remarks",
                  kHead + "(* caf\xE9 *)\nCONSTANT c : STRING := 'it''s; END_ENTITY (* \xE9'; END_CONSTANT;\n"
                          "ENTITY a; WHERE w1: SELF.x <> 'a;b'; END_ENTITY;\nEND_SCHEMA;",
                  ""},
        ErrorCase{"skipped blocks, nested functions and interfaces to a later schema",
                  "SCHEMA s; REFERENCE FROM t (f AS g, e);\n"
                  "FUNCTION f(x : GENERIC : g) : INTEGER; FUNCTION inner : BOOLEAN; RETURN (TRUE); END_FUNCTION;\n"
                  "RETURN (1); END_FUNCTION;\n"
                  "RULE r FOR (e); WHERE w : SIZEOF(e) > 0; END_RULE;\n"
                  "SUBTYPE_CONSTRAINT sc FOR e; ABSTRACT SUPERTYPE; END_SUBTYPE_CONSTRAINT;\n"
                  "PROCEDURE p; END_PROCEDURE;\nEND_SCHEMA;\nSCHEMA t; ENTITY e; END_ENTITY; END_SCHEMA;",
                  ""}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return "case" + std::to_string(info.index); });

// Nesting is bounded: aggregates nested to the limit read, one deeper fails
// with its own message, and a very deep input is an error, not a crash.
std::string nestedLists(int depth) {
  std::string type;
  // Each level adds eight characters, which the column arithmetic in OneLevelTooDeepFails depends
  // on. A depth of 2 gives "x : LIST OF LIST OF INTEGER".
  for (int i = 0; i < depth; ++i) type += "LIST OF ";
  return "SCHEMA s; ENTITY a; x : " + type + "INTEGER; END_ENTITY; END_SCHEMA;";
}

TEST(ReaderNesting, AggregatesUpToTheLimitRead) {
  SchemaSet set;
  ReadLimits limits;
  // The depth comes from ReadLimits itself, so this test follows a change of the default.
  EXPECT_EQ(test::load(set, nestedLists(limits.maxDepth), limits), "");
  const TypeExpr* t = set.schemas()[0]->entities[0]->attributes[0]->domain;
  int depth = 0;
  // Walks from the attribute's type down to INTEGER, which shows that each level was kept and not
  // merely accepted.
  for (; t->kind == TypeKind::Aggregate; t = t->element) ++depth;
  EXPECT_EQ(depth, limits.maxDepth);
}

TEST(ReaderNesting, OneLevelTooDeepFails) {
  SchemaSet set;
  ReadLimits limits;
  // "SCHEMA s; ENTITY a; x : " takes 24 columns, so the first LIST starts at 25 and each further
  // one 8 later. With a limit of 64 the 65th starts at 25 + 8 * 64 = 537. The expected message
  // spells out 64, so it has to change together with the default limit.
  int col = 25 + 8 * limits.maxDepth;  // the LIST that goes one level too deep
  EXPECT_EQ(test::load(set, nestedLists(limits.maxDepth + 1), limits),
            "t.exp:1:" + std::to_string(col) + ": error: nesting too deep (more than 64 levels)");
}

TEST(ReaderNesting, DeepParenthesesAndHugeNestingFailCleanly) {
  SchemaSet set;
  std::string parens(100000, '(');
  // "SCHEMA s; ENTITY a; WHERE w: " takes 29 columns, so column 94 is the 65th parenthesis, the
  // first beyond the limit. The error must come there, without a look at the remaining ones.
  EXPECT_EQ(test::load(set, "SCHEMA s; ENTITY a; WHERE w: " + parens),
            "t.exp:1:94: error: nesting too deep (more than 64 levels)");
  // Asks only for some diagnostic; the exact text and position for nested lists are checked in the
  // test above.
  EXPECT_NE(test::load(set, nestedLists(200000)), "");
}

// Arbitrary bytes never crash the reader: every prefix of a real schema
// either reads or gives a positioned error.
TEST(ReaderRobustness, EveryPrefixOfASchemaGivesAValue) {
  std::string text(builtinSchemaTexts()[0].text);
  // With an empty text the loop below would not run and the test would pass without checking
  // anything.
  ASSERT_FALSE(text.empty());
  // Tries the lengths 0, 7, 14 and so on, one prefix in seven, beginning with the empty text.
  for (std::size_t n = 0; n < text.size(); n += 7) {
    // A new set for each prefix; in a shared one, a schema read from one prefix would make the
    // next fail as already declared.
    SchemaSet set;
    std::string got = test::load(set, text.substr(0, n));
    if (!got.empty()) {
      // rfind with position 0 can match only at the start, so this is a starts-with test. The
      // message itself is left open, since it depends on where the text was cut.
      EXPECT_EQ(got.rfind("t.exp:", 0), 0u) << got;
    }
  }
}

// A byte-order mark before the first word (schema files of some
// publishers begin with one) is skipped with a warning; its bytes count as
// columns of the first line, as the file's bytes do everywhere.
TEST(ReaderByteOrderMark, SkippedWithAWarning) {
  // The \xBF escape ends at 'S' because that is no hexadecimal digit; a text starting with A to F
  // would be drawn into the escape and need a split literal.
  const std::string text = "\xEF\xBB\xBFSCHEMA s; ENTITY a; x : INTEGER; END_ENTITY; END_SCHEMA;";
  std::vector<std::unique_ptr<Schema>> read;
  std::vector<support::Diagnostic> warnings;
  // ASSERT and not EXPECT, here and for the sizes, because the lines after it index into the
  // vectors.
  ASSERT_EQ(readExpress(text, "t.exp", read, {}, &warnings), std::nullopt);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->name, "s");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].format(), "t.exp:1:1: warning: the file begins with a UTF-8 byte-order mark, which is skipped");

  // The mark takes columns 1 to 3 and "SCHEMA s; ENTITY " the next 17, which puts the ';' at
  // column 21.
  const std::string broken = "\xEF\xBB\xBFSCHEMA s; ENTITY ; END_SCHEMA;";
  // No warnings vector is passed this time: the mark is skipped all the same, and the error is
  // still returned.
  const auto error = readExpress(broken, "t.exp", read);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->format(), "t.exp:1:21: error: expected an entity name near ';'");
}

}  // namespace
}  // namespace rt
