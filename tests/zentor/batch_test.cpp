// zentor show and zentor compare on the files the scripted sessions use:
// exact output, messages and exit status of the real binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/zentor/zentor_run.h"

namespace {

// One command line and all that it must produce. Both output texts are compared whole, so an empty
// err also requires that nothing was reported.
struct BatchCase {
  std::vector<std::string> arguments;
  int status;
  std::string out;
  std::string err;
};

// Google Test finds this through the argument's type and uses it to show the case in its messages;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const BatchCase& c, std::ostream* os) {
  for (const std::string& argument : c.arguments) *os << argument << " ";
}

// Shared by the show and compare rows, which must report a syntax error in the same words and at
// the same line and column.
const char kBrokenError[] =
    "broken.stp:9:29: error: expected ',' or ')' in the parameter list, found '$'\n";

const char kLatin1Warning[] =
    "latin1_fasteners.stp:14:52: warning: byte 0xE4 is not UTF-8 (a sequence cut short) and is read as ISO 8859-1\n";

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
    // Top is also a subclass of its own subclass Middle: below Middle the walk
    // does not enter Top again, Top's other subclass Beside follows, and the
    // cut is reported.
    {{"show", "cycle.stp"},
     0,
     "library Loop\n"
     "  supplier (none)\n"
     "  class Top (version 1, component_class)\n"
     "    class Middle (version 1, component_class)\n"
     "    class Beside (version 1, component_class)\n",
     "zentor: the superclasses in cycle.stp run in a cycle: the class Top is not shown again below itself.\n"},
    // A ring of superclasses that no top class reaches, and a class that is
    // its own superclass: each shown at the top, cut where it would come
    // again, the first cut reported.
    {{"show", "rings.stp"},
     0,
     "library Rings\n"
     "  supplier (none)\n"
     "  class Top (version 1, component_class)\n"
     "  class R1 (version 1, component_class)\n"
     "    class R2 (version 1, component_class)\n"
     "      class R3 (version 1, component_class)\n"
     "  class Self (version 1, component_class)\n",
     "zentor: the superclasses in rings.stp run in a cycle: the class R1 is not shown again below itself.\n"},
    // A class_BSU whose two classes stand under two superclasses: listed
    // under each, its branch expanded at the first place only.
    {{"show", "two_places.stp"},
     0,
     "library Two places\n"
     "  supplier (none)\n"
     "  class A (version 1, component_class)\n"
     "    class Shared (version 1, component_class)\n"
     "      class Leaf (version 1, component_class)\n"
     "  class B (version 1, component_class)\n"
     "    class Shared (version 1, component_class) (shown above)\n",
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
    // Text that is not UTF-8 is read as ISO 8859-1, with the warning
    // sdai-tool read gives.
    {{"show", "latin1_fasteners.stp"},
     0,
     "library Fasteners\n"
     "  supplier (none)\n"
     "  class Bolt (version 1, component_class)\n"
     "    synonym Bolt\n"
     "    synonym Schraube mit Mutter \xc3\xa4\n"
     "    class screw (version 1, component_class)\n"
     "      synonym screw\n"
     "      synonym Screw\n",
     kLatin1Warning},
    {{"compare", "pair_a.stp", "latin1_fasteners.stp"},
     0,
     "equal Bolt Bolt\n"
     "not-equal Bolt screw\n"
     "not-equal screw Bolt\n"
     "equal screw screw\n"
     "summary: pairs=4 equal=2 synonym-equal=0\n",
     kLatin1Warning},
    // A device is refused before a byte is read (/dev/zero never ends).
    {{"show", "/dev/zero"}, 2, "", "zentor: Cannot open the file \"/dev/zero\": not a regular file.\n"},
    {{"compare", "pair_a.stp", "/dev/zero"}, 2, "", "zentor: Cannot open the file \"/dev/zero\": not a regular file.\n"},
    {{"show", "."}, 2, "", "zentor: Cannot open the file \".\": Is a directory.\n"},
};

class BatchRun : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchRun, PrintsAndExits) {
  const BatchCase& c = GetParam();
  WorkFolder folder;
  for (const char* name :
       {"fasteners.stp", "cycle.stp", "rings.stp", "two_places.stp", "no_library.stp", "broken.stp", "pair_a.stp",
        "catalogue.stp", "latin1_fasteners.stp"}) {
    folder.copyData(name);
  }
  const RunResult result = folder.run(c.arguments);
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
}

// Without a name generator the tests are numbered by their position in kCases, so a row inserted
// in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Zentor, BatchRun, testing::ValuesIn(kCases));

TEST(ZentorCommandLine, UsageErrorsAndHelp) {
  // One folder serves all the cases because nothing is put into it. a.stp and b.stp do not exist,
  // so getting a usage message instead of an open error shows that the arguments are checked
  // first.
  WorkFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  } cases[] = {
      {{"show"}, 2, "zentor: usage: zentor show LIBRARY.stp (see --help)\n"},
      {{"show", "a.stp", "b.stp"}, 2, "zentor: usage: zentor show LIBRARY.stp (see --help)\n"},
      {{"compare", "a.stp"}, 2, "zentor: usage: zentor compare A.stp B.stp (see --help)\n"},
      {{"compare", "-x", "a.stp", "b.stp"}, 2, "zentor: unknown option -x for compare (see --help)\n"},
      {{"--frobnicate"}, 2, "zentor: unknown option --frobnicate (see --help)\n"},
      {{"--help", "more"}, 2, "zentor: --help takes no arguments (see --help)\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = folder.run(c.arguments);
    // The first argument labels a failure, so each case here must have at least one.
    EXPECT_EQ(result.status, c.status) << c.arguments[0];
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.out, "");
  }
  const RunResult help = folder.run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Only these fragments are looked for, which leaves the rest of the help text free to change.
  for (const char* mention : {"zentor show LIBRARY.stp", "zentor compare A.stp B.stp",
                              "zentor --script FILE", "zentor --version",
                              "summary: pairs=N equal=N synonym-equal=N"}) {
    EXPECT_NE(help.out.find(mention), std::string::npos) << mention;
  }
}

// The main job's sample library: the shipped script builds it, and a new
// process shows it and compares it with the shipped second library.
TEST(ZentorSampleLibrary, ScriptBuildsWhatShowAndCompareReadBack) {
  WorkFolder folder;
  const std::filesystem::path examples = ZENTOR_EXAMPLES_DIR;
  // The copy has to be there before the script runs: the tree below shows its path in this folder
  // as the external file of the Bolt geometry, and the comparison at the end reads it again.
  std::filesystem::copy_file(examples / "supplier_catalogue.stp",
                             folder.file("supplier_catalogue.stp"));
  // The script is played from the examples folder as it stands, with no "@DIR@" replaced, so this
  // uses run() and not the folder's runScript(). The library still lands in the work folder, the
  // program's current directory.
  const RunResult built =
      folder.run({"--script", (examples / "fastener_library.script").string()});
  // Everything below reads the library this run exports, so a failure here ends the test.
  ASSERT_EQ(built.status, 0) << built.out << built.err;

  const RunResult shown = folder.run({"show", "fastener_library.stp"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  // The whole tree is compared, order and indentation included. Only the external file's path
  // varies between runs, so it is taken from the folder.
  EXPECT_EQ(shown.out,
            "library Fastener Library\n"
            "  supplier Example Fasteners Ltd\n"
            "    id EXF-01\n"
            "    description Bolts, screws and nuts\n"
            "    town Sheffield\n"
            "    country United Kingdom\n"
            "    electronic_mail_address parts@fasteners.example\n"
            "  class Fastener (version 1, component_class)\n"
            "    synonym Fastener\n"
            "    class Bolt (version 2, component_class)\n"
            "      synonym Bolt\n"
            "      synonym Machine bolt\n"
            "      property diameter (version r00)\n"
            "      property length (version r00)\n"
            "      functional model Bolt geometry (version r00) for view Geometry\n"
            "        extension Bolt geometry files (version r00)\n"
            "          external file " + folder.file("supplier_catalogue.stp").string() + "\n"
            "      class Hex bolt (version 1, component_class)\n"
            "        synonym Hex bolt\n"
            "      class Carriage bolt (version 1, component_class)\n"
            "        synonym Carriage bolt\n"
            "    class Screw (version 1, component_class)\n"
            "      synonym Screw\n"
            "      class Wood screw (version 3, component_class)\n"
            "        synonym Wood screw\n"
            "    class Nut (version 1, component_class)\n"
            "      synonym Nut\n"
            "      synonym Nut fastener\n"
            "      property thread (version M8)\n"
            "  functional view Geometry (version r00)\n"
            "  functional view Assembly (version r00)\n");

  const RunResult compared =
      folder.run({"compare", "fastener_library.stp", "supplier_catalogue.stp"});
  EXPECT_EQ(compared.status, 0) << compared.err;
  // The expected count is one line for each of the 11 x 4 = 44 pairs, two for synonym matches and
  // the summary, 47 in all. It is asserted before the fixed indices are used, so that short output
  // cannot be read past its end.
  const std::vector<std::string> lines = linesOf(compared.out);
  // 11 classes (seven of the tree, two views, the model and its extension)
  // against the catalogue's four.
  ASSERT_EQ(lines.size(), 44u + 2u + 1u);
  EXPECT_EQ(lines.back(), "summary: pairs=44 equal=2 synonym-equal=2");
  // The two names differ only in letter case and still count as equal.
  EXPECT_EQ(lines[0], "equal Fastener FASTENER");
  // A synonym line stands among the pair lines instead of being gathered at the end. Index 6
  // leaves room for Fastener's four pairs and the first two of Bolt's.
  EXPECT_EQ(lines[6], "synonym-equal Machine bolt Machine bolt");
}

}  // namespace
