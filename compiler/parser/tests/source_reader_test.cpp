// Tests of the source reader: the remark filter, the last byte, positions and
// the reader's own diagnostics.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// The schema name collects every character that reaches the parser up to a
// space or ";", so it shows exactly what the filter passed on.
std::string nameAfterFilter(const std::string& body, std::size_t readSize = 4096) {
  // A fresh model and parse state keep the schema of an earlier call out of the answer.
  freshDictionaryModel();
  // parseSource is called directly because compileText offers no read size. The body sits right
  // before the «;» that ends the name, so a body that leaves a remark open would swallow that too.
  StringSourceFile file("SCHEMA " + body + ";\nEND_SCHEMA;\n", readSize);
  parseSource(file);
  SdaiString name = nullptr;
  // name stays null if no value is delivered, and building a std::string from null is undefined,
  // hence the substitute text below.
  sdaiGetAttrBN(g_schemaDefinition, "name", sdaiSTRING_POINTER, &name);
  return name ? name : "<no name>";
}

struct FilterCase {
  const char* what;
  // The rows hold no blank and no «;» here, since either would end the schema name early and cut
  // the result short.
  const char* body;
  const char* passed;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

// Removal leaves no gap: x and y around a remark join into xy. For nesting, «x(*a(*)b*)y» goes to
// depth 1 at the first (*, to 2 and back to 1 at (*), and to 0 at *), so y passes; taking (*) as
// an opener alone would leave the remark open and lose y. After a doubled quote the text still
// counts as quoted, which keeps the (* in «'it''s(*'x».
const FilterCase kFilterCases[] = {
    {"a tail remark drops out with its line feed", "x--note\ny", "xy"},
    {"a block remark drops out", "x(*note*)y", "xy"},
    {"(*) is a whole remark", "x(*)y", "xy"},
    {"block remarks nest", "x(*a(*b*)c*)y", "xy"},
    {"(*) inside a remark opens and closes", "x(*a(*)b*)y", "xy"},
    {"remarks may follow each other", "x(*a*)(*b*)--c\ny", "xy"},
    {"--- opens a tail remark", "x---c\ny", "xy"},
    {"a lone - or ( passes", "a-b(c-", "a-b(c-"},
    {"*) outside a remark passes", "a*)b", "a*)b"},
    {"-- inside a quoted string is text", "'a--b'", "'a--b'"},
    {"(* and doubled quotes inside a string are text", "'it''s(*'x", "'it''s(*'x"},
    {"a remark may follow a closed string", "'a'--b\nc", "'a'c"},
    {"a quote inside a block remark is text", "x(*'*)y", "xy"},
    {"a quote inside a tail remark is text", "x--'\ny", "xy"},
};

class RemarkFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RemarkFilterTest, PassesOnlyWhatIsOutsideRemarks) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(nameAfterFilter(c.body), c.passed) << c.what;
  EXPECT_EQ(describeDiagnostics(g_diagnostics), "") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, RemarkFilterTest, ::testing::ValuesIn(kFilterCases));

TEST(RemarkFilterTest, ShortReadsGiveTheSameCharacters) {
  // Remark openers and closers split across every possible read boundary.
  const std::string body = "a(*x(*y*)z*)b--t\nc'd--e''f'(**)g";
  const std::string expected = nameAfterFilter(body);
  // Pins the reference itself; otherwise a wrong result common to the read sizes would go
  // unnoticed. The block remarks and the tail remark drop out, the quoted -- stays.
  EXPECT_EQ(expected, "abc'd--e''f'g");
  // After «SCHEMA » the first (* sits at offsets 8 and 9 and the nested one at 11 and 12, so size
  // 3 cuts both and size 2 the latter; the filter must carry a half-read pair over to the next
  // read.
  for (std::size_t readSize : {1, 2, 3, 5}) {
    EXPECT_EQ(nameAfterFilter(body, readSize), expected) << "read size " << readSize;
  }
}

struct SourceCase {
  const char* what;
  const char* source;
  const char* dump;
  const char* diagnostics;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.what; }

// Reports about the end of the source point at its last byte: «SCHEMA demo;» has 12 bytes, hence
// 1:12, and in the last row the closing line feed is column 9. A tab counts as one column (2:2 in
// the unclosed remark). With nested remarks the innermost one still open is named: once «(* two
// *)» has closed that is the outer one, otherwise the second at column 17.
const SourceCase kSourceCases[] = {
    {"the last byte reaches the parser", "SCHEMA demo;", "#1 schema_definition name='demo'\n",
     "1:12 warning: The source ends without END_SCHEMA.\n"},
    {"a one-byte source reaches the parser", "S", "",
     "1:1 error: The source ends inside its SCHEMA header.\n"},
    {"an empty source", "", "", "1:1 warning: The source is empty.\n"},
    {"a tail remark may end the file without a line feed", "SCHEMA a; END_SCHEMA;--end",
     "#1 schema_definition name='a'\n", ""},
    {"a block remark never closed swallows the rest",
     "SCHEMA a;\n\t(* one\n(* two *)\nSCHEMA b;\n", "#1 schema_definition name='a'\n",
     "2:2 error: The remark opened here is never closed; the rest of the source is ignored.\n"},
    {"the innermost open remark is named", "SCHEMA a;(* one (* two\n", "#1 schema_definition name='a'\n",
     "1:17 error: The remark opened here is never closed; the rest of the source is ignored.\n"},
    {"a quoted string ends with its line", "SCHEMA 'ab\nc;--x\nEND_SCHEMA;\n",
     "#1 schema_definition name=''ab'\n", "1:8 warning: The quoted string is not closed on its line.\n"},
    {"a carriage return ends a tail remark and a line", "SCHEMA a;--x\rSCHEMA b;\rEND_SCHEMA;\r",
     "#1 schema_definition name='a'\n#2 schema_definition name='b'\n",
     "2:1 warning: The schema 'a' has no END_SCHEMA before the next SCHEMA.\n"},
    {"CR LF is one line end", "SCHEMA a;\r\n\r\n SCHEMA b;\r\nEND_SCHEMA;\r\n",
     "#1 schema_definition name='a'\n#2 schema_definition name='b'\n",
     "3:2 warning: The schema 'a' has no END_SCHEMA before the next SCHEMA.\n"},
    {"a quoted string ends with a carriage return", "SCHEMA 'ab\rc;--x\rEND_SCHEMA;\r",
     "#1 schema_definition name=''ab'\n", "1:8 warning: The quoted string is not closed on its line.\n"},
    {"blanks and remarks only", " (* x *)\n", "", "1:9 error: The source holds no SCHEMA; nothing is compiled.\n"},
};

class SourceReaderTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceReaderTest, BuildsAndReports) {
  const SourceCase& c = GetParam();
  const SdaiModel model = compileText(c.source);
  EXPECT_EQ(dumpDictionary(model), c.dump) << c.what;
  EXPECT_EQ(describeDiagnostics(g_diagnostics), c.diagnostics) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceReaderTest, ::testing::ValuesIn(kSourceCases));

TEST(CompileSourceTest, CreatesTheDictionaryModelOnceAndRewindsTheFile) {
  // This test does not go through freshDictionaryModel, so the session and the parse state are
  // prepared by hand before compileSource creates its model.
  testSession();
  resetParseState();
  StringSourceFile file("SCHEMA first;\nEND_SCHEMA;\n");
  char skipped[4];
  // Moves the file past «SCHE»; a compile from that position would begin with «MA first» and find
  // no schema header.
  ASSERT_EQ(file.Read(skipped, sizeof skipped), sizeof skipped);  // the reader must rewind

  const SdaiModel model = compileSource(file);
  ASSERT_NE(model, 0);
  EXPECT_EQ(g_dictionaryModel, model);
  EXPECT_EQ(dumpDictionary(model), "#1 schema_definition name='first'\n");
  EXPECT_EQ(describeDiagnostics(g_diagnostics), "");

  // "DictionaryModel" exists now: the second compile gets no model, says so,
  // and leaves g_dictionaryModel as it was.
  StringSourceFile again("SCHEMA second;\n");
  EXPECT_EQ(compileSource(again), 0);
  EXPECT_EQ(g_dictionaryModel, model);
  ASSERT_FALSE(g_diagnostics.empty());
  EXPECT_EQ(g_diagnostics.front().severity, Severity::Error);
  EXPECT_NE(g_diagnostics.front().text.find("DictionaryModel"), std::string::npos);
}

TEST(CompileSourceTest, NulBytesAreBlanksAndSaidOnce) {
  // The lengths are given to std::string because a C string would stop at its first NUL. The 1003
  // NUL bytes in two runs give one warning, at the first of them, and END_SCHEMA straight after
  // the second run is still recognised.
  const SdaiModel model = compileText(std::string("SCHEMA a;\n") + std::string(3, '\0') + "\n" +
                                      std::string(1000, '\0') + "END_SCHEMA;");
  EXPECT_EQ(dumpDictionary(model), "#1 schema_definition name='a'\n");
  EXPECT_EQ(describeDiagnostics(g_diagnostics),
            "2:1 warning: The source holds NUL bytes, the first here; they are read as blanks.\n");

  // NUL bytes alone do not make an empty source: the report is that no SCHEMA was found, placed at
  // byte 1000.
  compileText(std::string(1000, '\0'));
  EXPECT_EQ(describeDiagnostics(g_diagnostics),
            "1:1 warning: The source holds NUL bytes, the first here; they are read as blanks.\n"
            "1:1000 error: The source holds no SCHEMA; nothing is compiled.\n");
}

// A leading byte order mark is skipped however the reads cut the file,
// and the columns count from the byte after it; the first bytes of a file
// that holds no mark are all read.
TEST(CompileSourceTest, AByteOrderMarkIsSkippedWhateverTheReadSize) {
  // Sizes 1 and 2 split the three-byte mark over several reads, while 3 ends a read exactly behind
  // it.
  for (std::size_t readSize : {1, 2, 3, 4096}) {
    for (const bool mark : {true, false}) {
      freshDictionaryModel();
      // The x puts the last byte at 2:12, the position that the warning about the end carries with
      // and without the mark.
      StringSourceFile file(std::string(mark ? "\xEF\xBB\xBF" : "") + "SCHEMA bom;\nEND_SCHEMA;x", readSize);
      parseSource(file);
      EXPECT_EQ(dumpDictionary(g_dictionaryModel), "#1 schema_definition name='bom'\n") << readSize;
      EXPECT_EQ(describeDiagnostics(g_diagnostics),
                std::string(mark ? "1:1 warning: The source begins with a UTF-8 byte order mark; it is "
                                   "skipped.\n"
                                 : "") +
                    "2:12 warning: The source ends without END_SCHEMA.\n")
          << "read size " << readSize << (mark ? ", with the mark" : "");
    }
  }
}

// Blanks without end, as from a device or a pipe.
class EndlessBlanks : public SdaiTextFile {
public:
  // Fills the whole buffer at each call, so no short count signals an end and the reader's own
  // limit has to stop the loop.
  std::size_t Read(void* buffer, std::size_t size) override {
    std::memset(buffer, ' ', size);
    return size;
  }
  void SeekToBegin() override {}
  const char* GetFilePath() const override { return "endless"; }
};

TEST(CompileSourceTest, AnEndlessSourceStopsAtTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "256 MiB through the instrumented parser takes minutes";
#endif
  freshDictionaryModel();
  EndlessBlanks file;
  parseSource(file);
  ASSERT_EQ(g_diagnostics.size(), 2u) << describeDiagnostics(g_diagnostics);
  EXPECT_EQ(g_diagnostics[0].text, "The source is longer than 256 MiB; the rest is ignored.");
  // No line break occurs, so the column equals the number of bytes taken; 256 MiB is 268435456,
  // which fits a 32-bit int.
  EXPECT_EQ(g_diagnostics[0].column, static_cast<int>(kMaxSourceBytes));
  EXPECT_EQ(g_diagnostics[1].text, "The source holds no SCHEMA; nothing is compiled.");
}

TEST(CompileSourceTest, LongNamesAreQuotedInPartAndRedeclarationsSaid) {
  compileText("SCHEMA s;\nENTITY e;\n  a : " + std::string(1000, 'n') + ";\nEND_ENTITY;\nEND_SCHEMA;\n");
  EXPECT_EQ(describeDiagnostics(g_diagnostics),
            "3:7 warning: The type '" + std::string(80, 'n') + "...' is referenced but never declared.\n");

  compileText(
      "SCHEMA s;\nENTITY e;\n  a : INTEGER;\nEND_ENTITY;\nENTITY e;\n  b : INTEGER;\nEND_ENTITY;\n"
      "TYPE t = INTEGER;\nEND_TYPE;\nTYPE t = REAL;\nEND_TYPE;\nEND_SCHEMA;\n");
  EXPECT_EQ(describeDiagnostics(g_diagnostics),
            "5:8 warning: The ENTITY 'e' is declared a second time; both declarations go into one definition.\n"
            "10:6 warning: The TYPE 't' is declared a second time; both declarations go into one definition.\n");
}

// Thirty diamonds of supertypes (2^30 ways up) before the supertype that
// declares a redeclared attribute: each entity is met once.
TEST(CompileSourceTest, AnInheritedAttributeIsFoundOnceThroughDiamonds) {
  std::string source = "SCHEMA s;\nENTITY z;\n  x : INTEGER;\nEND_ENTITY;\nENTITY d30;\nEND_ENTITY;\n";
  // Counts down so that supertypes are declared before their subtypes: the first round builds l29
  // and r29 on d30 and d29 on both, the last ends with d0.
  for (int i = 29; i >= 0; --i) {
    const std::string below = "d" + std::to_string(i + 1), n = std::to_string(i);
    source += "ENTITY l" + n + " SUBTYPE OF (" + below + ");\nEND_ENTITY;\nENTITY r" + n + " SUBTYPE OF (" +
              below + ");\nEND_ENTITY;\nENTITY d" + n + " SUBTYPE OF (l" + n + ", r" + n + ");\nEND_ENTITY;\n";
  }
  // d0 is listed before z, so the search climbs the whole lattice before it meets x. Two ways at
  // each of thirty levels give 1073741824 paths, too many for a walk that keeps no record of
  // visited entities.
  compileText(source + "ENTITY top SUBTYPE OF (d0, z);\n  x : REAL;\nEND_ENTITY;\nEND_SCHEMA;\n");
  ASSERT_EQ(g_diagnostics.size(), 1u) << describeDiagnostics(g_diagnostics);
  EXPECT_EQ(g_diagnostics[0].text,
            "The attribute 'x' is inherited from 'z'; a subtype redeclares it only as SELF\\z.x.");
}

}  // namespace
