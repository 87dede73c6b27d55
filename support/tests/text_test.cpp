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

TEST(LetterCase, OnlyAsciiLettersChange) {
  // "Maße" in UTF-8 and a Latin-1 capital: bytes past ASCII stay as they are
  // in any locale.
  std::setlocale(LC_ALL, "");
  EXPECT_EQ(lowerCase("Point_3D Ma\xC3\x9F" "E \xC9"), "point_3d ma\xC3\x9F" "e \xC9");
  EXPECT_EQ(upperCase("point_3d ma\xC3\x9F" "e \xE9"), "POINT_3D MA\xC3\x9F" "E \xE9");
  EXPECT_TRUE(equalsIgnoringCase("Class_BSU", "class_bsu"));
  EXPECT_TRUE(equalsIgnoringCase("", ""));
  EXPECT_FALSE(equalsIgnoringCase("class", "classes"));
  EXPECT_FALSE(equalsIgnoringCase("caf\xC9", "caf\xE9"));
  EXPECT_FALSE(equalsIgnoringCase("a[", "A{"));  // '[' and '{' are 32 apart but no letters
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace support
