// Texts, enumeration items and binaries read back after a put exactly as a
// re-read model holds them: texts as UTF-8, items as the schema spells them,
// binaries in the form an exchange file writes.
#include <string>
#include <vector>

#include "runtime/schema/express/express_reader.h"
#include "runtime/tests/library_fixture.h"

namespace contracttest {
namespace {

// The items mix capitals on purpose, so a test can tell the schema's spelling from the one it put.
// Each attribute is OPTIONAL, which lets a sample hold just the one value under test and stay
// unset after a refused put.
constexpr const char* kTextSchema = R"(
SCHEMA text_kinds;
TYPE colour = ENUMERATION OF (Red, green, BLUE); END_TYPE;
TYPE label = STRING; END_TYPE;
TYPE tag = SELECT (label, colour); END_TYPE;
ENTITY sample;
  name : OPTIONAL STRING;
  hue : OPTIONAL colour;
  hues : OPTIONAL SET [0:?] OF colour;
  marker : OPTIONAL tag;
  bits : OPTIONAL BINARY;
END_ENTITY;
END_SCHEMA;
)";

class TextValues : public LibraryTest {
protected:
  // The schema has to be loaded before the model is created, because the model names it. The
  // ASSERT lines stop the setup at the first failure instead of letting the tests run without a
  // model.
  void SetUp() override {
    LibraryTest::SetUp();
    auto problem = rt::loadExpress(rt::currentSession()->schemaSet(), kTextSchema, "text_kinds.exp");
    ASSERT_FALSE(problem) << problem->format();
    m_model = sdaiCreateModelBN(m_repository, "Texts", "text_kinds");
    ASSERT_NE(m_model, 0);
  }
  // The get's result code is dropped on purpose: out starts as null, and if the get leaves it so,
  // the answer is "<unset>". That makes a refused put comparable as ordinary text.
  std::string getText(SdaiInstance i, const char* attr) {
    SdaiString out = nullptr;
    (void)sdaiGetAttrBN(i, attr, sdaiSTRING_POINTER, &out);
    return out ? out : "<unset>";
  }
};

// Each row is checked twice against the same expected text, once straight after the put and once
// on the copy in the re-read model, so a value that changes form only when written and read fails
// here.
TEST_F(TextValues, WhatAGetReturnsIsWhatTheReReadModelHolds) {
  struct Case {
    const char* attribute;
    const char* put;
    SdaiErrorCode answer;
    const char* got;  // after the put and after the re-read
  } cases[] = {
      {"name", "plain", sdaiNO_ERR, "plain"},
      {"name", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA9", sdaiNO_ERR, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA9"},
      {"name", "caf\xE9", sdaiNO_ERR, "caf\xC3\xA9"},                    // Latin-1 é
      {"name", "\xC3\xA9t\xE9", sdaiNO_ERR, "\xC3\xA9t\xC3\xA9"},        // one of each
      {"name", "\xC3", sdaiNO_ERR, "\xC3\x83"},                          // a cut sequence
      {"name", "\xED\xA0\x80", sdaiNO_ERR, "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate's bytes
      {"name", "\xC0\xAF", sdaiNO_ERR, "\xC3\x80\xC2\xAF"},              // an overlong '/'
      {"name", "tab\there 'quoted' \\", sdaiNO_ERR, "tab\there 'quoted' \\"},
      {"marker", "caf\xE9", sdaiNO_ERR, "caf\xC3\xA9"},                  // through a select
      {"hue", "red", sdaiNO_ERR, "Red"},
      {"hue", "Blue", sdaiNO_ERR, "BLUE"},
      {"hue", "purple", sdaiVT_NVLD, "<unset>"},
      {"marker", "GREEN", sdaiNO_ERR, "GREEN"},  // a select takes a text as its label
      {"bits", "0ff", sdaiNO_ERR, "0FF"},
      {"bits", "3", sdaiNO_ERR, "3"},
      {"bits", "4F", sdaiVT_NVLD, "<unset>"},
      {"bits", "0FG", sdaiVT_NVLD, "<unset>"},
      {"bits", "", sdaiVT_NVLD, "<unset>"},
  };
  std::vector<SdaiInstance> samples;
  for (const Case& c : cases) {
    // A new instance for each row keeps a refused put from being hidden by a value that an earlier
    // row left in the same attribute.
    const SdaiInstance s = sdaiCreateInstanceBN(m_model, "sample");
    samples.push_back(s);
    EXPECT_EQ(sdaiPutAttrBN(s, c.attribute, sdaiSTRING, c.put), c.answer) << c.attribute << " " << c.put;
    EXPECT_EQ(getText(s, c.attribute), c.got) << c.attribute << " " << c.put;
  }
  ASSERT_NE(reread(m_model), 0);
  // samples[i] was made from cases[i], so the index alone pairs them; the first loop must push one
  // sample for each row, refused puts included.
  for (std::size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(getText(copyOf(samples[i]), cases[i].attribute), cases[i].got)
        << cases[i].attribute << " " << cases[i].put;
}

// Duplicates in the set are judged by the item, not by its spelling. Adding "RED" after "red"
// still answers sdaiNO_ERR but adds no member, so four adds leave two.
TEST_F(TextValues, ItemsSpelledDifferentlyAreOneMember) {
  const SdaiInstance s = sdaiCreateInstanceBN(m_model, "sample");
  const SdaiAggr hues = sdaiCreateAggrBN(s, "hues");
  for (const char* item : {"red", "RED", "Red", "blue"}) ASSERT_EQ(sdaiAdd(hues, sdaiSTRING, item), sdaiNO_ERR);
  EXPECT_EQ(texts(hues), (std::vector<std::string>{"Red", "BLUE"}));
  EXPECT_EQ(sdaiIsMember(hues, sdaiSTRING, "bLuE"), 1);
  EXPECT_EQ(sdaiPutAggrByIndex(hues, 1, sdaiSTRING, "rED"), sdaiVA_NVLD);
  EXPECT_EQ(sdaiAdd(hues, sdaiSTRING, "mauve"), sdaiVT_NVLD);
  // The refused put and the refused add above must leave the set as it was; the comparison after
  // this re-read would show a changed member or an extra one.
  ASSERT_NE(reread(m_model), 0);
  EXPECT_EQ(texts(getInt(copyOf(s), "hues", sdaiAGGR)), (std::vector<std::string>{"Red", "BLUE"}));
}

}  // namespace
}  // namespace contracttest
