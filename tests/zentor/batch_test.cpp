// zentor show and zentor compare on the files the scripted sessions use:
// exact output, messages and exit status of the real binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zentor/zentor_run.h"

namespace {

struct BatchCase {
  std::vector<std::string> arguments;
  int status;
  std::string out;
  std::string err;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
  for (const std::string& argument : c.arguments) *os << argument << " ";
}

const char kBrokenError[] =
    "broken.stp:9:29: error: expected ',' or ')' in the parameter list, found '$'\n";

const BatchCase kCases[] = {
    {{"show", "fasteners.stp"},
     0,
     "library Fasteners\n"
     "  supplier (none)\n"
     "  class Bolt (version 1, component_class)\n"
     "    synonym Bolt\n"
     "    class screw (version 1, component_class)\n"
     "      synonym screw\n"
     "      synonym Screw\n",
     ""},
    {{"show", "no_library.stp"}, 1, "", "zentor: no_library.stp holds no parts library.\n"},
    {{"show", "broken.stp"}, 2, "", kBrokenError},
    {{"show", "missing.stp"},
     2,
     "",
     "zentor: Cannot open the file \"missing.stp\": No such file or directory.\n"},
    {{"compare", "pair_a.stp", "catalogue.stp"},
     0,
     "equal Bolt BOLT\n"
     "not-equal Bolt Wood screw\n"
     "not-equal screw BOLT\n"
     "not-equal screw Wood screw\n"
     "synonym-equal screw Screw\n"
     "summary: pairs=4 equal=1 synonym-equal=1\n",
     ""},
    {{"compare", "pair_a.stp", "pair_a.stp"},
     0,
     "equal Bolt Bolt\n"
     "not-equal Bolt screw\n"
     "not-equal screw Bolt\n"
     "equal screw screw\n"
     "summary: pairs=4 equal=2 synonym-equal=0\n",
     ""},
    // A file without a library still has classes to compare.
    {{"compare", "pair_a.stp", "no_library.stp"},
     0,
     "equal Bolt Bolt\n"
     "not-equal screw Bolt\n"
     "summary: pairs=2 equal=1 synonym-equal=0\n",
     ""},
    {{"compare", "pair_a.stp", "broken.stp"}, 2, "", kBrokenError},
    {{"compare", "missing.stp", "pair_a.stp"},
     2,
     "",
     "zentor: Cannot open the file \"missing.stp\": No such file or directory.\n"},
};

class BatchRun : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchRun, PrintsAndExits) {
  const BatchCase& c = GetParam();
  WorkFolder folder;
  for (const char* name :
       {"fasteners.stp", "no_library.stp", "broken.stp", "pair_a.stp", "catalogue.stp"}) {
    folder.copyData(name);
  }
  const RunResult result = folder.run(c.arguments);
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Zentor, BatchRun, testing::ValuesIn(kCases));

TEST(ZentorCommandLine, UsageErrorsAndHelp) {
  WorkFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string firstErrorLine;
  } cases[] = {
      {{"show"}, 2, "zentor: usage: zentor show LIBRARY.stp"},
      {{"show", "a.stp", "b.stp"}, 2, "zentor: usage: zentor show LIBRARY.stp"},
      {{"compare", "a.stp"}, 2, "zentor: usage: zentor compare A.stp B.stp"},
      {{"compare", "-x", "a.stp", "b.stp"}, 2, "zentor: unknown option -x for compare"},
      {{"--frobnicate"}, 2, "zentor: unknown option --frobnicate"},
      {{"--help", "more"}, 2, "zentor: --help takes no arguments"},
  };
  for (const Case& c : cases) {
    const RunResult result = folder.run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments[0];
    ASSERT_FALSE(linesOf(result.err).empty()) << c.arguments[0];
    EXPECT_EQ(linesOf(result.err)[0], c.firstErrorLine);
    EXPECT_EQ(result.out, "");
  }
  const RunResult help = folder.run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* mention : {"zentor show LIBRARY.stp", "zentor compare A.stp B.stp",
                              "zentor --script FILE", "summary: pairs=N equal=N synonym-equal=N"}) {
    EXPECT_NE(help.out.find(mention), std::string::npos) << mention;
  }
}

}  // namespace
