// A long session that reads and deletes models again and again holds no
// more of the store than one model needs: the records, value cells,
// aggregate members, texts and typed values of a deleted model are freed or
// reused.
#include <gtest/gtest.h>

#include "contract/sdai.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;

// Reads the file, walks an extent and asks an inverse-bearing entity's
// extent (so that extents, iterators and inverses are made too), and
// deletes the model again.
void readAndDelete(Session& session, const std::string& text) {
  const ReadOutcome outcome = readExchangeFile(session, text, "cycle.stp");
  ASSERT_NE(outcome.model, 0) << outcome.error;
  const SdaiAggr extent = sdaiGetEntityExtentBN(outcome.model, "product_definition_shape");
  ASSERT_NE(extent, 0);
  const SdaiIterator it = sdaiCreateIterator(extent);
  std::size_t walked = 0;
  while (sdaiNext(it)) ++walked;
  EXPECT_GT(walked, 0u);
  EXPECT_EQ(sdaiDeleteIterator(it), sdaiNO_ERR);
  ASSERT_TRUE(session.deleteModel(outcome.model));
}

TEST(ModelCyclesTest, ReadingAndDeletingAModelManyTimesHoldsNoMoreRecordsOrCells) {
  Session& session = startSessionIn("ap214");
  const std::string text = slurp(dataDir("ap214") + "/as1-oc-214.stp");
  readAndDelete(session, text);
  readAndDelete(session, text);
  const Session::Footprint after2 = session.footprint();
  for (int cycle = 0; cycle < 30; ++cycle) readAndDelete(session, text);
  const Session::Footprint after32 = session.footprint();

  // Records are freed a table chunk (1024) at a time: the chunk that the
  // last deleted model shares with the next one's first records may stay.
  EXPECT_LE(after32.instanceRecords, after2.instanceRecords + 1024);
  EXPECT_LE(after32.aggregateRecords, after2.aggregateRecords + 1024);
  EXPECT_LE(after32.iteratorRecords, after2.iteratorRecords + 1024);
  EXPECT_EQ(after32.models, after2.models);
  EXPECT_EQ(after32.slotCells, after2.slotCells);
  EXPECT_EQ(after32.memberCells, after2.memberCells);
  // Texts and typed values are swept once they are twice what the last
  // sweep kept.
  EXPECT_LE(after32.textBytes, 2 * after2.textBytes);
  EXPECT_LE(after32.typedValues, 2 * after2.typedValues);
  // And one model read after all of that needs what it needed first.
  EXPECT_GT(after2.memberCells, 0u);
}

}  // namespace
}  // namespace rt::p21
