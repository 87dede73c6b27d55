// What a copy keeps of the file it was given: the header's fields and
// FILE_SCHEMA's entries as they were (with the copy's own name, time stamp
// and preprocessor version), and the instance numbers unless --renumber.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;
namespace fs = std::filesystem;

// Runs the command-line tool's copy command as a separate process and compares the files it writes
// with their input. Each test gets its own temporary folder, where the fixture writes inputs and
// the tool leaves its copies. One test checks a small handmade file down to the character, then
// copies the copy, then renumbers. The other copies larger sample files and compares only instance
// numbers and the schema entry. The status stays -1 when the command could not be started or did
// not exit normally.
struct ToolRun {
  int status = -1;
  std::string output;
};

// The arguments go through the shell unquoted, so paths in them must hold no spaces or shell
// characters. Error output is merged in, so that a failed assertion can print the tool's messages.
ToolRun runTool(const std::string& arguments) {
  ToolRun run;
  const std::string command = std::string(SDAI_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  // pclose returns a wait status, not the exit code: an exit with 2 arrives as 512 and is unpacked
  // here. The pipe has been read to its end by then, so the tool cannot be stuck writing to it.
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class CopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    m_dir = fs::temp_directory_path() /
            ("p21_copy_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string put(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the tool opens it. Binary mode keeps the line ends as given.
    std::ofstream((m_dir / name), std::ios::binary) << text;
    return (m_dir / name).string();
  }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }

  fs::path m_dir;
};

const std::string kSchema = dataDir("values") + "/p21_values.exp";

// Every field of a full header, non-ASCII characters among them, and
// numbers out of order with gaps.
TEST_F(CopyTest, KeepsEveryHeaderFieldAndTheNumbers) {
  // After C++ unescaping the file holds \X2\00E9\X0\, the exchange-file form of é, and a doubled
  // backslash for each one in the path. Record #30 comes first and refers forward to #10 and #20,
  // so sorting or renumbering would show.
  const std::string in = put(
      "in.stp",
      "ISO-10303-21;\nHEADER;\n"
      "FILE_DESCRIPTION(('first line','second \\X2\\00E9\\X0\\ line'),'2;1');\n"
      "FILE_NAME('C:\\\\parts\\\\orig.stp','2020-02-02T02:02:02',('A. Author','B. \\X2\\00C9\\X0\\crivain'),\n"
      "  ('Org one','Org two'),'writer 9','cad system 3','approved by C');\n"
      "FILE_SCHEMA(('P21_VALUES { 1 2 3 }'));\nENDSEC;\nDATA;\n"
      "#30=LINE('l',#10,#20);\n#10=POINT('a',(0.));\n#20=POINT('b',(1.));\nENDSEC;\nEND-ISO-10303-21;\n");
  const std::string out = path("out.stp");
  const ToolRun copy = runTool("copy " + in + " " + out + " --schema " + kSchema);
  ASSERT_EQ(copy.status, 0) << copy.output;
  const std::string text = slurp(out);
  // Backslashes are escaped once more for the regex, so four in the source match one in the file.
  // Only the time stamp is left open, by its digit pattern; the name and the preprocessor version
  // are the copy's own.
  const std::regex expected(
      "ISO-10303-21;\nHEADER;\n"
      "FILE_DESCRIPTION\\(\\('first line','second \\\\X2\\\\00E9\\\\X0\\\\ line'\\),'2;1'\\);\n"
      "FILE_NAME\\('out\\.stp','\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ',\\('A\\. Author','B\\. "
      "\\\\X2\\\\00C9\\\\X0\\\\crivain'\\),\\('Org one','Org two'\\),'sdai_runtime exchange-file toolkit 1\\.0',"
      "'cad system 3','approved by C'\\);\n"
      "FILE_SCHEMA\\(\\('P21_VALUES \\{ 1 2 3 \\}'\\)\\);\nENDSEC;\n"
      "DATA;\n#30=LINE\\('l',#10,#20\\);\n#10=POINT\\('a',\\(0\\.\\)\\);\n#20=POINT\\('b',\\(1\\.\\)\\);\n"
      "ENDSEC;\nEND-ISO-10303-21;\n");
  // regex_match must cover the whole text, so anything extra before, between or after the expected
  // lines fails.
  EXPECT_TRUE(std::regex_match(text, expected)) << text;

  // A copy of the copy is the copy, but for its name and time stamp.
  const std::string again = path("again.stp");
  ASSERT_EQ(runTool("copy " + out + " " + again + " --schema " + kSchema).status, 0);
  EXPECT_EQ(dataSectionOf(slurp(again)), dataSectionOf(text));
  const std::string fileSchema = "FILE_SCHEMA(('P21_VALUES { 1 2 3 }'));\n";
  EXPECT_NE(slurp(again).find(fileSchema), std::string::npos);

  ASSERT_EQ(runTool("copy " + in + " " + again + " --renumber --schema " + kSchema).status, 0);
  // New numbers follow the order of the records in the file, not the old numbers: 30 becomes 1, 10
  // becomes 2 and 20 becomes 3, and the references change with them.
  EXPECT_EQ(dataSectionOf(slurp(again)),
            "\nDATA;\n#1=LINE('l',#2,#3);\n#2=POINT('a',(0.));\n#3=POINT('b',(1.));\nENDSEC;\nEND-ISO-10303-21;\n");
}

// The public files keep their numbers and header through a copy, with no
// schema given.
TEST_F(CopyTest, PublicFilesKeepTheirNumbersAndHeader) {
  for (const char* name : {"ap214/FOOT.stp", "ap214/as1-oc-214.stp", "producers/Mechanism_Example.stp"}) {
    const std::string in = dataDir("") + name;
    const std::string out = path("copy.stp");
    const ToolRun copy = runTool("copy " + in + " " + out);
    ASSERT_EQ(copy.status, 0) << copy.output;
    auto numbers = [](const std::string& text) {
      std::vector<std::string> found;
      // Matches a number only at the start of a line and before '=', so references inside records
      // are not collected. Comparing the lists checks the order as well as the numbers.
      const std::regex record("(^|\n)(#[0-9]+) *=");
      for (std::sregex_iterator it(text.begin(), text.end(), record), end; it != end; ++it)
        found.push_back((*it)[2]);
      return found;
    };
    const std::string original = slurp(in);
    const std::string written = slurp(out);
    EXPECT_EQ(numbers(written), numbers(original)) << name;
    // The entry is taken up to its semicolon and must reappear character for character. A sample
    // added here has to spell the opening exactly like this, without spaces.
    const std::size_t schema = original.find("FILE_SCHEMA((");
    const std::string fileSchema = original.substr(schema, original.find(';', schema) - schema);
    EXPECT_NE(written.find(fileSchema), std::string::npos) << name << "\n" << written.substr(0, 600);
  }
}

}  // namespace
}  // namespace rt::p21
