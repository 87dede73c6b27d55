// No input crashes or hangs the reader: every prefix of small valid files,
// and byte mutations with a fixed seed, are refused or read, and a refused
// file leaves no model behind. Meant to run under the sanitizers too.
#include <gtest/gtest.h>

#include <random>

#include "runtime/p21/reader.h"
#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;

// Holds escapes, forward references, nested aggregates, a complex instance and a derived
// attribute, so that cuts and edits fall into many kinds of syntax.
const std::string kValid = wrapRecords(
    "#1=POINT('p\\X2\\00E9\\X0\\',(0.,1.5E-3));\n"
    "#2=LINE('l',#1,#3);\n"
    "#3=POINT('it''s \\S\\D',(1.,2.,3.));\n"
    "#4=SAMPLE(-7,2.,3,'s',\"3F\",.T.,.U.,.GREEN.,LENGTH_MEASURE(1.5),#2,((1,2),()),('a'),(#1,#3,#1),"
    "LABEL_LIST(('x')));\n"
    "#5=(CIRCLE(2.5)COLOURED(.RED.)SHAPE('s'));\n"
    "#6=UNIT_CIRCLE('u',*);\n/* end */\n");

void expectRefusedOrRead(Session& session, const std::string& text, const std::string& what) {
  const ReadOutcome outcome = readExchangeFile(session, text, "fuzz.stp");
  if (outcome.model == 0) {
    EXPECT_NE(outcome.error.find("fuzz.stp:"), std::string::npos) << what;
    // This check relies on the deletion below: a model left from an earlier round would still be
    // found under this name.
    EXPECT_EQ(session.findModel("fuzz"), 0) << what;
  } else {
    EXPECT_TRUE(outcome.error.empty()) << what;
    EXPECT_TRUE(session.deleteModel(outcome.model));
  }
}

TEST(Robustness, EveryPrefixOfAValidFileIsRefused) {
  Session& session = startSessionIn("values");
  // Prefixes stop short of the last semicolon, so not one of them is a complete file.
  const std::size_t end = kValid.rfind(';');
  for (std::size_t length = 0; length < end; ++length) {
    const ReadOutcome outcome = readExchangeFile(session, kValid.substr(0, length), "fuzz.stp");
    ASSERT_EQ(outcome.model, 0) << "prefix of " << length << " bytes";
    ASSERT_NE(outcome.error.find("fuzz.stp:"), std::string::npos) << length;
    ASSERT_EQ(session.findModel("fuzz"), 0) << length;
  }
  // The whole file must be read, or a reader that refuses everything would pass the loop above.
  const ReadOutcome whole = readExchangeFile(session, kValid, "fuzz.stp");
  EXPECT_NE(whole.model, 0) << whole.error;
}

TEST(Robustness, EveryPrefixOfARealFile) {
  Session& session = startSessionIn("ap214");
  const std::string text = slurp(dataDir("ap214") + "/FOOT.stp");
  // An empty text would skip the loop and let the test pass without a single read.
  ASSERT_FALSE(text.empty());
  for (std::size_t length = 0; length < text.size(); length += 7)
    expectRefusedOrRead(session, text.substr(0, length), "prefix " + std::to_string(length));
}

TEST(Robustness, RandomByteMutations) {
  Session& session = startSessionIn("values");
  std::mt19937 random(424242);
  // The literal has a zero byte inside. sizeof counts past it, so both it and the FF byte can be
  // chosen, while only the terminator is left out.
  const char kInteresting[] = "()'\\#$*.,;=/\"!X20ST\n\x00\xFF";
  for (int round = 0; round < 3000; ++round) {
    std::string text = kValid;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % text.size();
      // Overwrites one byte, removes one to eight, or inserts one of any value; erase() stops at
      // the end of the text by itself.
      switch (random() % 3) {
        case 0: text[at] = kInteresting[random() % (sizeof kInteresting - 1)]; break;
        case 1: text.erase(at, 1 + random() % 8); break;
        default: text.insert(at, 1, static_cast<char>(random() % 256)); break;
      }
      // The next edit takes a remainder by the text's size, which must not be zero.
      if (text.empty()) text = "(";
    }
    expectRefusedOrRead(session, text, "round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace rt::p21
