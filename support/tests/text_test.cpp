#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/text.h"

namespace support {
namespace {

TEST(Quoted, CutsLongNamesAtEightyCharacters) {
  EXPECT_EQ(support::quoted(""), "''");
  EXPECT_EQ(support::quoted("point"), "'point'");
  const std::string eighty(80, 'n');
  EXPECT_EQ(support::quoted(eighty), "'" + eighty + "'");
  EXPECT_EQ(support::quoted(eighty + "xyz"), "'" + eighty + "...'");
}

// Bytes past ASCII (UTF-8 sequences, Latin-1 letters) stay as they are in
// any locale.
TEST(LetterCase, OnlyAsciiLettersFold) {
  std::setlocale(LC_ALL, "");
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Bolt", "BOLT", true},    {"bolt", "bolt", true},   {"Bolt", "Bolts", false},
      {"", "", true},            {"", "x", false},         {"M8-x", "m8-X", true},
      {"Class_BSU", "class_bsu", true},
      {"\xC4", "\xE4", false},  // Latin-1 A and a with diaeresis stay apart
      {"[", "{", false},         // the bytes beside the letters do not fold
  };
  for (const Case& c : cases) EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_EQ(lowerCase("Point_3D Ma\xC3\x9F" "E \xC9"), "point_3d ma\xC3\x9F" "e \xC9");
  EXPECT_EQ(upperCase("point_3d ma\xC3\x9F" "e \xE9 [@`{"), "POINT_3D MA\xC3\x9F" "E \xE9 [@`{");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace support
