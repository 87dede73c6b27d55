// Two ways a model could hold what its export cannot give back: a gap that
// a removed instance leaves in an array whose members are not OPTIONAL, and
// a value put into an attribute that a subtype redeclares as DERIVE.
#include "runtime/schema/express/express_reader.h"
#include "runtime/tests/library_fixture.h"

namespace contracttest {
namespace {

constexpr const char* kShapeSchema = R"(
SCHEMA shape_kinds;
ENTITY point;
  x : OPTIONAL REAL;
END_ENTITY;
ENTITY polygon;
  corners : OPTIONAL ARRAY [1:3] OF point;
END_ENTITY;
ENTITY measured;
  size : OPTIONAL REAL;
END_ENTITY;
ENTITY unit_square SUBTYPE OF (measured);
DERIVE
  SELF\measured.size : REAL := 1.0;
END_ENTITY;
END_SCHEMA;
)";

class GapsAndDerived : public LibraryTest {
protected:
  void SetUp() override {
    LibraryTest::SetUp();
    auto problem = rt::loadExpress(rt::currentSession()->schemaSet(), kShapeSchema, "shape_kinds.exp");
    ASSERT_FALSE(problem) << problem->format();
    m_model = sdaiCreateModelBN(m_repository, "Shapes", "shape_kinds");
    ASSERT_NE(m_model, 0);
  }
};

TEST_F(GapsAndDerived, AGapARemovalLeavesInAnArrayReadsBack) {
  const SdaiInstance shape = make("polygon");
  const SdaiAggr a = sdaiCreateAggrBN(shape, "corners");
  std::vector<SdaiInstance> points;
  for (int i = 0; i < 3; ++i) {
    points.push_back(make("point"));
    ASSERT_EQ(sdaiAppend(a, sdaiINSTANCE, points.back()), sdaiNO_ERR);
  }
  ASSERT_EQ(sdaipiRemoveInstance(points[1]), sdaiNO_ERR);
  EXPECT_EQ(members(a), (std::vector<SdaiInteger>{points[0], 0, points[2]}));
  // A copy as a subtype instance keeps the gap in place.
  const SdaiInstance copy = sdaipiAddSubtypeInstanceBN(shape, m_model, "polygon");
  ASSERT_NE(copy, 0);
  EXPECT_EQ(members(getInt(copy, "corners", sdaiAGGR)), (std::vector<SdaiInteger>{points[0], 0, points[2]}));

  ASSERT_NE(reread(m_model), 0);
  EXPECT_EQ(members(getInt(copyOf(shape), "corners", sdaiAGGR)),
            (std::vector<SdaiInteger>{copyOf(points[0]), 0, copyOf(points[2])}));
}

TEST_F(GapsAndDerived, AnAttributeASubtypeDerivesTakesNoValue) {
  const SdaiInstance plain = make("measured");
  const SdaiInstance square = make("unit_square");
  EXPECT_EQ(sdaiPutAttrBN(plain, "size", sdaiINTEGER, 2), sdaiNO_ERR);
  EXPECT_EQ(sdaiPutAttrBN(square, "size", sdaiINTEGER, 2), sdaiAT_NDEF);
  EXPECT_EQ(sdaiTestAttrBN(square, "size"), 0);
  // The value could not be carried to a unit_square, so none is made.
  EXPECT_EQ(sdaipiAddSubtypeInstanceBN(plain, m_model, "unit_square"), 0);
  const SdaiInstance unmeasured = make("measured");
  EXPECT_NE(sdaipiAddSubtypeInstanceBN(unmeasured, m_model, "unit_square"), 0);

  ASSERT_NE(reread(m_model), 0);
  EXPECT_EQ(sdaiTestAttrBN(copyOf(plain), "size"), 1);
  EXPECT_EQ(sdaiTestAttrBN(copyOf(square), "size"), 0);
}

}  // namespace
}  // namespace contracttest
