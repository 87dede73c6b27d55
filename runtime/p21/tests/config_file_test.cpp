// Configuration files: settings, comments, and every bad line reported with
// its line and column.
#include <gtest/gtest.h>

#include <string>

#include "runtime/p21/config_file.h"

namespace rt::p21 {
namespace {

// Checks how parseConfig turns text into settings and problems, each with the line it came from,
// and how joinPath puts a directory before a file name. Bad lines do not stop the parse, so a test
// can compare both lists from one call. Line numbers count every line, blank and comment lines
// too, whichever line end is used.
TEST(ConfigFile, ReadsSchemasAndSkipsComments) {
  const ConfigFile config = parseConfig(
      "# schemas for the automotive files\n"
      "\n"
      "schema = AP214E3_2010.exp\r\n"
      "  schema=more/other schema.exp  \n"
      "   # indented comment\n");
  ASSERT_TRUE(config.problems.empty());
  ASSERT_EQ(config.settings.size(), 2u);
  EXPECT_EQ(config.settings[0].value, "AP214E3_2010.exp");
  // The comment and the blank line before it are counted, hence 3.
  EXPECT_EQ(config.settings[0].line, 3u);
  EXPECT_EQ(config.settings[1].value, "more/other schema.exp");
  EXPECT_EQ(config.settings[1].line, 4u);
}

TEST(ConfigFile, ReportsEveryBadLineAndKeepsTheGoodOnes) {
  const ConfigFile config = parseConfig(
      "schema = a.exp\n"
      "  repository = x\n"
      "just words\n"
      "schema =   \n" +
      std::string(100, 'k') + " = x\n"
      "schema = b.exp");
  struct {
    std::size_t line, column;
    std::string message;
  } expected[] = {{2, 3, "unknown key 'repository' (known: schema)"},
                  {3, 1, "expected 'key = value'"},
                  {4, 9, "'schema' needs a file name"},
                  {5, 1, "unknown key '" + std::string(80, 'k') + "...' (known: schema)"}};
  ASSERT_EQ(config.problems.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(config.problems[i].line, expected[i].line) << i;
    EXPECT_EQ(config.problems[i].column, expected[i].column) << i;
    EXPECT_EQ(config.problems[i].message, expected[i].message) << i;
  }
  ASSERT_EQ(config.settings.size(), 2u);
  // The last line has no line end and still counts.
  EXPECT_EQ(config.settings[1].value, "b.exp");
}

// A carriage return alone ends a line too: a file written with CR line ends
// names each of its schemas, and a bad line is reported on its own line.
TEST(ConfigFile, CarriageReturnsEndLines) {
  const ConfigFile config = parseConfig("schema = a.exp\rjust words\r\r schema = b.exp\r\nschema=c.exp\r");
  ASSERT_EQ(config.problems.size(), 1u);
  EXPECT_EQ(config.problems[0].line, 2u);
  EXPECT_EQ(config.problems[0].column, 1u);
  struct {
    const char* value;
    std::size_t line;
  } expected[] = {{"a.exp", 1}, {"b.exp", 4}, {"c.exp", 5}};
  ASSERT_EQ(config.settings.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(config.settings[i].value, expected[i].value) << i;
    EXPECT_EQ(config.settings[i].line, expected[i].line) << i;
  }
}

TEST(ConfigFile, JoinPath) {
  EXPECT_EQ(joinPath("/w/", "a.exp"), "/w/a.exp");
  EXPECT_EQ(joinPath("/w", "a.exp"), "/w/a.exp");
  // An absolute name ignores the directory.
  EXPECT_EQ(joinPath("/w", "/abs/a.exp"), "/abs/a.exp");
  EXPECT_EQ(joinPath("", "a.exp"), "a.exp");
}

}  // namespace
}  // namespace rt::p21
