// The library walks (the class tree's, `zentor show`'s outline and the class
// comparison) over libraries larger than a session's numbers once allowed:
// the session holds at most 2^14 - 1 objects of a kind at once, and each
// walk makes more iterators than that in all. Each walk lists every class;
// a class under several superclasses is listed at each but expanded once;
// rings of superclasses no top reaches are shown, cut, with the message.
// With no room left, a walk and a read say that the library is too large.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/library/attribute_reads.h"
#include "editor/library/class_comparison.h"
#include "editor/library/class_records.h"
#include "editor/library/class_tree.h"
#include "editor/library/library_file.h"
#include "editor/library/library_outline.h"
#include "editor/library/library_state.h"
#include "editor/library/tests/library_fixture.h"
#include "editor/library/tests/test_file.h"
#include "runtime/store/store.h"

namespace {

constexpr std::size_t kNumbers = std::size_t(1) << 14;
constexpr int kClasses = 3000;

std::string codeOf(SdaiInstance bsu) { return stringAttr(bsu, "code"); }

// A component class of an existing class_BSU (a second class of it).
SdaiInstance addClassOf(SdaiInstance bsu, SdaiInstance superclassBsu) {
  const SdaiInstance cls = sdaiCreateInstanceBN(g_libraryModel, "component_class");
  sdaiPutAttrBN(cls, "identified_by", sdaiINSTANCE, bsu);
  if (superclassBsu != 0) sdaiPutAttrBN(cls, "its_superclass", sdaiINSTANCE, superclassBsu);
  return cls;
}

struct Shape {
  const char* name;
  std::function<void()> build;
  std::size_t entries;     // class lines of the outline: every place a class stands
  std::size_t classes;     // distinct class_BSUs among them
  const char* cut;         // code of the class the walk cut, "" for none
};

std::vector<Shape> shapes() {
  return {
      {"levels of ten",
       [] {
         std::vector<SdaiInstance> bsus;
         for (int i = 0; i < kClasses; ++i)
           bsus.push_back(CreateComponentClass(i < 10 ? 0 : bsus[(i - 10) / 10], "C" + std::to_string(i), "1"));
       },
       kClasses, kClasses, ""},
      {"flat",
       [] {
         for (int i = 0; i < kClasses; ++i) CreateComponentClass(0, "C" + std::to_string(i), "1");
       },
       kClasses, kClasses, ""},
      {"one chain",
       [] {
         SdaiInstance above = 0;
         for (int i = 0; i < kClasses; ++i) above = CreateComponentClass(above, "C" + std::to_string(i), "1");
       },
       kClasses, kClasses, ""},
      // 2^26 paths from the top: each branch is expanded at its first place.
      {"26 levels of two classes per class_BSU",
       [] {
         SdaiInstance above = 0;
         for (int level = 0; level < 26; ++level) {
           const SdaiInstance bsu = CreateComponentClass(above, "L" + std::to_string(level), "1");
           addClassOf(bsu, above);
           above = bsu;
         }
       },
       2 * 26, 26, ""},
      {"a ring no top reaches and a class its own superclass",
       [] {
         CreateComponentClass(0, "Top", "1");
         const SdaiInstance r1 = CreateComponentClass(0, "R1", "1");
         const SdaiInstance r2 = CreateComponentClass(r1, "R2", "1");
         const SdaiInstance r3 = CreateComponentClass(r2, "R3", "1");
         sdaiPutAttrBN(GetClassOfBsu(r1), "its_superclass", sdaiINSTANCE, r3);
         const SdaiInstance self = CreateComponentClass(0, "Self", "1");
         sdaiPutAttrBN(GetClassOfBsu(self), "its_superclass", sdaiINSTANCE, self);
         // Below a missing superclass, and in no ring: not shown.
         const SdaiInstance gone = CreateComponentClass(0, "Gone", "1");
         CreateComponentClass(gone, "Orphan", "1");
         sdaipiRemoveInstance(GetClassOfBsu(gone));
       },
       5, 5, "R1"},
  };
}

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class ClassWalks : public NewLibrary, public testing::WithParamInterface<Shape> {};

std::vector<std::string> outlineClassLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(' ') != std::string::npos && line.compare(line.find_first_not_of(' '), 6, "class ") == 0)
      lines.push_back(line);
  return lines;
}

TEST_P(ClassWalks, ListEveryClassOnceExpanded) {
  rt::currentSession()->limitNumbers(kNumbers);
  GetParam().build();
  std::set<std::string> codes;  // of the classes shown
  for (const SdaiInstance bsu : instanceMembers(g_containedClasses))
    if (codeOf(bsu) != "Gone" && codeOf(bsu) != "Orphan") codes.insert(codeOf(bsu));

  // The tree's walk: every class_BSU expanded once, entered at each place.
  ClassTreeWalk walk(g_containedClasses);
  std::map<SdaiInstance, int> expanded;
  std::size_t entries = 0;
  walk.forEachTop([&](SdaiInstance top) {
    walk.walkBranch(
        top,
        [&](SdaiInstance bsu, int, bool isExpanded) {
          ++entries;
          if (isExpanded) ++expanded[bsu];
        },
        [](int, std::size_t) {});
  });
  EXPECT_EQ(entries, GetParam().entries);
  EXPECT_EQ(expanded.size(), GetParam().classes);
  std::set<std::string> walked;
  for (const auto& [bsu, times] : expanded) {
    EXPECT_EQ(times, 1) << codeOf(bsu);
    walked.insert(codeOf(bsu));
  }
  EXPECT_EQ(walked, codes);
  EXPECT_EQ(walk.cycleCut() ? codeOf(walk.cycleCut()) : "", GetParam().cut);

  // `zentor show`'s outline: a line per place, none saying "no class".
  const LibraryOutline outline = outlineLibrary(g_library);
  const std::vector<std::string> lines = outlineClassLines(outline.text);
  EXPECT_EQ(lines.size(), GetParam().entries);
  std::set<std::string> shown;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("no class"), std::string::npos) << line;
    const std::size_t code = line.find("class ") + 6;
    if (line.find("(shown above)") == std::string::npos) shown.insert(line.substr(code, line.find(' ', code) - code));
  }
  EXPECT_EQ(shown, codes);
  EXPECT_EQ(outline.cycleCut ? codeOf(outline.cycleCut) : "", GetParam().cut);

  // The comparison with a library of ten classes: ten pairs per class_BSU.
  const SdaiModel big = g_libraryModel;
  const SdaiAggr bigClasses = g_containedClasses;
  g_libraryModel = sdaiCreateModelBN(libraryRepository(), "Ten", "iso13584_library_schema");
  g_containedClasses = sdaiCreateAggrBN(sdaiCreateInstanceBN(g_libraryModel, "library_in_standard_format"),
                                        "contained_classes");
  for (int i = 0; i < 10; ++i) CreateComponentClass(0, "T" + std::to_string(i), "1");
  struct Counting : ComparisonReport {
    void codesCompared(SdaiInstance a, SdaiInstance, bool) override { ++pairs[a]; }
    void synonymsEqual(const char*, const char*) override {}
    std::map<SdaiInstance, int> pairs;
  } report;
  compareClasses(big, g_libraryModel, report);
  EXPECT_EQ(report.pairs.size(), instanceMembers(bigClasses).size());
  for (const auto& [bsu, pairs] : report.pairs) EXPECT_EQ(pairs, 10) << codeOf(bsu);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClassWalks, testing::ValuesIn(shapes()),
                         [](const testing::TestParamInfo<Shape>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace

namespace {

// A walk that needs an aggregate the session has no room for stops with
// SessionFull, never reading "no class"; room again, it lists every class.
TEST_F(NewLibrary, AWalkWithNoRoomLeftSaysTheLibraryIsTooLarge) {
  for (const char* name : {"A", "B", "C"}) CreateComponentClass(0, name, "1");
  rt::currentSession()->limitNumbers(std::size_t(1) << 12);
  std::vector<SdaiNPL> filling;
  for (SdaiNPL list; (list = sdaiCreateNPL()) != 0;) filling.push_back(list);
  EXPECT_THROW(outlineLibrary(g_library), SessionFull);
  EXPECT_EQ(libraryTooLargeText(g_containedClasses), "The library is too large for one session: 3 classes.");
  for (const SdaiNPL list : filling) sdaiDeleteNPL(list);
  EXPECT_EQ(outlineClassLines(outlineLibrary(g_library).text).size(), 3u);
}

TEST(LibraryTooLarge, AFileLargerThanTheSessionHoldsIsRefusedAsTooLarge) {
  STEPSetWorkPath("");
  const SdaiSession session = STEPStart();
  ASSERT_NE(session, 0);
  rt::currentSession()->limitNumbers(16);  // the file holds 25 instances
  const LibraryFileRead read =
      readLibraryFile(session, new TestFile(testDataPath("shapes.stp")), true, nullptr);
  EXPECT_EQ(read.failure, LibraryFileFailure::TooLarge);
  EXPECT_EQ(read.model, 0);
  EXPECT_NE(read.error.find("shapes.stp:"), std::string::npos) << read.error;
  EXPECT_NE(read.error.find("the file is too large for one session"), std::string::npos) << read.error;
}

}  // namespace
