// Inverses list their referrers in the order the referrers were created,
// whatever the order of the puts, and a model read back from its export
// lists them in the same order.
#include <sstream>
#include <string>
#include <vector>

#include "runtime/tests/library_fixture.h"

namespace contracttest {
namespace {

// Steps on classes (numbered in creation order) and two class_BSUs, A and B:
//   new          a new item_class, the next number
//   sup N A|B    class N's its_superclass and identified_by become that BSU
//   remove N     class N is removed
//   subtype N    class N is replaced by a component_class copy (the next
//                number), and then removed, as a program replaces a type
struct Case {
  const char* what;
  std::vector<const char*> steps;
  std::vector<int> subclassesOfA;  // class numbers, also what definition lists
};

class InverseOrder : public LibraryTest {
protected:
  void run(const std::vector<const char*>& steps) {
    m_bsu[0] = make("class_BSU");
    m_bsu[1] = make("class_BSU");
    for (const char* step : steps) {
      std::istringstream in(step);
      std::string verb, which;
      int n = -1;
      in >> verb >> n >> which;
      const SdaiInstance target = which == "B" ? m_bsu[1] : m_bsu[0];
      if (verb == "new") {
        m_classes.push_back(make("item_class"));
      } else if (verb == "sup") {
        ASSERT_EQ(sdaiPutAttrBN(cls(n), "its_superclass", sdaiINSTANCE, target), sdaiNO_ERR) << step;
        ASSERT_EQ(sdaiPutAttrBN(cls(n), "identified_by", sdaiINSTANCE, target), sdaiNO_ERR) << step;
      } else if (verb == "remove") {
        ASSERT_EQ(sdaipiRemoveInstance(cls(n)), sdaiNO_ERR) << step;
      } else if (verb == "subtype") {
        const SdaiInstance copy = sdaipiAddSubtypeInstanceBN(cls(n), m_model, "component_class");
        ASSERT_NE(copy, 0) << step;
        m_classes.push_back(copy);
        ASSERT_EQ(sdaipiRemoveInstance(cls(n)), sdaiNO_ERR) << step;
      } else {
        FAIL() << "unknown step " << step;
      }
    }
  }
  SdaiInstance cls(int n) { return m_classes.at(static_cast<std::size_t>(n)); }
  std::vector<SdaiInteger> classes(const std::vector<int>& numbers) {
    std::vector<SdaiInteger> out;
    for (int n : numbers) out.push_back(cls(n));
    return out;
  }

  SdaiInstance m_bsu[2] = {0, 0};
  std::vector<SdaiInstance> m_classes;
};

TEST_F(InverseOrder, ReferrersInCreationOrderOnEveryPathAndAfterARead) {
  const Case cases[] = {
      {"puts against creation order", {"new", "new", "new", "sup 2 A", "sup 0 A", "sup 1 A"}, {0, 1, 2}},
      {"a move away and back", {"new", "new", "new", "sup 0 A", "sup 1 A", "sup 2 A", "sup 0 B", "sup 0 A"},
       {0, 1, 2}},
      {"a removal in the middle", {"new", "new", "new", "sup 1 A", "sup 2 A", "sup 0 A", "remove 1"}, {0, 2}},
      {"a class made after the others refers first", {"new", "new", "sup 1 A", "new", "sup 2 A", "sup 0 A"},
       {0, 1, 2}},
      {"subtype replacement goes last", {"new", "new", "new", "sup 2 A", "sup 1 A", "sup 0 A", "subtype 0"},
       {1, 2, 3}},
      {"replacing each in turn", {"new", "new", "sup 1 A", "sup 0 A", "subtype 1", "subtype 0"}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    m_classes.clear();
    run(c.steps);
    const std::vector<SdaiInteger> expected = classes(c.subclassesOfA);
    EXPECT_EQ(members(getInt(m_bsu[0], "subclasses", sdaiAGGR)), expected);
    EXPECT_EQ(members(getInt(m_bsu[0], "definition", sdaiAGGR)), expected);

    ASSERT_NE(reread(m_model), 0);
    const SdaiInstance bsuCopy = copyOf(m_bsu[0]);
    EXPECT_EQ(members(getInt(bsuCopy, "subclasses", sdaiAGGR)), copiesOf(expected));
    EXPECT_EQ(members(getInt(bsuCopy, "definition", sdaiAGGR)), copiesOf(expected));
    // And the copy's own puts follow the same order.
    const SdaiInstance latecomer = copyOf(cls(c.subclassesOfA.front()));
    ASSERT_EQ(sdaiPutAttrBN(latecomer, "its_superclass", sdaiINSTANCE, copyOf(m_bsu[1])), sdaiNO_ERR);
    ASSERT_EQ(sdaiPutAttrBN(latecomer, "its_superclass", sdaiINSTANCE, bsuCopy), sdaiNO_ERR);
    EXPECT_EQ(members(getInt(bsuCopy, "subclasses", sdaiAGGR)), copiesOf(expected));
  }
}

// A schema instance whose models were added newest first: the file still
// holds the instances in creation order, so the inverse order survives.
TEST_F(InverseOrder, ModelsAddedOutOfOrderKeepTheOrder) {
  const SdaiInstance bsu = make("class_BSU");
  const SdaiInstance first = make("item_class");
  const SdaiModel supplier = sdaiCreateModelBN(m_repository, "Supplier", "iso13584_library_schema");
  const SdaiInstance second = sdaiCreateInstanceBN(supplier, "item_class");
  ASSERT_EQ(sdaiPutAttrBN(second, "its_superclass", sdaiINSTANCE, bsu), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(first, "its_superclass", sdaiINSTANCE, bsu), sdaiNO_ERR);
  EXPECT_EQ(members(getInt(bsu, "subclasses", sdaiAGGR)), (std::vector<SdaiInteger>{first, second}));

  const SdaiSchemaInstance si = sdaiCreateSchemaInstanceBN("Both", "iso13584_library_schema", m_repository);
  ASSERT_EQ(sdaiAddModel(si, supplier), sdaiNO_ERR);
  ASSERT_EQ(sdaiAddModel(si, m_model), sdaiNO_ERR);
  const std::string path = scratchFile();
  ASSERT_TRUE(STEPGenXF(path.c_str(), si)) << STEPLastError();
  auto* file = new rt::p21::FileSource;
  ASSERT_TRUE(file->open(path));
  XFImage image(file, nullptr, 0);
  image.SetRepository(m_repository);
  const SdaiModel back = image.ReadXF();
  ASSERT_NE(back, 0) << STEPLastError();
  const auto& copies = rt::currentSession()->model(back)->instances();
  ASSERT_EQ(copies.size(), 3u);  // bsu, first, second
  EXPECT_EQ(members(getInt(copies[0], "subclasses", sdaiAGGR)),
            (std::vector<SdaiInteger>{copies[1], copies[2]}));
}

}  // namespace
}  // namespace contracttest
