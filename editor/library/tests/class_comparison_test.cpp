// The comparison walk over two library files read through the toolkit: the
// order of the pairs, codes without regard to case, and synonyms compared
// only for pairs whose codes differ.
#include "editor/library/class_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/step_toolkit.h"
#include "editor/library/library_file.h"
#include "editor/library/tests/test_file.h"

namespace {

class RecordingReport : public ComparisonReport {
public:
  void codesCompared(SdaiInstance a, SdaiInstance b, bool equal) override {
    lines.push_back(std::string(equal ? "equal " : "not-equal ") + code(a) + " / " + code(b));
  }
  void synonymsEqual(const char* a, const char* b) override {
    lines.push_back(std::string("synonym-equal ") + a + " / " + b);
  }
  static std::string code(SdaiInstance bsu) {
    SdaiString text = nullptr;
    sdaiGetAttrBN(bsu, "code", sdaiSTRING_POINTER, &text);
    return text ? text : "";
  }
  std::vector<std::string> lines;
};

class ClassComparisonTest : public ::testing::Test {
protected:
  void SetUp() override {
    STEPSetWorkPath("");
    m_session = STEPStart();
    ASSERT_NE(m_session, 0);
  }
  SdaiModel read(const std::string& name) {
    const LibraryFileRead got =
        readLibraryFile(m_session, new TestFile(testDataPath(name)), false, nullptr);
    EXPECT_TRUE(got.ok()) << got.error;
    return got.model;
  }
  SdaiSession m_session = 0;
};

TEST_F(ClassComparisonTest, PairsInOrderWithSynonymsOnlyWhereCodesDiffer) {
  struct Case {
    const char* a;
    const char* b;
    std::vector<std::string> lines;
  } cases[] = {
      // Bolt and BOLT are equal, so their synonyms (equal too) are not compared;
      // screw and Wood screw differ and share the synonym screw / Screw.
      {"pair_a.stp", "catalogue.stp",
       {"equal Bolt / BOLT", "not-equal Bolt / Wood screw", "not-equal screw / BOLT",
        "not-equal screw / Wood screw", "synonym-equal screw / Screw"}},
      // A file against itself: every class equals itself only.
      {"pair_a.stp", "pair_a.stp",
       {"equal Bolt / Bolt", "not-equal Bolt / screw", "not-equal screw / Bolt",
        "equal screw / screw"}},
      // A model without classes on either side compares nothing.
      {"pair_a.stp", "no_classes.stp", {}},
      {"no_classes.stp", "pair_a.stp", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    RecordingReport report;
    compareClasses(read(c.a), read(c.b), report);
    EXPECT_EQ(report.lines, c.lines);
  }
}

TEST_F(ClassComparisonTest, EveryClassOfADefinitionAndEverySynonymPairIsVisited) {
  // catalogue's Wood screw carries two synonyms; each is compared with each
  // of fasteners' screw (screw, Screw): screw/Screw matches twice.
  RecordingReport report;
  const SdaiModel a = read("fasteners.stp");
  const SdaiModel b = read("catalogue.stp");
  SdaiInstance screw = 0, woodScrew = 0;
  sdaiGetAggrByIndex(sdaiGetEntityExtentBN(a, "class_BSU"), 1, sdaiINSTANCE, &screw);
  sdaiGetAggrByIndex(sdaiGetEntityExtentBN(b, "class_BSU"), 1, sdaiINSTANCE, &woodScrew);
  CompareDefinitionSynonyms(screw, woodScrew, report);
  EXPECT_EQ(report.lines, (std::vector<std::string>{"synonym-equal screw / Screw",
                                                    "synonym-equal Screw / Screw"}));
}

}  // namespace

namespace {

std::vector<std::string> rowsOf(const ComparisonRows& rows, bool onlyEqual) {
  std::vector<std::string> out;
  for (std::uint64_t i = 0; i < rows.rowCount(onlyEqual); ++i) {
    const ComparisonRows::Row r = rows.row(i, onlyEqual);
    out.push_back(std::string(r.synonym ? "SYN EQUAL " : r.equal ? "EQUAL " : "NOT EQUAL ") + r.a + " / " + r.b);
  }
  return out;
}

// The stepped walk, a row of the first model at a time, keeps what the
// window lists: each pair in order with its equal synonyms below it, the
// equal pairs alone, and the text `zentor compare` prints.
TEST_F(ClassComparisonTest, SteppedWalkListsRowsInOrderAndWritesTheBatchText) {
  ClassComparison comparison(read("pair_a.stp"), read("catalogue.stp"));
  ComparisonRows rows(comparison);
  ASSERT_EQ(comparison.pairCount(), 4u);
  EXPECT_EQ(comparison.pairsLeftInRow(), 2u);
  EXPECT_TRUE(comparison.advance(comparison.pairsLeftInRow(), rows));
  EXPECT_EQ(rowsOf(rows, false), (std::vector<std::string>{"EQUAL Bolt / BOLT", "NOT EQUAL Bolt / Wood screw"}));
  EXPECT_EQ(rows.text(false), "equal Bolt BOLT\nnot-equal Bolt Wood screw\nsummary: pairs=2 equal=1 synonym-equal=0\n");
  EXPECT_TRUE(comparison.advance(1, rows));
  EXPECT_FALSE(comparison.advance(100, rows));
  EXPECT_TRUE(comparison.done());
  EXPECT_EQ(rowsOf(rows, false),
            (std::vector<std::string>{"EQUAL Bolt / BOLT", "NOT EQUAL Bolt / Wood screw", "NOT EQUAL screw / BOLT",
                                      "NOT EQUAL screw / Wood screw", "SYN EQUAL screw / Screw"}));
  EXPECT_EQ(rowsOf(rows, true), (std::vector<std::string>{"EQUAL Bolt / BOLT"}));
  EXPECT_EQ(rows.text(false),
            "equal Bolt BOLT\nnot-equal Bolt Wood screw\nnot-equal screw BOLT\nnot-equal screw Wood screw\n"
            "synonym-equal screw Screw\nsummary: pairs=4 equal=1 synonym-equal=1\n");
  EXPECT_EQ(rows.text(true), "equal Bolt BOLT\nsummary: pairs=4 equal=1 synonym-equal=1\n");
}

// Rows past the end, and a model of 0, list nothing.
TEST_F(ClassComparisonTest, NoModelListsNoRows) {
  ClassComparison comparison(read("pair_a.stp"), 0);
  ComparisonRows rows(comparison);
  EXPECT_EQ(comparison.pairCount(), 0u);
  EXPECT_FALSE(comparison.advance(10, rows));
  EXPECT_EQ(rows.rowCount(false), 0u);
  EXPECT_EQ(rows.row(3, false).a, "");
  EXPECT_EQ(rows.text(false), "summary: pairs=0 equal=0 synonym-equal=0\n");
}

}  // namespace

#include "editor/library/attribute_reads.h"
#include "editor/library/tests/library_fixture.h"

namespace {

class ComparisonRowsOfTwoModels : public NewLibrary {
protected:
  // A class in the current library model with extra synonyms after its name.
  void addClass(const char* name, std::vector<const char*> synonyms) {
    const SdaiInstance bsu = CreateComponentClass(0, name, "1");
    const SdaiAggr names = aggregateAttr(instanceAttr(GetClassOfBsu(bsu), "names"), "synonymous_names");
    for (const char* synonym : synonyms) sdaiAdd(names, sdaiSTRING, synonym);
  }
};

// Equal synonyms stand under their own pair wherever it is in the list.
TEST_F(ComparisonRowsOfTwoModels, SynonymRowsStandUnderTheirPair) {
  const SdaiModel modelA = g_libraryModel;
  addClass("x1", {"s"});
  addClass("x2", {"t"});
  g_libraryModel = sdaiCreateModelBN(libraryRepository(), "PLIBModelB", "iso13584_library_schema");
  g_library = sdaiCreateInstanceBN(g_libraryModel, "library_in_standard_format");
  g_containedClasses = sdaiCreateAggrBN(g_library, "contained_classes");
  addClass("y1", {"s", "t"});
  addClass("y2", {"S"});
  ClassComparison comparison(modelA, g_libraryModel);
  ComparisonRows rows(comparison);
  comparison.advance(comparison.pairCount(), rows);
  EXPECT_EQ(rowsOf(rows, false),
            (std::vector<std::string>{"NOT EQUAL x1 / y1", "SYN EQUAL s / s", "NOT EQUAL x1 / y2", "SYN EQUAL s / S",
                                      "NOT EQUAL x2 / y1", "SYN EQUAL t / t", "NOT EQUAL x2 / y2"}));
  EXPECT_EQ(rows.rowCount(true), 0u);
  EXPECT_EQ(rows.text(false),
            "not-equal x1 y1\nsynonym-equal s s\nnot-equal x1 y2\nsynonym-equal s S\nnot-equal x2 y1\n"
            "synonym-equal t t\nnot-equal x2 y2\nsummary: pairs=4 equal=0 synonym-equal=3\n");
}

}  // namespace
