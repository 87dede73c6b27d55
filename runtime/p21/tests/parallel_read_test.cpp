// Reads on several threads give what one thread gives: the same model
// (written out byte for byte the same) or the same message, however the
// DATA section is cut into pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "runtime/p21/reader.h"
#include "runtime/p21/tests/p21_test_support.h"
#include "runtime/schema/express/express_reader.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;
namespace fs = std::filesystem;

// A session that knows every schema of the test data: the built-in ones,
// the automotive design schema and the value-form schema.
Session& sessionWithAllSchemas() {
  Session& session = startSessionIn("ap214");
  const std::string values = dataDir("values") + "/p21_values.exp";
  EXPECT_FALSE(loadExpress(session.schemaSet(), slurp(values), values).has_value());
  return session;
}

// The DATA records the writer makes of what the read gave and its
// warnings, or its message.
std::string readAndWrite(Session& session, const std::string& text, const ReadOptions& options) {
  const ReadOutcome outcome = readExchangeFile(session, text, "file.stp", options);
  if (outcome.model == 0) return outcome.error;
  std::string written = dataRecordsOf(session, outcome.model);
  for (const support::Diagnostic& warning : outcome.warnings) written += warning.format() + "\n";
  session.deleteModel(outcome.model);
  return written;
}

ReadOptions parallel(std::size_t batchBytes) {
  ReadOptions options;
  options.threads = 4;
  options.batchBytes = batchBytes;
  return options;
}

ReadOptions serial() {
  ReadOptions options;
  options.threads = 1;
  return options;
}

std::vector<fs::path> exchangeFilesOfTheProject() {
  std::vector<fs::path> files;
  for (const char* dir : {"runtime/p21/tests/data", "tests/zentor/data", "tests/fuzz/seeds", "editor/examples"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(PROJECT_SOURCE_DIR) / dir)) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() && (extension == ".stp" || extension == ".step" || extension == ".p21"))
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ParallelRead, EveryExchangeFileOfTheProjectReadsAsOnOneThread) {
  Session& session = sessionWithAllSchemas();
  const std::vector<fs::path> files = exchangeFilesOfTheProject();
  ASSERT_GE(files.size(), 20u);
  std::size_t read = 0;
  for (const fs::path& path : files) {
    const std::string text = slurp(path.string());
    const std::string expected = readAndWrite(session, text, serial());
    if (expected.rfind("#1=", 0) == 0) ++read;
    // Pieces of one record each, of a few records, and of the default size.
    for (const std::size_t batchBytes : {std::size_t(1), std::size_t(2000), std::size_t(0)})
      EXPECT_EQ(readAndWrite(session, text, parallel(batchBytes)), expected)
          << path << " in pieces of " << batchBytes << " bytes";
  }
  // Most of them are readable: the comparison is of models, not of messages.
  EXPECT_GE(read, files.size() * 3 / 4);
}

// Pieces are cut after a ';' where a '#' and a digit follow; here such
// places lie inside strings and comments, and records run past them.
TEST(ParallelRead, PiecesCutInStringsAndCommentsAreParsedAgain) {
  Session& session = sessionWithAllSchemas();
  const std::string records =
      "#1=POINT('a;#2=POINT(''b'',(1.));',(0.));\n"
      "/* ;#3=POINT('c',(2.)); */ #4=POINT('d;\n#5=x',(3.));\n"
      "#6=LINE('l;\n  #7=',#1,#4);#8=POINT('e\xE9',(4.,5.));\n";
  const std::string good = wrapRecords(records);
  const std::string bad = wrapRecords(records + "#9=POINT('f;#10=X(1);',(6.)) /* ;#11=POINT('g',(7.)); */\n");
  const std::string expectedGood = readAndWrite(session, good, serial());
  ASSERT_EQ(expectedGood.rfind("#1=POINT('a;#2=POINT(''b'',(1.));',(0.));\n", 0), 0u) << expectedGood;
  ASSERT_NE(expectedGood.find("file.stp:12:26: warning:"), std::string::npos) << expectedGood;
  const std::string expectedBad = readAndWrite(session, bad, serial());
  ASSERT_EQ(expectedBad, "file.stp:14:1: error: expected ';' at the end of the record, found 'ENDSEC'");
  for (std::size_t batchBytes = 1; batchBytes < records.size() + 8; ++batchBytes) {
    EXPECT_EQ(readAndWrite(session, good, parallel(batchBytes)), expectedGood) << batchBytes;
    EXPECT_EQ(readAndWrite(session, bad, parallel(batchBytes)), expectedBad) << batchBytes;
  }
}

// Long runs of text that looks like records (in comments, in strings, in
// a comment inside a record), where a piece read from a false start would
// open a comment or a string of its own, or where the section ends in an
// error: the model or the message is the one thread's.
TEST(ParallelRead, TextFullOfFalseRecordStartsReadsAsOnOneThread) {
  auto repeat = [](const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
  };
  const std::string before = "#1=POINT('a',(0.));\n#2=POINT('b',(1.));\n";
  const std::string after = "#3=LINE('l',#1,#2);\n#4=POINT('c',(2.,3.));\n";
  const struct {
    const char* name;
    std::string records;
  } cases[] = {
      {"comment of records", before + "/*" + repeat("; #12=POINT('x',(1.));\n", 60) + "*/\n" + after},
      {"comment of records opening comments", before + "/*" + repeat("; #12=POINT('x',(1.)); /* ;\n", 60) + "*/\n" + after},
      {"comment of records opening strings", before + "/*" + repeat("; #12=POINT('x;\n", 60) + "*/\n" + after},
      {"comment of bare names", before + "/*" + repeat(";#12=", 200) + "*/\n" + after},
      {"string of records", before + "#5=POINT('" + repeat(";#12=POINT(''y'',(1.)); /* ", 60) + "',(4.));\n" + after},
      {"comment in a record", before + "#5=POINT('s',/*" + repeat(";\n#12=POINT('z", 60) + "*/(5.));\n" + after},
      {"string holding a comment's end", before + "#5=POINT('" + repeat("*/; #12=", 60) + "',(6.));\n" + after},
      {"comment not closed", before + "/*" + repeat("; #12=POINT('x',(1.)); /* ;\n", 60) + after},
      {"string not closed", before + "#5=POINT('" + repeat("; #12=POINT(", 60) + after},
      {"bad record among false starts", before + "/*" + repeat("; #12=X(", 60) + "*/ #6=POINT('d',(7.)) #7=\n" + after},
  };
  Session& session = sessionWithAllSchemas();
  for (const auto& c : cases) {
    const std::string text = wrapRecords(c.records);
    const std::string expected = readAndWrite(session, text, serial());
    for (const std::size_t batchBytes : {std::size_t(1), std::size_t(5), std::size_t(64), std::size_t(700)})
      EXPECT_EQ(readAndWrite(session, text, parallel(batchBytes)), expected)
          << c.name << " in pieces of " << batchBytes << " bytes";
  }
}

}  // namespace
}  // namespace rt::p21
