// A file too large for what the session can hold at once is refused with a
// message saying so, leaves nothing behind, and any number of such refusals
// leave room for the next file. A small number limit stands in for 2^27.
#include <gtest/gtest.h>

#include <regex>

#include "runtime/p21/reader.h"
#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;

std::string points(int count) {
  std::string records;
  for (int i = 1; i <= count; ++i) records += "#" + std::to_string(i) + "=POINT('p',(1.,2.));\n";
  return wrapRecords(records);
}

TEST(FullSession, AFileLargerThanTheSessionHoldsIsRefusedAndLeavesRoomForTheNext) {
  Session& session = startSessionIn("values");
  session.limitNumbers(4096);
  const std::string large = points(5000);
  const std::string small = points(100);
  const std::regex kTooLarge(
      "large\\.stp:[0-9]+:[0-9]+: error: the file is too large for one session: it holds as many "
      "(instances|aggregates) as it can at once\n?");
  for (int attempt = 0; attempt < 40; ++attempt) {
    for (const ReadOptions options : {ReadOptions{1, 0}, ReadOptions{4, 200}}) {
      const ReadOutcome refused = readExchangeFile(session, large, "large.stp", options);
      ASSERT_EQ(refused.model, 0);
      EXPECT_TRUE(std::regex_match(refused.error, kTooLarge)) << refused.error << " (attempt " << attempt << ")";
      EXPECT_EQ(session.findModel("large"), 0);
    }
  }
  const ReadOutcome read = readExchangeFile(session, small, "small.stp");
  ASSERT_NE(read.model, 0) << read.error;
  EXPECT_EQ(session.model(read.model)->instances().size(), 100u);
}

}  // namespace
}  // namespace rt::p21
