// The resources we draw ourselves: sizes, palettes and what each picture
// holds, read from the XPM data the programs compile in.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/res/quarrow_icon.xpm"
#include "editor/res/class_tree.xpm"
#include "editor/res/zentor_icon.xpm"

namespace {

// Reads compiled-in XPM arrays into a size, a palette and rows of symbols, and checks them as
// plain text with no display needed. parse builds a Picture, expectWellFormed checks row lengths
// and palette entries, and the tests then look up single pixels through at. That order matters: at
// does not check its row and column, and it throws for a symbol the palette lacks.
struct Picture {
  int width = 0, height = 0, colours = 0;
  std::map<char, std::string> palette;  // symbol -> "#RRGGBB" or "None"
  std::vector<std::string> rows;
  std::string at(int x, int y) const { return palette.at(rows[y][x]); }
};

Picture parse(const char* const* xpm) {
  Picture p;
  int perPixel = 0;
  std::istringstream(xpm[0]) >> p.width >> p.height >> p.colours >> perPixel;
  EXPECT_EQ(perPixel, 1);
  // The symbol is the first character, even if it is a space, and the colour is whatever follows
  // the last space, so "None" and "#FFFFFF" are read alike. With 16 colours the palette is entries
  // 1 to 16 and the pixel rows start at entry 17.
  for (int i = 1; i <= p.colours; ++i) {
    std::string line = xpm[i];
    p.palette[line[0]] = line.substr(line.rfind(' ') + 1);
  }
  for (int y = 0; y < p.height; ++y) p.rows.push_back(xpm[1 + p.colours + y]);
  return p;
}

// Must return void, since the ASSERT macros leave a function by a plain return.
void expectWellFormed(const Picture& p, const char* name) {
  ASSERT_EQ(static_cast<int>(p.rows.size()), p.height) << name;
  for (const std::string& row : p.rows) {
    ASSERT_EQ(static_cast<int>(row.size()), p.width) << name;
    for (char c : row) ASSERT_TRUE(p.palette.count(c)) << name << ": pixel '" << c << "' has no colour";
  }
}

// The 23-pixel cell of image n, as text.
std::string cell(const Picture& p, int n) {
  std::string s;
  for (int y = 0; y < p.height; ++y) s += p.rows[y].substr(n * 23, 23);
  return s;
}

TEST(DrawnResources, ClassTreeStripHasFourImagesOnWhiteIn16Colours) {
  Picture strip = parse(class_tree_xpm);
  EXPECT_EQ(strip.width, 92);
  EXPECT_EQ(strip.height, 21);
  EXPECT_EQ(strip.colours, 16);
  expectWellFormed(strip, "class tree strip");
  // Two symbols sharing one colour would leave fewer than 16 entries here.
  std::set<std::string> distinct;
  for (const auto& [symbol, colour] : strip.palette) distinct.insert(colour);
  EXPECT_EQ(distinct.size(), 16u) << "16 different colours";
  std::set<std::string> cells;
  for (int n = 0; n < 4; ++n) {
    // Image 3, for example, covers columns 69 to 91, the last of the strip's 92.
    int left = n * 23, right = left + 22;
    for (auto [x, y] : {std::pair{left, 0}, {right, 0}, {left, 20}, {right, 20}})
      EXPECT_EQ(strip.at(x, y), "#FFFFFF") << "image " << n << " corner " << x << "," << y;
    int drawn = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = left; x <= right; ++x) drawn += strip.at(x, y) != "#FFFFFF";
    EXPECT_GT(drawn, 40) << "image " << n << " shows something";
    // Identical images collapse into one entry, so a copied picture lowers the final count.
    cells.insert(cell(strip, n));
  }
  EXPECT_EQ(cells.size(), 4u) << "four different images";
}

TEST(DrawnResources, ProgramIconsAre32By32AndDistinct) {
  Picture quarrow = parse(quarrow_icon_xpm);
  Picture zentor = parse(zentor_icon_xpm);
  for (const auto& [icon, name] : {std::pair{&quarrow, "Quarrow"}, {&zentor, "Zentor"}}) {
    EXPECT_EQ(icon->width, 32) << name;
    EXPECT_EQ(icon->height, 32) << name;
    expectWellFormed(*icon, name);
    EXPECT_EQ(icon->at(0, 0), "None") << name << ": rounded, transparent corner";
    EXPECT_NE(icon->at(16, 16), "None") << name << ": opaque middle";
  }
  EXPECT_NE(quarrow.rows, zentor.rows);
}

}  // namespace
