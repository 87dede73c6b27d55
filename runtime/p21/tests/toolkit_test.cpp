// The toolkit's operations: session start-up with configuration files,
// exchange-file images, the writer's file handling, and sdai-tool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>

#include <sys/wait.h>
#include <unistd.h>

#include "runtime/p21/file_source.h"
#include "runtime/p21/lexer.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/schema_folders.h"
#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;
namespace fs = std::filesystem;

// The fixture gives each test a folder of its own, which serves as the session's work path in the
// start-up tests and holds input and output files in the others.
class ToolkitTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("p21_toolkit_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run with the same process id may have left. The tests that count
    // entries rely on starting from an empty folder.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Writes directly into the test's folder and makes no parent folders, so the name must be a
  // plain file name. The stream closes at the end of its statement, so the file is complete when
  // the path is returned.
  std::string put(const std::string& name, const std::string& text) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // Counts what lies directly in the folder, with a symbolic link as one entry. The tests use it
  // to show that a refused write left no temporary file.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
  }
  SdaiSession startHere() {
    const std::string dir = m_dir.string() + "/";
    // The path has to be set before STEPStart, because the start is what reads the configuration
    // files in it.
    STEPSetWorkPath(dir.c_str());
    return STEPStart();
  }
  // Reads one file through the image interface and returns 0 if that fails. A session must have
  // been started, since the repository is opened in the current one. The model outlives the image,
  // which is deleted before the return.
  static SdaiModel readImage(const std::string& path) {
    auto* file = new FileSource;
    EXPECT_TRUE(file->open(path));
    XFImage* image = CreateXFI(file, nullptr, 0);
    image->SetRepository(sdaiOpenRepositoryBN(currentSession()->handle(), "sdai00.rp"));
    const SdaiModel model = image->ReadXF();
    DeleteXFI(image);
    return model;
  }

  fs::path m_dir;
};

const char kSchemaA[] =
    "SCHEMA base_schema;\nENTITY thing;\n  name : STRING;\nEND_ENTITY;\nEND_SCHEMA;\n";
// USE FROM refers to the other schema by name, so this text loads only in a session that already
// knows base_schema. The tests use that to detect the order of loading.
const char kSchemaB[] =
    "SCHEMA derived_schema;\nUSE FROM base_schema;\nENTITY part SUBTYPE OF (thing);\n"
    "  mass : REAL;\nEND_ENTITY;\nEND_SCHEMA;\n";

TEST_F(ToolkitTest, ConfigurationsAreReadInNameOrder) {
  // b.rpd's schema uses a.rpd's: it resolves only if a.rpd comes first.
  put("a.exp", kSchemaA);
  put("b.exp", kSchemaB);
  // Written before a.rpd on purpose of the check: an order by creation time would read b.rpd first
  // and fail to resolve its schema.
  put("b.rpd", "schema = b.exp\n");
  put("a.rpd", "# base first\nschema = a.exp\n");
  // This file names a schema that does not exist. If a file without the .rpd ending were read, the
  // check for an empty error text below would fail.
  put("notes.txt", "schema = ignored.exp\n");
  ASSERT_NE(startHere(), 0);
  EXPECT_STREQ(STEPLastError(), "");
  Session& session = *currentSession();
  EXPECT_NE(session.findSchema("base_schema"), nullptr);
  ASSERT_NE(session.findSchema("derived_schema"), nullptr);
  // The entity is declared in base_schema but looked up through derived_schema and in capitals, so
  // the lookup has to follow USE FROM and ignore letter case.
  EXPECT_NE(session.findEntity(session.findSchema("derived_schema"), "THING"), nullptr);
  EXPECT_NE(session.findSchema("iso13584_library_schema"), nullptr);  // built-ins stay
}

TEST_F(ToolkitTest, BadConfigurationsAreReportedAndTheSessionStillStarts) {
  put("a.exp", kSchemaA);
  put("broken.exp", "SCHEMA broken;\nENTITY e\n  x : INTEGER;\nEND_ENTITY;\nEND_SCHEMA;\n");
  put("one.rpd", "schema = a.exp\nrepository = x.rp\nschema = missing.exp\n");
  put("two.rpd", "\nschema = broken.exp\n");
  ASSERT_NE(startHere(), 0);
  const std::string dir = m_dir.string() + "/";
  const std::string errors = STEPLastError();
  const std::string expectedStart =
      dir + "one.rpd:2:1: error: unknown key 'repository' (known: schema)\n" +
      dir + "one.rpd:3:1: error: schema file '" + dir + "missing.exp': cannot open the file (No such file or directory)\n" +
      dir + "broken.exp:3:";
  EXPECT_EQ(errors.substr(0, expectedStart.size()), expectedStart) << errors;
  // Newlines stand between messages and not after the last, so two of them mean three messages.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
  // The valid line of one.rpd takes effect although later lines of the same file are wrong.
  EXPECT_NE(currentSession()->findSchema("base_schema"), nullptr);
  EXPECT_EQ(currentSession()->findSchema("broken"), nullptr);
}

// A file's problems come in the order of its lines, whether the line is
// wrong itself or names a schema that does not load.
TEST_F(ToolkitTest, ConfigurationProblemsAreListedInLineOrder) {
  put("site.rpd", "schema = missing.exp\nno equals sign\nschema = gone.exp\nother = 1\n");
  ASSERT_NE(startHere(), 0);
  const std::string file = m_dir.string() + "/site.rpd:";
  const std::string errors = STEPLastError();
  std::vector<std::string> lines;
  // Splits at the newlines between messages. The last message has none after it, so the end is
  // npos there and start is set to the size to finish the loop.
  for (std::size_t start = 0; start < errors.size();) {
    const std::size_t end = errors.find('\n', start);
    lines.push_back(errors.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? errors.size() : end + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << errors;
  // The two characters beyond the file name are the line number and its colon, for example "3:".
  // This works because the numbers 1 to 4 have one digit.
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].substr(0, file.size() + 2), file + std::to_string(i + 1) + ":") << errors;
}

// What a program compares its outputs with: every file read, whatever its
// kind, a file that held no model too, and none that could not be opened; a
// new session starts a new list.
TEST_F(ToolkitTest, SessionFilesAreTheFilesTheSessionRead) {
  put("a.exp", kSchemaA);
  put("a.rpd", "schema = a.exp\nschema = missing.exp\n");
  ASSERT_NE(startHere(), 0);
  const std::string part = put("part.stp", wrapRecords("#1=THING('bolt');\n", "BASE_SCHEMA"));
  ASSERT_NE(readImage(part), 0) << STEPLastError();
  // The file ends inside the header, so it opens and is read but yields no model. It must be
  // listed all the same.
  const std::string broken = put("broken.stp", "ISO-10303-21;\nHEADER;\n");
  EXPECT_EQ(readImage(broken), 0);
  const std::string dir = m_dir.string() + "/";
  // The list is in the order of reading: the configuration, the schema it names, then the two
  // exchange files. The file missing.exp is left out because it could not be opened.
  EXPECT_EQ(std::string(STEPSessionFiles()), dir + "a.rpd\n" + dir + "a.exp\n" + part + "\n" + broken + "\n");
  // The work path stays in force from one start to the next, so it is emptied here; otherwise the
  // new session would read a.rpd again and its list would not be empty.
  STEPSetWorkPath("");
  ASSERT_NE(STEPStart(), 0);
  EXPECT_STREQ(STEPSessionFiles(), "");
}

TEST_F(ToolkitTest, MissingWorkPathIsReported) {
  const std::string missing = (m_dir / "nowhere").string();
  STEPSetWorkPath(missing.c_str());
  // An unreadable work path does not stop the session from starting; it only leaves an error text.
  ASSERT_NE(STEPStart(), 0);
  // rfind with position 0 can match only at the very start, which makes this a prefix test. The
  // system's reason that may follow is not compared.
  EXPECT_EQ(std::string(STEPLastError()).rfind(missing + ":1:1: error: cannot read the work path", 0), 0u)
      << STEPLastError();
  STEPSetWorkPath("");
  // A new start also clears the error text that the previous one left.
  ASSERT_NE(STEPStart(), 0);
  EXPECT_STREQ(STEPLastError(), "");
}

TEST_F(ToolkitTest, ReadingTheSameFileTwiceGivesTwoModels) {
  startSessionIn("values");
  const std::string path = put("Part.stp", wrapRecords("#1=POINT('p',(0.));\n"));
  const SdaiModel first = readImage(path);
  const SdaiModel second = readImage(path);
  ASSERT_NE(first, 0) << STEPLastError();
  ASSERT_NE(second, 0) << STEPLastError();
  EXPECT_NE(first, second);
  EXPECT_STREQ(STEPGetModelSchemaName(first), "p21_values");
  // For the null model the result is an empty string and not a null pointer, which EXPECT_STREQ
  // would tell apart. The next check shows that asking left no error either.
  EXPECT_STREQ(STEPGetModelSchemaName(0), "");
  EXPECT_STREQ(STEPLastError(), "");
}

TEST_F(ToolkitTest, ReadingAnImageAgainReadsTheFileAgain) {
  startSessionIn("values");
  const std::string path = put("again.stp", wrapRecords("#1=POINT('p',(0.));\n"));
  auto* file = new FileSource;
  ASSERT_TRUE(file->open(path));
  XFImage image(file, nullptr, 0);
  image.SetRepository(currentSession()->repository());
  const SdaiModel first = image.ReadXF();
  // The source was opened once and its end was reached by the first read, so this read has to go
  // back to the start by itself.
  const SdaiModel second = image.ReadXF();
  ASSERT_NE(first, 0) << STEPLastError();
  ASSERT_NE(second, 0) << STEPLastError();
  // One instance shows that the second model holds exactly one reading of the file: neither
  // nothing, from starting at the end, nor the records of both reads.
  EXPECT_EQ(currentSession()->model(second)->instances().size(), 1u);
}

TEST_F(ToolkitTest, ReadWithoutRepositoryFailsWithMessage) {
  startSessionIn("values");
  const std::string path = put("p.stp", wrapRecords("#1=POINT('p',(0.));\n"));
  auto* file = new FileSource;
  ASSERT_TRUE(file->open(path));
  XFImage image(file, nullptr, 0);
  EXPECT_EQ(image.ReadXF(), 0);
  EXPECT_EQ(std::string(STEPLastError()), path + ":1:1: error: no repository of the session was set");
}

TEST_F(ToolkitTest, FailedReadReportsPositionThroughLastError) {
  startSessionIn("values");
  const std::string path = put("bad.stp", wrapRecords("#1=POINT('p');\n"));
  EXPECT_EQ(readImage(path), 0);
  EXPECT_EQ(std::string(STEPLastError()), path + ":8:4: error: entity 'POINT' takes 2 attributes, found 1");
}

// A file is mapped and the pages of the records stored are given back as
// the read goes on; the messages and warnings found after that (a forward
// reference converted at the end, the warnings placed at the end) read
// those pages from the file again, and say what a read of the text in
// memory says.
TEST_F(ToolkitTest, MappedFileGivesTheMessagesOfTheTextInMemory) {
  Session& session = startSessionIn("values");
  std::string filler;
  // Adds 299997 records, #3 to #299999, so that a long stretch of file lies between the first two
  // records and the last ones. Record #i stands on line i + 7.
  for (int i = 3; i < 300000; ++i) filler += "#" + std::to_string(i) + "=POINT('p',(0.));\n";
  // Non-UTF-8 bytes stand in the first and the last record, so a warning is due at each end of the
  // file. Line #2 refers to #300001, which comes after the filler.
  const std::string good = wrapRecords("#1=POINT('\xE9',(0.));\n#2=LINE('l',#1,#300001);\n" + filler +
                                       "#300001=POINT('q',(1.));\n#300002=POINT('\xE8',(2.));\n");
  const std::string bad = wrapRecords("#1=POINT('p',(0.));\n#2=LINE('l',#1,#300001);\n" + filler +
                                      "#300001=LINE('m',#1,#1);\n");
  std::string said;
  for (const std::string* text : {&good, &bad}) {
    const std::string path = put(text == &good ? "good.stp" : "bad.stp", *text);
    const SdaiModel mapped = readImage(path);
    const std::string error = STEPLastError();
    const std::string warnings = STEPLastWarnings();
    said += error + warnings + "\n";
    // The path is passed along with the text so that both readings use the same file name in their
    // messages and the texts can be compared as they are.
    const ReadOutcome inMemory = readExchangeFile(session, *text, path);
    std::string expectedWarnings;
    for (const support::Diagnostic& warning : inMemory.warnings)
      expectedWarnings += (expectedWarnings.empty() ? "" : "\n") + warning.format();
    // Only success or failure is compared, because the two reads make separate models. Their
    // contents are compared further down, where both exist.
    EXPECT_EQ(mapped != 0, inMemory.model != 0);
    EXPECT_EQ(error, inMemory.error);
    EXPECT_EQ(warnings, expectedWarnings);
    if (mapped != 0 && inMemory.model != 0) {
      EXPECT_EQ(dataRecordsOf(session, mapped), dataRecordsOf(session, inMemory.model));
    }
  }
  // What they said, at the first lines and the last.
  for (const char* position : {"good.stp:8:11: warning:", "good.stp:300008:16: warning:",
                               "bad.stp:9:16: error: attribute 'end_point' of 'LINE' expects"})
    EXPECT_NE(said.find(position), std::string::npos) << position << "\n" << said;
}

TEST_F(ToolkitTest, LongNamesAreQuotedInPart) {
  startSessionIn("values");
  // The name is a million characters long, while the message must quote only the first 80 followed
  // by three dots. Otherwise one bad record would fill the error text.
  const std::string path = put("long.stp", wrapRecords("#1=" + std::string(1000000, 'W') + "(1);\n"));
  EXPECT_EQ(readImage(path), 0);
  EXPECT_EQ(std::string(STEPLastError()),
            path + ":8:4: error: unknown entity '" + std::string(80, 'W') + "...' in schema 'p21_values'");
}

TEST_F(ToolkitTest, WrittenHeaderNamesFileTimeToolkitAndSchema) {
  Session& session = startSessionIn("values");
  // The model has no instances, so the expected data section is empty and the test looks at the
  // header alone.
  const SdaiModel model = session.createModel("m", session.findSchema("p21_values"));
  const SdaiSchemaInstance si = session.createSchemaInstance("si", session.findSchema("p21_values"));
  ASSERT_EQ(session.addModel(si, model), sdaiNO_ERR);
  const std::string path = (m_dir / "out.stp").string();
  ASSERT_TRUE(STEPGenXF(path.c_str(), si)) << STEPLastError();
  const std::string text = slurp(path);
  const std::regex expected(
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION\\(\\(''\\),'2;1'\\);\n"
      "FILE_NAME\\('out\\.stp','\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ',\\(''\\),\\(''\\),"
      "'sdai_runtime exchange-file toolkit 1\\.0','sdai_runtime',''\\);\n"
      "FILE_SCHEMA\\(\\('P21_VALUES'\\)\\);\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n");
  // regex_match needs the pattern to cover the whole text, so an additional line anywhere would
  // fail. Only the time is left open. FILE_NAME holds the bare file name without its folder, and
  // the schema name is in capitals.
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(ToolkitTest, FailedWriteLeavesTheOldFileAlone) {
  Session& session = startSessionIn("values");
  const Schema* schema = session.findSchema("p21_values");
  // Only this model is put into the schema instance below; the other is left out, so a reference
  // from here into it cannot be written to the file.
  const SdaiModel inside = session.createModel("inside", schema);
  const SdaiModel outside = session.createModel("outside", schema);
  const EntityDef* point = session.findEntity(schema, "point");
  const EntityDef* line = session.findEntity(schema, "line");
  const SdaiInstance far = session.createInstance(outside, point);
  const SdaiInstance l = session.createInstance(inside, line);
  // Attributes are counted from 0: for a line, 0 is the name and 1 is start_point, as the message
  // below confirms.
  ASSERT_EQ(session.setValue(l, 1, Value::instance(far)), sdaiNO_ERR);
  const SdaiSchemaInstance si = session.createSchemaInstance("partial", schema);
  ASSERT_EQ(session.addModel(si, inside), sdaiNO_ERR);

  // An existing file at the output path lets the test see that a failed write neither replaces nor
  // truncates it.
  const std::string path = put("kept.stp", "old contents");
  EXPECT_FALSE(STEPGenXF(path.c_str(), si));
  EXPECT_EQ(std::string(STEPLastError()),
            path + ": error: #1, attribute 'start_point': refers to an instance that is in none of the "
                   "schema instance's models");
  EXPECT_EQ(slurp(path), "old contents");
  EXPECT_EQ(entries(), 1u);  // no temporary file left

  // Unsets the reference, so that the next write gets past the first fault and reaches the one
  // prepared below.
  ASSERT_EQ(session.setValue(l, 1, Value()), sdaiNO_ERR);
  const SdaiInstance p = session.createInstance(inside, point);
  const SdaiAggr coordinates = session.createAggregate(AggrKind::List);
  // A value that is not a number has no form in an exchange file, so the writer must refuse it.
  // This fault sits inside an aggregate, and the message names the attribute that holds it.
  ASSERT_EQ(session.appendMember(coordinates, Value::real(std::numeric_limits<double>::quiet_NaN()), false),
            sdaiNO_ERR);
  ASSERT_EQ(session.setValue(p, 1, Value::aggregate(coordinates), false), sdaiNO_ERR);
  EXPECT_FALSE(STEPGenXF(path.c_str(), si));
  EXPECT_NE(std::string(STEPLastError()).find("#2, attribute 'coordinates': a real that is not finite"),
            std::string::npos)
      << STEPLastError();
  EXPECT_EQ(slurp(path), "old contents");

  // The folder "no" does not exist. The temporary file is made in the folder of the output, so the
  // write stops there, and the message names that folder and not only the file.
  const std::string nowhere = (m_dir / "no" / "dir.stp").string();
  EXPECT_FALSE(STEPGenXF(nowhere.c_str(), si));
  EXPECT_EQ(std::string(STEPLastError()), nowhere + ": error: cannot make a temporary file in the folder " +
                                              (m_dir / "no").string() +
                                              " (No such file or directory); nothing was written");
}

// ---- sdai-tool --------------------------------------------------------------------

struct ToolRun {
  // Stays -1 if the shell could not be started or did not exit normally, a value outside the range
  // of exit codes that tests compare with.
  int status = -1;
  std::string output;
};

// `prefix` runs in the same shell before the tool (a ulimit).
ToolRun runTool(const std::string& arguments, const std::string& prefix = "") {
  ToolRun run;
  // The prefix is joined without a separator, so it must bring its own, such as the "; " after a
  // ulimit. Standard error is merged so that messages and results can be compared in one text.
  const std::string command = prefix + std::string(SDAI_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  // Called after the output is read to its end. The result is a wait status, which the next line
  // turns into the exit code.
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST_F(ToolkitTest, ToolReadsAndCopies) {
  const std::string schema = dataDir("values") + "/p21_values.exp";
  // The line refers to a point that comes later in the file, and the coordinate is written as the
  // integer 1. The copies below show it as the real 1. instead.
  const std::string in = put("in.stp", wrapRecords("#5=LINE('l',#7,#7);\n#7=POINT('p',(1));\n"));
  const ToolRun read = runTool("read " + in + " --schema " + schema);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.output, "instances 2\nschema p21_values " + schema + "\n");

  // The copy keeps the file's instance numbers; --renumber numbers them
  // #1, #2, ... in the file's order.
  const std::string out = (m_dir / "out.stp").string();
  const ToolRun copy = runTool("copy " + in + " " + out + " --schema " + schema);
  EXPECT_EQ(copy.status, 0) << copy.output;
  EXPECT_EQ(dataSectionOf(slurp(out)),
            "\nDATA;\n#5=LINE('l',#7,#7);\n#7=POINT('p',(1.));\nENDSEC;\nEND-ISO-10303-21;\n");
  // The output exists from the copy before and is replaced. References follow the new numbers: #5
  // becomes #1, #7 becomes #2, and the line's two references change from #7 to #2.
  const ToolRun renumbered = runTool("copy " + in + " " + out + " --renumber --schema " + schema);
  EXPECT_EQ(renumbered.status, 0) << renumbered.output;
  EXPECT_EQ(dataSectionOf(slurp(out)),
            "\nDATA;\n#1=LINE('l',#2,#2);\n#2=POINT('p',(1.));\nENDSEC;\nEND-ISO-10303-21;\n");
}

TEST_F(ToolkitTest, ToolReportsErrorsWithPosition) {
  const std::string bad = put("bad.stp", wrapRecords("#1=POINT('p',(0.));\n#2=NOTHING();\n"));
  const ToolRun run = runTool("read " + bad + " --schema " + dataDir("values") + "/p21_values.exp");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, bad + ":9:4: error: unknown entity 'NOTHING' in schema 'p21_values'\n");
  // The same file without --schema fails earlier, at the header: the schema is not in the shipped
  // folder, so no record is looked at and the entity error does not appear.
  const ToolRun unknown = runTool("read " + bad);
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.output, bad + ":5:14: error: unknown schema 'P21_VALUES' (not a schema of the session, nor found in "
                                 "the folder " + shippedSchemaFolder() + ")\n");
  // Status 2 is for a command that lacks its arguments, apart from status 1 for input that cannot
  // be read.
  EXPECT_EQ(runTool("read").status, 2);

  const std::string good = put("good.stp", wrapRecords("#1=POINT('p',(0.));\n"));
  const std::string nowhere = (m_dir / "no" / "out.stp").string();
  const ToolRun copy = runTool("copy " + good + " " + nowhere + " --schema " + dataDir("values") + "/p21_values.exp");
  // The input is read well and the output cannot be made, which gives status 2 and not 1.
  EXPECT_EQ(copy.status, 2);
  EXPECT_EQ(copy.output.rfind(nowhere + ": error: cannot make a temporary file in the folder " +
                                  (m_dir / "no").string() + " (",
                              0),
            0u)
      << copy.output;
}

// Strings whose bytes are not UTF-8 are read (each such byte as ISO 8859-1)
// with a warning at the first such byte of the string; the exit status stays 0.
struct Utf8Case {
  const char* name;
  std::string records;   // the first record is on line 8; its string body starts at column 11
  std::string warnings;  // "@:" stands for the file's name and a colon
};

TEST_F(ToolkitTest, ToolWarnsOfStringBytesThatAreNotUtf8) {
  const std::string latin1 = " is not UTF-8 (";
  const std::string tail = ") and is read as ISO 8859-1\n";
  std::string many;
  // Two records more than the hundred warnings that are shown, so that the closing note has
  // something to count.
  for (int i = 1; i <= 102; ++i) many += "#" + std::to_string(i) + "=POINT('\xE9',(0.));\n";
  std::string manyWarnings;
  for (int i = 1; i <= 100; ++i) {
    const std::string id = std::to_string(i);
    manyWarnings += "@:" + std::to_string(7 + i) + ":" + std::to_string(10 + id.size()) +
                    ": warning: byte 0xE9" + latin1 + "a sequence cut short" + tail;
  }
  // The note has the file name but no line or column, because it speaks of several places: 102 -
  // 100 = 2.
  manyWarnings += "@: note: 2 more warnings like these are not shown\n";
  // "#1=LINE('" has 9 characters, so the first byte is at column 10. In the second record
  // "#2=POINT('ok " has 13, which gives column 14. Each string has two bad bytes, but only the
  // first is reported.
  const std::string twoWarnings = "@:8:10: warning: byte 0xFF" + latin1 + "a byte UTF-8 never uses" + tail +
                                  "@:9:14: warning: byte 0xE9" + latin1 + "a sequence cut short" + tail;
  // The position is that of the lead byte, counted in bytes. 0xC0 0xAF would decode to 0x2F, which
  // fits in one byte, so it is overlong; 0xED 0xA0 0x80 would decode to 0xD800, a surrogate. The
  // escaped case holds only ASCII bytes in the file and so gives no warning.
  const Utf8Case cases[] = {
      {"valid", "#1=POINT('caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA9',(0.));\n", ""},
      {"escaped", "#1=POINT('caf\\X2\\00E9\\X0\\',(0.));\n", ""},
      {"lone continuation", "#1=POINT('a\x80z',(0.));\n",
       "@:8:12: warning: byte 0x80" + latin1 + "a continuation byte without a lead byte" + tail},
      {"truncated", "#1=POINT('caf\xE9',(0.));\n",
       "@:8:14: warning: byte 0xE9" + latin1 + "a sequence cut short" + tail},
      {"truncated at the end", "#1=POINT('x\xE2\x82',(0.));\n",
       "@:8:12: warning: byte 0xE2" + latin1 + "a sequence cut short" + tail},
      {"overlong", "#1=POINT('\xC0\xAF',(0.));\n",
       "@:8:11: warning: byte 0xC0" + latin1 + "an overlong form" + tail},
      {"overlong of three bytes", "#1=POINT('ok\xE0\x80\xAF',(0.));\n",
       "@:8:13: warning: byte 0xE0" + latin1 + "an overlong form" + tail},
      {"surrogate", "#1=POINT('\xED\xA0\x80',(0.));\n",
       "@:8:11: warning: byte 0xED" + latin1 + "a UTF-16 surrogate" + tail},
      // One warning a string, in the file's order although the line is read
      // after the point it refers to.
      {"two records", "#1=LINE('\xFF\xFE',#2,#2);\n#2=POINT('ok \xE9 \xE9',(0.));\n", twoWarnings},
      // A carriage return alone ends a line.
      {"lines ended by CR alone", "#1=LINE('\xFF\xFE',#2,#2);\r#2=POINT('ok \xE9 \xE9',(0.));\r", twoWarnings},
      {"many", many, manyWarnings},
  };
  const std::string schema = dataDir("values") + "/p21_values.exp";
  for (const Utf8Case& c : cases) {
    const std::string file = put("strings.stp", wrapRecords(c.records));
    std::string expected = c.warnings;
    // Replaces only the "@" and keeps the colon, which separates the file name from the line
    // number.
    for (std::size_t at = expected.find("@:"); at != std::string::npos; at = expected.find("@:", at))
      expected.replace(at, 1, file);
    const ToolRun run = runTool("read " + file + " --schema " + schema);
    EXPECT_EQ(run.status, 0) << c.name;
    // Each record ends in exactly one line end, newline or carriage return, so counting both gives
    // the number of instances in each case.
    const auto count =
        std::count_if(c.records.begin(), c.records.end(), [](char b) { return b == '\n' || b == '\r'; });
    EXPECT_EQ(run.output, expected + "instances " + std::to_string(count) + "\nschema p21_values " + schema + "\n")
        << c.name;
  }
}

// An output that is one of the run's inputs, under any name, is refused
// before anything is read or written.
TEST_F(ToolkitTest, ToolRefusesToWriteOverAnInput) {
  const std::string schemaText = slurp(dataDir("values") + "/p21_values.exp");
  // The schema is copied into the test's folder because one case names it as the output. Should
  // the refusal fail, the copy is overwritten and not the project's own file.
  const std::string schema = put("values.exp", schemaText);
  const std::string in = put("in.stp", wrapRecords("#1=POINT('p',(0.));\n"));
  const std::string inText = slurp(in);
  fs::create_symlink(in, m_dir / "alias.stp");
  // The same file is reached by its own name, through a symbolic link and through a path with
  // "/./" in it, so comparing names as text would not be enough. The last case makes the schema
  // the output, as it is an input too.
  const struct {
    std::string arguments, output;
  } cases[] = {
      {"copy " + in + " " + in + " --schema " + schema, in},
      {"copy " + in + " " + (m_dir / "alias.stp").string() + " --schema " + schema,
       (m_dir / "alias.stp").string()},
      {"copy " + in + " " + m_dir.string() + "/./in.stp --schema " + schema, m_dir.string() + "/./in.stp"},
      {"copy " + in + " " + schema + " --schema " + schema, schema},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    // The message gives the output in the spelling of the command line and not the resolved name.
    EXPECT_NE(run.output.find(c.output + ": error: is the same file as the input "), std::string::npos)
        << run.output;
  }
  EXPECT_EQ(slurp(in), inText);
  EXPECT_EQ(slurp(schema), schemaText);
  // The three entries are the schema, the input and the link, so no temporary file was left
  // behind.
  EXPECT_EQ(entries(), 3u);
}

TEST_F(ToolkitTest, WriteKeepsLinksAndRefusesWhatIsNotAFile) {
  const std::string schema = dataDir("values") + "/p21_values.exp";
  const std::string in = put("in.stp", wrapRecords("#1=POINT('p',(0.));\n"));
  const std::string real = put("real.stp", "old");
  // The target is relative and is resolved from the link's own folder, so it means real.stp beside
  // it.
  fs::create_symlink("real.stp", m_dir / "link.stp");
  const ToolRun through = runTool("copy " + in + " " + (m_dir / "link.stp").string() + " --schema " + schema);
  EXPECT_EQ(through.status, 0) << through.output;
  // Renaming a finished temporary file onto the link's own name would have replaced the link with
  // a plain file. The link has to remain and the new text has to arrive in its target.
  EXPECT_TRUE(fs::is_symlink(m_dir / "link.stp"));
  EXPECT_EQ(slurp(real).rfind("ISO-10303-21;", 0), 0u);

  fs::create_directory(m_dir / "folder");
  const ToolRun folder = runTool("copy " + in + " " + (m_dir / "folder").string() + " --schema " + schema);
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.output, (m_dir / "folder").string() + ": error: Is a directory\n");
  // A device is written as a stream, never replaced.
  const ToolRun device = runTool("copy " + in + " /dev/null --schema " + schema);
  EXPECT_EQ(device.status, 0) << device.output;
  EXPECT_EQ(device.output, "instances 1\nschema p21_values " + schema + "\n");
  // On Linux, writes to /dev/full fail as if the disk were full. The error must reach the exit
  // status even though the device opens without trouble.
  const ToolRun full = runTool("copy " + in + " /dev/full --schema " + schema);
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.output, "/dev/full: error: cannot write (No space left on device)\n");
}

TEST_F(ToolkitTest, ToolRefusesInputsThatAreNoFiles) {
  const std::string schema = dataDir("values") + "/p21_values.exp";
  const std::string good = put("good.stp", wrapRecords("#1=POINT('p',(0.));\n"));
  const std::string folder = m_dir.string();
  // Inputs are refused when they are opened, for the exchange file and the schema alike. /dev/zero
  // never ends, so trying to read it whole would not finish.
  const struct {
    std::string arguments, output;
  } cases[] = {
      {"read " + folder, folder + ":1:1: error: cannot open the file (Is a directory)\n"},
      {"read " + good + " --schema " + folder, folder + ":1:1: error: cannot open the file (Is a directory)\n"},
      {"read /dev/zero", "/dev/zero:1:1: error: cannot open the file (not a regular file)\n"},
      {"read " + good + " --schema /dev/zero", "/dev/zero:1:1: error: cannot open the file (not a regular file)\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments;
    EXPECT_EQ(run.output, c.output);
  }
  // A pipe is read like a file.
  const ToolRun piped = runTool("read /dev/stdin --schema " + schema + " < " + good);
  EXPECT_EQ(piped.status, 0) << piped.output;
}

// Running out of memory is a read error like any other. The address space
// is limited for the tool alone; a sanitizer's shadow memory needs more.
TEST_F(ToolkitTest, ToolReportsOutOfMemoryAsAnError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#endif
  std::string records;
  for (int i = 1; i <= 1000000; ++i) records += "#" + std::to_string(i) + "=POINT('p',(0.,1.,2.));\n";
  const std::string big = put("big.stp", wrapRecords(records));
  const std::string schema = dataDir("values") + "/p21_values.exp";
  // Reading the same file without a limit must succeed first, so that the failure below can only
  // come from the limit and not from the records.
  const ToolRun enough = runTool("read " + big + " --schema " + schema);
  EXPECT_EQ(enough.status, 0) << enough.output;
  // The shell counts this limit in units of 1024 bytes, so 150000 is about 146 MiB. It holds for
  // the shell started by popen and the tool under it, while the test's own process is not limited.
  const ToolRun starved =
      runTool("read " + big + " --schema " + schema, "ulimit -v 150000; ");
  EXPECT_EQ(starved.status, 1);
  // The whole output is this one line: no count of instances for a part that was read, and no
  // abort by an uncaught exception. The position is the start of the file, since no record is at
  // fault.
  EXPECT_EQ(starved.output, big + ":1:1: error: out of memory reading the file\n");
}

}  // namespace
}  // namespace rt::p21
