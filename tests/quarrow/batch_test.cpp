// quarrow compile: exit statuses, the diagnostic and summary lines, and the
// exported dictionary read back by the toolkit.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "compiler/app/compile_report.h"
#include "contract/step_toolkit.h"
#include "framework/stdio_file.h"
#include "tests/quarrow/quarrow_run.h"

namespace fs = std::filesystem;

namespace {

// Puts schema sources into a fresh WorkFolder, runs the quarrow binary there and compares the
// RunResult's status, out and err with exact text or patterns. Short inline schemas go through the
// rows of kBatchCases; the longer tests use tool_crib.exp for the diagram, usage errors, help and
// export. For an export, readBack loads the written file into a model in this process, and
// countDictionary and batchSummaryLine turn it back into a summary line. kExampleSummary is
// expected both from the program's output and from that read-back, so it has to change together
// with the example schema.
const char kExampleSummary[] =
    "summary: entities=10 types=21 explicit=37 derived=4 inverse=4 unique=3 problems=0";

// One row of the table, filled by brace lists, so the order of the fields is part of every row.
// The plain pointers refer to string literals and stay valid when gtest copies a row.
struct BatchCase {
  const char* name;
  const char* source;               // written to s.exp; nullptr: no file at all
  std::vector<std::string> arguments;
  // 0 for a compile with no problems or with warnings alone, 1 for errors in the source, 2 for a
  // bad command line or a file that cannot be read. A 2 also loosens the check on the number of
  // stderr lines.
  int status;
  const char* summary;              // the expected stdout line, nullptr: none
  std::vector<const char*> errLines;  // regular expressions, one per stderr line, in order
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BatchCase;
// without it a failing row would be shown as raw bytes.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchRun : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchRun, StatusAndOutput) {
  const BatchCase& c = GetParam();
  WorkFolder folder;
  // With a null source the folder gets no s.exp; the rows that do this name something else or no
  // source at all.
  if (c.source != nullptr) folder.write("s.exp", c.source);
  const RunResult result = folder.run(c.arguments);
  EXPECT_EQ(result.status, c.status) << result.out << result.err;
  if (c.summary != nullptr) {
    // Equality, not a search: with an expected summary, standard output may hold that one line and
    // nothing more.
    EXPECT_EQ(result.out, std::string(c.summary) + "\n");
  } else {
    EXPECT_EQ(result.out.find("summary:"), std::string::npos) << result.out;
  }
  const std::vector<std::string> lines = linesOf(result.err);
  // Fatal on purpose: the loop below indexes lines by the position in errLines and would run past
  // the end if too few lines came out.
  ASSERT_GE(lines.size(), c.errLines.size()) << result.err;
  for (std::size_t i = 0; i < c.errLines.size(); ++i) {
    // regex_match has to cover the whole line, which is why patterns for a partly known text end
    // in .* and dots in file names are escaped.
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(c.errLines[i])))
        << "line " << i + 1 << ": " << lines[i] << "\nexpected: " << c.errLines[i];
  }
  // For status 0 and 1 the listed lines are the complete stderr, so an extra diagnostic fails the
  // row. For status 2 further lines may follow the expected ones.
  if (c.status != 2) {
    EXPECT_EQ(lines.size(), c.errLines.size()) << result.err;
  }
}

const BatchCase kBatchCases[] = {
    {"CleanSchema",
     "SCHEMA s;\nTYPE label = STRING;\nEND_TYPE;\nENTITY e;\n  name : label;\nEND_ENTITY;\n"
     "END_SCHEMA;\n",
     {"compile", "s.exp"}, 0,
     "summary: entities=1 types=1 explicit=1 derived=0 inverse=0 unique=0 problems=0", {}},
    {"UndeclaredTypeIsAWarning",
     "SCHEMA s;\nENTITY e;\n  size : lenght;\nEND_ENTITY;\nEND_SCHEMA;\n",
     {"compile", "s.exp"}, 0,
     "summary: entities=1 types=0 explicit=1 derived=0 inverse=0 unique=0 problems=1",
     {R"(s\.exp:3:10: warning: .*lenght.*)"}},
    {"KindClashIsAnError",
     "SCHEMA s;\nTYPE a = INTEGER;\nEND_TYPE;\nENTITY a;\nEND_ENTITY;\nEND_SCHEMA;\n",
     {"compile", "s.exp"}, 1,
     "summary: entities=0 types=1 explicit=0 derived=0 inverse=0 unique=0 problems=1",
     {R"(s\.exp:4:[0-9]+: error: .*\ba\b.*)"}},
    {"LowerCaseKeywordsCompile",
     "schema s;\nentity e;\n  n : list [1:?] of integer;\nend_entity;\nend_schema;\n",
     {"compile", "s.exp"}, 0,
     "summary: entities=1 types=0 explicit=1 derived=0 inverse=0 unique=0 problems=0", {}},
    {"SourceNotBeginningWithSchemaStopsAtOnce",
     "ENTITY e;\nEND_ENTITY;\n",
     {"compile", "s.exp"}, 1,
     "summary: entities=0 types=0 explicit=0 derived=0 inverse=0 unique=0 problems=1",
     {R"(s\.exp:1:[0-9]+: error: .*)"}},
    {"MissingSourceIsAFileError", nullptr, {"compile", "none.exp"}, 2, nullptr,
     {R"(quarrow: Cannot open the file ".*/none\.exp": No such file or directory\.)"}},
    {"FolderAsSourceIsAFileError", nullptr, {"compile", "."}, 2, nullptr,
     {R"(quarrow: Cannot open the file ".*": Is a directory\.)"}},
    {"DeviceAsSourceIsAFileError", nullptr, {"compile", "/dev/zero"}, 2, nullptr,
     {R"(quarrow: Cannot open the file "/dev/zero": not a regular file\.)"}},
    {"CompileWithoutSource", nullptr, {"compile"}, 2, nullptr,
     {R"(quarrow: compile needs a source file .*)"}},
    {"UnknownOption", "SCHEMA s;\n", {"compile", "s.exp", "--fast"}, 2, nullptr,
     {R"(quarrow: unknown option --fast for compile \(see --help\))"}},
};

// The name field becomes the last part of the test's name, as in
// Quarrow/BatchRun.StatusAndOutput/CleanSchema. gtest wants these unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Quarrow, BatchRun, testing::ValuesIn(kBatchCases),
                         [](const testing::TestParamInfo<BatchCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(QuarrowBatch, ExampleSchemaCompilesClean) {
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  const RunResult result = folder.run({"compile", "tool_crib.exp"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, std::string(kExampleSummary) + "\n");
  EXPECT_EQ(result.err, "");
}

// The diagram's graph, checked in its DOT form: entities, ABSTRACT marked,
// thick supertype links, attributes as labelled links to their types.
TEST(QuarrowBatch, DiagramDrawsEntitiesSupertypesAndAttributes) {
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  RunResult result = folder.run({"compile", "tool_crib.exp", "--diagram", "crib.dot"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The diagram line repeats the name as given on the command line, whereas the dictionary line of
  // an export carries the path that folder.file gives.
  EXPECT_NE(result.out.find("diagram: crib.dot\n"), std::string::npos) << result.out;
  std::string dot = folder.read("crib.dot");
  // The match includes the tabs and line breaks of the DOT layout. The doubled backslash is
  // different: it stands for the two characters \n inside the label, which DOT turns into a line
  // break between (ABS) and the name.
  EXPECT_NE(dot.find("crib_item\t[class=entity,\n\t\tlabel=\"(ABS)\\ncrib_item\"]"), std::string::npos) << dot;
  // The edge runs from subtype to supertype, but dir=back draws the tail's arrow, so the open
  // circle sits at the subtype's end. The pattern stops after 2.5 and leaves open what follows.
  EXPECT_NE(dot.find("kit -> crib_item\t[arrowhead=none,\n\t\tarrowtail=odot,\n\t\tdir=back,\n\t\tpenwidth=2.5"),
            std::string::npos)
      << dot;
  EXPECT_NE(dot.find("precision_gauge -> gauge\t["), std::string::npos) << dot;
  // Attribute links end in nodes named after the entity, a slash and more, such as
  // "kit/3/STRING(40) FIXED" below, so "kit/" must not occur yet.
  EXPECT_EQ(dot.find("kit/"), std::string::npos) << "no attribute links without --diagram-attributes";

  // This writes to the same crib.dot as the first run, so dot has to be read again before the next
  // checks.
  result = folder.run({"compile", "tool_crib.exp", "--diagram", "crib.dot", "--diagram-attributes"});
  ASSERT_EQ(result.status, 0) << result.err;
  dot = folder.read("crib.dot");
  // The label joins the attribute's name and its aggregate, "rows L[1:?]", and needs quotes in DOT
  // because of the space and brackets; case_label below is a plain identifier and has none.
  EXPECT_NE(dot.find("rack -> \"rack/slot_row\"\t[arrowhead=odot,\n\t\tlabel=\"rows L[1:?]\"]"),
            std::string::npos)
      << dot;
  EXPECT_NE(dot.find("kit -> \"kit/3/STRING(40) FIXED\"\t[arrowhead=odot,\n\t\tlabel=case_label,\n\t\tstyle=dashed]"),
            std::string::npos)
      << dot;

  // The root is given in upper case although the schema's entity appears as instrument elsewhere,
  // so this also covers that case is ignored in the name.
  result = folder.run({"compile", "tool_crib.exp", "--diagram", "crib.dot", "--root", "INSTRUMENT"});
  ASSERT_EQ(result.status, 0) << result.err;
  dot = folder.read("crib.dot");
  EXPECT_NE(dot.find("precision_gauge -> gauge"), std::string::npos) << dot;
  // Searches for the bare word, so neither a kit node nor a link from or to it may remain once the
  // diagram is limited to the root.
  EXPECT_EQ(dot.find("kit"), std::string::npos) << dot;

  for (const auto& [arguments, message] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"compile", "tool_crib.exp", "--diagram", "crib.dot", "--root", "wrench"},
            "quarrow: the schema has no entity wrench\n"},
           {{"compile", "tool_crib.exp", "--diagram", "crib.pdf"},
            "quarrow: crib.pdf: the diagram must be a .svg, .png or .dot file\n"}}) {
    result = folder.run(arguments);
    EXPECT_EQ(result.status, 2) << result.err;
    // Compared as a whole, so the message must be the one and only line on standard error.
    EXPECT_EQ(result.err, message);
  }
  result = folder.run({"compile", "tool_crib.exp", "--diagram", "crib.svg", "--diagram-attributes"});
  ASSERT_EQ(result.status, 0) << result.err;
  // rfind with position 0 can match at the very start or not at all, which makes it a test for a
  // prefix.
  EXPECT_EQ(folder.read("crib.svg").rfind("<?xml", 0), 0u);
}

// The command line outside compile: usage errors are one line naming the
// word and the hint, with status 2 and no window (the tests run without a
// display, so a window would end in a display error instead).
TEST(QuarrowCommandLine, UsageErrorsAreOneLineAndNoWindowOpens) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* out;  // exact standard output, nullptr: not looked at
    const char* err;  // exact standard error
  } cases[] = {
      {"a folder as script", {"--script", "."}, 2, "", ".: error: cannot read the script: Is a directory\n"},
      {"a missing script", {"--script", "none.txt"}, 2, "",
       "none.txt: error: cannot read the script: No such file or directory\n"},
      {"a device as script", {"--script", "/dev/zero"}, 2, "", "/dev/zero: error: cannot read the script: not a regular file\n"},
      {"a mistyped subcommand", {"compil", "x.exp"}, 2, "", "quarrow: unknown command \"compil\" (see --help)\n"},
      {"an unknown word", {"frobnicate"}, 2, "", "quarrow: unknown command \"frobnicate\" (see --help)\n"},
      {"an unknown option", {"--frobnicate"}, 2, "", "quarrow: unknown option --frobnicate (see --help)\n"},
      {"an unknown short option", {"-x"}, 2, "", "quarrow: unknown option -x (see --help)\n"},
      {"compile without a source", {"compile"}, 2, "",
       "quarrow: compile needs a source file (SOURCE.exp) (see --help)\n"},
      {"two documents", {"a.qrw", "b.qrw"}, 2, "", "quarrow: one document at a time, not also \"b.qrw\" (see --help)\n"},
      {"the version", {"--version"}, 0, "Quarrow 1.0\n", ""},
      {"a script with the backend after it", {"--script", "held.txt", "--backend", "headless"}, 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    // Written for each case, though just the last one runs it. Its expectation holds at program
    // start, so that script ends with status 0.
    folder.write("held.txt", "expect-enabled STEP/Open session\n");
    const RunResult result = folder.run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.out << result.err;
    // The script run has a null out because it may print a transcript; the usage errors demand an
    // empty standard output instead.
    if (c.out) { EXPECT_EQ(result.out, c.out) << c.name; }
    EXPECT_EQ(result.err, c.err) << c.name;
  }
}

// Help is a success, printed to standard output with status 0. Searching for fragments leaves the
// wording around them free to change.
TEST(QuarrowBatch, HelpListsBothModes) {
  WorkFolder folder;
  const RunResult result = folder.run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("quarrow compile SOURCE.exp [-o|--output OUT.stp]"), std::string::npos);
  EXPECT_NE(result.out.find("quarrow --script FILE"), std::string::npos);
  EXPECT_NE(result.out.find("--backend NAME"), std::string::npos);
  EXPECT_NE(result.out.find("quarrow --version"), std::string::npos);
}

// ---- export ---------------------------------------------------------------------

// Reads an exchange file into a new model of the test's own session.
DictionaryFigures readBack(const fs::path& path) {
  // The static is set by the first call and reused by later ones, so the toolkit is started once
  // per test process while each file still gets its own model.
  static const SdaiSession session = [] {
    STEPSetWorkPath("");
    return STEPStart();
  }();
  // Deleted here if Open fails; once open, the file is handed to the XFImage below and this
  // function leaves it alone.
  auto* file = new CStdioFile;
  fw::FileError error;
  if (!file->Open(path.string(), CStdioFile::modeRead | CStdioFile::typeText, &error)) {
    delete file;
    // ADD_FAILURE records the failure without leaving the function; the ASSERT macros return
    // without a value and would not compile here. The caller then gets empty figures.
    ADD_FAILURE() << error.message();
    return {};
  }
  XFImage image(file, nullptr, 0);
  image.SetRepository(sdaiOpenRepositoryBN(session, "sdai00.rp"));
  const SdaiModel model = image.ReadXF();
  // Model 0 means the read failed, and the toolkit's last error is then the useful part of the
  // message.
  EXPECT_NE(model, 0) << STEPLastError();
  return countDictionary(model);
}

TEST(QuarrowBatch, ExportedDictionaryReadsBackWithTheSameCounts) {
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  const RunResult result = folder.run({"compile", "tool_crib.exp", "-o", "crib.stp"});
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path written = folder.file("crib.stp");
  // Exact output again: the summary first, then one line with the path of the written file.
  EXPECT_EQ(result.out, std::string(kExampleSummary) + "\ndictionary: " + written.string() + "\n");

  const DictionaryFigures back = readBack(written);
  // The problem count belongs to the compile and is passed in as 0; the other figures come from
  // the file. Equal text therefore means that each of the six counts survived the export.
  EXPECT_EQ(batchSummaryLine(back, 0), kExampleSummary);
  // Checked on its own because the summary line has no field for it.
  EXPECT_EQ(back.unresolvedNames, 0);
}

// What was built before the parse stopped is still written; the status says
// the compile had errors.
TEST(QuarrowBatch, CompileWithErrorsStillExports) {
  WorkFolder folder;
  folder.write("clash.exp",
               "SCHEMA s;\nTYPE a = INTEGER;\nEND_TYPE;\nENTITY a;\nEND_ENTITY;\nEND_SCHEMA;\n");
  const RunResult result = folder.run({"compile", "clash.exp", "-o", "clash.stp"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.out.find("\ndictionary: " + folder.file("clash.stp").string() + "\n"),
            std::string::npos)
      << result.out;
  // The one type is a, declared before the clash, in agreement with types=1 in the
  // "KindClashIsAnError" row.
  EXPECT_EQ(readBack(folder.file("clash.stp")).types, 1);
}

TEST(QuarrowBatch, OutputWithoutExtensionGetsStp) {
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  const RunResult result = folder.run({"compile", "tool_crib.exp", "-o", "crib"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(folder.file("crib.stp")));
  // The extension is added to the name before writing, so nothing may be left under the bare name.
  EXPECT_FALSE(fs::exists(folder.file("crib")));
}

TEST(QuarrowBatch, ExportReplacesAnExistingFile) {
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  folder.write("crib.stp", "old contents\n");
  const RunResult result = folder.run({"compile", "tool_crib.exp", "-o", "crib.stp"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The file must begin with the exchange header, so the old text is gone. Unlike the menu's
  // export, the batch run replaces the file without a question.
  EXPECT_EQ(folder.read("crib.stp").rfind("ISO-10303-21;", 0), 0u);
}

TEST(QuarrowBatch, FailedExportNamesTheFileAndKeepsWhatWasThere) {
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  // A folder of that name cannot be replaced by the new file.
  fs::create_directory(folder.file("crib.stp"));
  // Makes the folder non-empty and gives the test something whose survival it can check
  // afterwards.
  folder.write("crib.stp/kept.txt", "kept\n");
  const RunResult result = folder.run({"compile", "tool_crib.exp", "-o", "crib.stp"});
  // The compile itself succeeds; the failed write alone raises the status to 2.
  EXPECT_EQ(result.status, 2);
  const std::string path = folder.file("crib.stp").string();
  EXPECT_NE(result.err.find("quarrow: The dictionary could not be written to " + path + ". "),
            std::string::npos)
      << result.err;
  EXPECT_EQ(folder.read("crib.stp/kept.txt"), "kept\n");

  // Here the parent folders do not exist, a failure different from the one above, yet it leads to
  // the same status and message.
  const RunResult missing =
      folder.run({"compile", "tool_crib.exp", "-o", "no/such/folder/crib.stp"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("could not be written to " + folder.file("no/such/folder/crib.stp").string()),
            std::string::npos)
      << missing.err;
}

// The source under any of its names is never overwritten with the dictionary.
TEST(QuarrowBatch, ExportOverTheSourceIsRefused) {
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  const std::string source = folder.read("tool_crib.exp");
  // The link's target is relative and resolves inside the work folder.
  fs::create_symlink("tool_crib.exp", folder.file("alias.exp"));
  fs::create_directory(folder.file("sub"));
  // The same file by its own name, through a symbolic link and by a detour through a folder.
  // Comparing the names as text would catch just the first.
  for (const char* output : {"tool_crib.exp", "alias.exp", "sub/../tool_crib.exp"}) {
    const RunResult result = folder.run({"compile", "tool_crib.exp", "-o", output});
    EXPECT_EQ(result.status, 2) << output;
    EXPECT_NE(result.err.find("It is the EXPRESS source that was compiled; nothing was written."),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("dictionary:"), std::string::npos) << result.out;
    // The folder is shared by the three runs, so the source is compared after each one to show
    // which name damaged it.
    EXPECT_EQ(folder.read("tool_crib.exp"), source);
  }
}

TEST(QuarrowBatch, ExportToAFolderSaysSo) {
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  fs::create_directory(folder.file("out"));
  const RunResult result = folder.run({"compile", "tool_crib.exp", "-o", "out"});
  EXPECT_EQ(result.status, 2);
  // The path appears twice: first as the export's target, then in front of the system's reason.
  EXPECT_NE(result.err.find("could not be written to " + folder.file("out").string() + ". " +
                            folder.file("out").string() + ": error: Is a directory"),
            std::string::npos)
      << result.err;
  // An existing folder named out is taken as the target as it stands; .stp is not added to get
  // around it, as it is for the unused name crib in OutputWithoutExtensionGetsStp.
  EXPECT_FALSE(fs::exists(folder.file("out.stp")));
}

}  // namespace
