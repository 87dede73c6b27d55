// Command-line parsing of quarrow: modes, operands and usage errors.
#include "compiler/app/batch_options.h"

#include <gtest/gtest.h>

namespace {

// One row of the parsing table. Rows are filled by position, and the last four fields are all
// strings, so a value put in the wrong column still compiles and shows up only as a failed
// expectation. The arguments start with the first word after the program's name.
struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  QuarrowMode mode;
  std::string source;
  std::string output;
  std::string script;
  std::string errorPart;  // a piece of the usage error, "" when none is expected
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArgumentCase; without it a failure would print the row as raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class ArgumentTest : public testing::TestWithParam<ArgumentCase> {};

// Every row checks all the fields, so a refused command line must also leave the operands empty:
// TwoSources expects source "" although a.exp came before the surplus b.exp.
TEST_P(ArgumentTest, ParsesAsExpected) {
  const ArgumentCase& c = GetParam();
  const QuarrowOptions options = parseQuarrowArguments(c.arguments);
  EXPECT_EQ(options.mode, c.mode);
  EXPECT_EQ(options.source, c.source);
  EXPECT_EQ(options.output, c.output);
  EXPECT_EQ(options.scriptPath, c.script);
  // An empty piece needs its own branch: find("") succeeds at position 0 of any string, so the
  // search below would accept an unexpected error.
  if (c.errorPart.empty()) {
    EXPECT_EQ(options.error, "");
  } else {
    EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
  }
}

// A lone file name gives Window mode with an empty source, since only the compile mode fills that
// field. Where a row expects an error, the piece is matched as a substring, so the rest of the
// message may change freely.
const ArgumentCase kCases[] = {
    {"NoArgumentsOpensTheWindow", {}, QuarrowMode::Window, "", "", "", ""},
    {"ShellFileGoesToTheFramework", {"dictionary.qrw"}, QuarrowMode::Window, "", "", "", ""},
    {"Help", {"--help"}, QuarrowMode::Help, "", "", "", ""},
    {"ShortHelp", {"-h"}, QuarrowMode::Help, "", "", "", ""},
    {"HelpWithExtra", {"--help", "x"}, QuarrowMode::Usage, "", "", "", "no arguments"},
    {"Script", {"--script", "s.txt"}, QuarrowMode::Script, "", "", "s.txt", ""},
    {"ScriptFromStandardInput", {"--script", "-"}, QuarrowMode::Script, "", "", "-", ""},
    {"BackendBeforeScript", {"--backend", "wx", "--script", "s.txt"}, QuarrowMode::Script, "",
     "", "s.txt", ""},
    {"BackendWithoutName", {"--backend"}, QuarrowMode::Usage, "", "", "", "needs a name"},
    {"ScriptWithoutFile", {"--script"}, QuarrowMode::Usage, "", "", "", "needs a script"},
    {"ScriptWithTheShellsFile", {"--script", "a", "b.exp"}, QuarrowMode::Script, "", "", "a", ""},
    {"CompileOnly", {"compile", "a.exp"}, QuarrowMode::Compile, "a.exp", "", "", ""},
    {"CompileWithOutput", {"compile", "a.exp", "-o", "a.stp"}, QuarrowMode::Compile, "a.exp",
     "a.stp", "", ""},
    {"OutputBeforeSource", {"compile", "-o", "a.stp", "a.exp"}, QuarrowMode::Compile, "a.exp",
     "a.stp", "", ""},
    {"LongOutputOption", {"compile", "a.exp", "--output", "b.stp"}, QuarrowMode::Compile,
     "a.exp", "b.stp", "", ""},
    {"CompileWithoutSource", {"compile"}, QuarrowMode::Usage, "", "", "", "needs a source"},
    {"OutputWithoutName", {"compile", "a.exp", "-o"}, QuarrowMode::Usage, "", "", "",
     "-o needs a file name"},
    {"OutputEmptyName", {"compile", "a.exp", "-o", ""}, QuarrowMode::Usage, "", "", "",
     "needs a file name"},
    {"OutputTwice", {"compile", "a.exp", "-o", "x", "-o", "y"}, QuarrowMode::Usage, "", "", "",
     "given twice"},
    {"TwoSources", {"compile", "a.exp", "b.exp"}, QuarrowMode::Usage, "", "", "",
     "not also b.exp"},
    {"UnknownCompileOption", {"compile", "-x", "a.exp"}, QuarrowMode::Usage, "", "", "",
     "unknown option -x"},
    {"UnknownLongOption", {"--verbose"}, QuarrowMode::Usage, "", "", "", "unknown option"},
};

INSTANTIATE_TEST_SUITE_P(QuarrowArguments, ArgumentTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ArgumentCase>& info) {
                           // The row's name ends the test's name, as in
                           // QuarrowArguments/ArgumentTest.ParsesAsExpected/TwoSources. GoogleTest
                           // requires these names to be unique and made of letters, digits and
                           // underscores.
                           return std::string(info.param.name);
                         });

// The diagram fields have no column in ArgumentCase, so they are checked here, first all set
// together, then in refused combinations.
TEST(QuarrowArguments, DiagramOptions) {
  const QuarrowOptions drawn = parseQuarrowArguments(
      {"compile", "a.exp", "--diagram", "a.svg", "--diagram-attributes", "--root", "shape"});
  EXPECT_EQ(drawn.mode, QuarrowMode::Compile);
  EXPECT_EQ(drawn.diagram, "a.svg");
  EXPECT_TRUE(drawn.diagramAttributes);
  EXPECT_EQ(drawn.diagramRoot, "shape");
  const struct {
    std::vector<std::string> arguments;
    const char* errorPart;
  } refused[] = {
      {{"compile", "a.exp", "--diagram"}, "--diagram needs a file name"},
      {{"compile", "a.exp", "--root", "x"}, "--root goes with --diagram FILE"},
      {{"compile", "a.exp", "--diagram-attributes"}, "--diagram-attributes goes with --diagram FILE"},
      {{"compile", "a.exp", "--diagram", "a.svg", "--diagram", "b.svg"}, "is given twice"},
  };
  for (const auto& c : refused) {
    const QuarrowOptions options = parseQuarrowArguments(c.arguments);
    // These rows have no names, so the expected piece is printed to tell which one failed.
    EXPECT_EQ(options.mode, QuarrowMode::Usage) << c.errorPart;
    EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
  }
}

TEST(QuarrowHelp, NamesEveryMode) {
  const std::string help = quarrowHelpText();
  // Each piece must occur in the help verbatim, so even a changed space or a line break inside one
  // fails the test.
  for (const char* part : {"quarrow compile SOURCE.exp [-o|--output OUT.stp]", "quarrow --script FILE",
                           "quarrow --help", "summary: entities=N"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

}  // namespace
