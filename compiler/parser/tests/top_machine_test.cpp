// Tests of the top-level machine: the SCHEMA header, words between
// declarations, character normalisation and the dead state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "compiler/parser/machines.h"
#include "compiler/parser/supertype_postpass.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// Checks the outermost state machine of the parser, from complete sources down to single
// characters. The table rows go through compileText and compare the dump, the final g_topState and
// the diagnostics. Two further tests bypass the source reader: they set g_currentChar and call
// feedCharacter, after freshDictionaryModel has reset the shared state. The last test compiles one
// source alone and again after unfinished ones, and compares the results to show that the parse
// state carries nothing over.
struct HeaderCase {
  const char* what;
  const char* source;
  const char* dump;
  // Read after the end-of-source reports have run, so these must leave the state in place. A
  // header ended by «;» gives kTopBetweenDeclarations, while a source whose last word is
  // END_SCHEMA gives kTopWord, with or without the final «;».
  SdaiInteger topState;  // after the last character
  const char* diagnostics;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

const HeaderCase kHeaderCases[] = {
    {"name ended by ;", "SCHEMA demo;", "#1 schema_definition name='demo'\n",
     kTopBetweenDeclarations, "1:12 warning: The source ends without END_SCHEMA.\n"},
    {"name ended by a blank", "SCHEMA demo ;", "#1 schema_definition name='demo'\n",
     kTopBetweenDeclarations, "1:13 warning: The source ends without END_SCHEMA.\n"},
    {"a version string is skipped", "SCHEMA demo 'v1';", "#1 schema_definition name='demo'\n",
     kTopBetweenDeclarations, "1:17 warning: The source ends without END_SCHEMA.\n"},
    {"tabs and line breaks separate words", "SCHEMA\tdemo\r\n;",
     "#1 schema_definition name='demo'\n", kTopBetweenDeclarations,
     "2:1 warning: The source ends without END_SCHEMA.\n"},
    {"a leading byte order mark is skipped with a warning, other non-ASCII bytes act as blanks",
     "\xEF\xBB\xBFSCHEMA\xC2\xA0" "demo;\xEF\xBB\xBF",
     "#1 schema_definition name='demo'\n", kTopBetweenDeclarations,
     "1:1 warning: The source begins with a UTF-8 byte order mark; it is skipped.\n"
     "1:16 warning: The source ends without END_SCHEMA.\n"},
    {"a byte order mark alone", "\xEF\xBB\xBF", "", kTopStart,
     "1:1 warning: The source begins with a UTF-8 byte order mark; it is skipped.\n"
     "1:1 warning: The source is empty.\n"},
    {"bytes 0x10-0x1F and 0x7F belong to words", "SCHEMA a\x1F\x7F;",
     "#1 schema_definition name='a\x1F\x7F'\n", kTopBetweenDeclarations,
     "1:11 warning: The source ends without END_SCHEMA.\n"},
    {"a remark may stand before SCHEMA", "(* header *)\n-- note\nSCHEMA demo;",
     "#1 schema_definition name='demo'\n", kTopBetweenDeclarations,
     "3:12 warning: The source ends without END_SCHEMA.\n"},
    {"keywords are read in any letter case", "schema demo;", "#1 schema_definition name='demo'\n",
     kTopBetweenDeclarations, "1:12 warning: The source ends without END_SCHEMA.\n"},
    {"the first word must be SCHEMA", "  TYPE t = INTEGER;", "", kTopDead,
     "1:3 error: The source must begin with SCHEMA, not 'TYPE'; nothing is compiled.\n"},
    {"a SCHEMA before END_SCHEMA begins the next schema, with a warning",
     "SCHEMA a;\nSCHEMA b;\nEND_SCHEMA;",
     "#1 schema_definition name='a'\n#2 schema_definition name='b'\n", kTopWord,
     "2:1 warning: The schema 'a' has no END_SCHEMA before the next SCHEMA.\n"},
    {"a schema declared twice is one schema", "SCHEMA a;\nEND_SCHEMA;\nSCHEMA A;\nEND_SCHEMA;",
     "#1 schema_definition name='a'\n", kTopWord,
     "3:8 warning: The schema 'A' is declared a second time; its declarations join the first.\n"},
    {"other words are dropped",
     "SCHEMA a; CONSTANT c : INTEGER := 1; END_CONSTANT; END_SCHEMA;",
     "#1 schema_definition name='a'\n", kTopWord, ""},
    {"END_SCHEMA ends the schema, with its ; or without", "SCHEMA a;\nEND_SCHEMA",
     "#1 schema_definition name='a'\n", kTopWord, ""},
    {"a source without END_SCHEMA is said at its end", "SCHEMA a;\nUSE FROM b;\n",
     "#1 schema_definition name='a'\n", kTopWord,
     "2:12 warning: The source ends without END_SCHEMA.\n"},
    {"a second schema needs its own END_SCHEMA", "SCHEMA a;\nEND_SCHEMA;\nSCHEMA b;",
     "#1 schema_definition name='a'\n#2 schema_definition name='b'\n", kTopBetweenDeclarations,
     "3:9 warning: The source ends without END_SCHEMA.\n"},
    {"a header without its ;", "SCHEMA a 'v1'", "#1 schema_definition name='a'\n",
     kTopSchemaHeaderRest, "1:13 error: The source ends inside its SCHEMA header.\n"},
    {"TYPE and a blank start a declaration", "SCHEMA a;\n  TYPE ", "#1 schema_definition name='a'\n",
     kTopInType, "2:7 error: The source ends inside the TYPE declaration begun at line 2, column 3.\n"},
    {"ENTITY may follow the header's ; directly", "SCHEMA a;ENTITY\t",
     "#1 schema_definition name='a'\n", kTopInEntity,
     "1:16 error: The source ends inside the ENTITY declaration begun at line 1, column 10.\n"},
};

class TopMachineTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(TopMachineTest, ReadsTheHeaderAndSkipsOtherWords) {
  const HeaderCase& c = GetParam();
  const SdaiModel model = compileText(c.source);
  EXPECT_EQ(dumpDictionary(model), c.dump) << c.what;
  EXPECT_EQ(g_topState, c.topState) << c.what;
  EXPECT_EQ(describeDiagnostics(g_diagnostics), c.diagnostics) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, TopMachineTest, ::testing::ValuesIn(kHeaderCases));

TEST(TopMachineTest, DeadStateIgnoresEverything) {
  freshDictionaryModel();
  // Set after freshDictionaryModel, whose reset would undo it.
  g_topState = kTopDead;
  // Holds a schema header and a whole TYPE declaration, so a machine that still listened would
  // create instances or at least collect a token.
  for (const char c : std::string("SCHEMA x; TYPE t = INTEGER; END_TYPE;")) {
    g_currentChar = static_cast<unsigned char>(c);
    feedCharacter();
  }
  EXPECT_EQ(g_topState, kTopDead);
  EXPECT_EQ(g_token, "");
  EXPECT_EQ(dumpDictionary(g_dictionaryModel), "");
}

TEST(TopMachineTest, NormalisesTheCurrentCharacterInPlace) {
  // The declaration machines see the replaced character too.
  freshDictionaryModel();
  // In the dead state the machines ignore the input, so the replacement of the character is the
  // one effect left to observe.
  g_topState = kTopDead;
  // Covers the edges of what becomes a blank: 0x0F is the last low control byte replaced and 0x80
  // the first byte above ASCII.
  for (const unsigned char c : {0x00, 0x09, 0x0A, 0x0D, 0x0F, 0x80, 0xFF}) {
    g_currentChar = c;
    feedCharacter();
    EXPECT_EQ(g_currentChar, ' ') << "byte " << int(c);
  }
  // The other side of both edges: 0x10 and 0x7F stay as they are, and 0x61 shows that a letter is
  // left alone.
  for (const unsigned char c : {0x10, 0x1F, 0x7F, 0x61}) {
    g_currentChar = c;
    feedCharacter();
    EXPECT_EQ(g_currentChar, c) << "byte " << int(c);
  }
}


// A compile after one that stopped half-way through a machine builds and
// reports what the source builds alone: resetting the parse state leaves
// nothing of the earlier source behind.
TEST(ParseStateTest, ACompileAfterAnUnfinishedOneIsTheSameAsAlone) {
  // Touches many of the parser's notes: text after a type, a bracketed bound, a redeclaration, a
  // uniqueness rule and a second schema without END_SCHEMA. top is a supertype of e both directly
  // and through mid, which gives the supertype walk an entity it can meet twice.
  const std::string source =
      "SCHEMA s;\n"
      "TYPE colour = ENUMERATION OF (red, green);\nEND_TYPE;\n"
      "ENTITY top;\nEND_ENTITY;\nENTITY mid SUBTYPE OF (top);\nEND_ENTITY;\n"
      "ENTITY e SUBTYPE OF (mid, top);\n"
      "  a, b : INTEGER x;\n  c : ARRAY [1:(2)] OF REAL;\n  SELF\\mid.d RENAMED k : colour;\n"
      "UNIQUE\n  u : a, b;\nEND_ENTITY;\n"
      "SCHEMA t;\n";
  struct Outcome {
    std::string dump;
    std::string diagnostics;
    // Kept beside the two texts because a leftover in the supertype walk could change its amount
    // of work without changing the dump.
    SdaiInteger visits;
  };
  const auto compile = [](const std::string& text) {
    const SdaiModel model = compileText(text);
    // Runs before the dump and the diagnostics are taken, so what it changes or reports is part of
    // the comparison.
    flattenSupertypes(model);
    return Outcome{dumpDictionary(model), describeDiagnostics(g_diagnostics), g_visitCount};
  };
  const Outcome alone = compile(source);
  // Makes sure that the source really triggers the report on text after a type; without it the
  // comparison would not cover that path.
  ASSERT_NE(alone.diagnostics.find("Expected ';' after the attribute type"), std::string::npos)
      << alone.diagnostics;

  // Each stops inside a different machine, with that machine's notes in use.
  const char* const unfinished[] = {
      "SCHEMA f;\nENTITY g;\n  p : INTEGER y",                        // text after a type
      "SCHEMA f;\nTYPE t = ENUMERATION BASED_ON",                     // words before a list
      "SCHEMA f;\nENTITY g;\n  p, q",                                 // a list of attributes
      "SCHEMA f;\nENTITY g;\n  p : INTEGER;\nUNIQUE\n  r : p, ",        // a uniqueness rule
      "SCHEMA f;\nENTITY g;\n  p : ARRAY [(1",                        // a bound expression
      "SCHEMA f;\nENTITY g;\n  SELF\\h.x RENAMED",                    // a redeclaration
      "SCHEMA f;\nENTITY h;\nEND_ENTITY;\nENTITY g SUBTYPE OF (h, g);\nEND_ENTITY;",  // a walk
      "schema f;",                                                    // the dead state
  };
  for (const char* before : unfinished) {
    // The outcome is dropped: what matters is the state this compile leaves behind for the next
    // one.
    compile(before);
    const Outcome after = compile(source);
    EXPECT_EQ(after.dump, alone.dump) << "after: " << before;
    EXPECT_EQ(after.diagnostics, alone.diagnostics) << "after: " << before;
    EXPECT_EQ(after.visits, alone.visits) << "after: " << before;
  }
}

}  // namespace
