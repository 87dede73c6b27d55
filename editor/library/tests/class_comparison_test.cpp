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
