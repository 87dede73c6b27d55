// Scripted sessions of quarrow (--script): the enable states of the three
// commands, cancelled and failing dialogs, and the export's file names.
//
// Each script in scripts/ runs in a fresh folder holding the example schema;
// "@DIR@" in a script stands for that folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/quarrow/quarrow_run.h"
#include "tests/support/refused_targets.h"

namespace fs = std::filesystem;

namespace {

// Drives quarrow through --script and checks the transcript and the files left behind. ScriptRun
// takes a row of kScripts, copies the example, lets prepare add files, runs the script and passes
// the folder and transcript to check for what the script does not assert itself. The QuarrowExport
// tests build their scripts in code with refusedExportScript, where the answers to dialogs stand
// before the command that opens them. The QuarrowScript tests cover the driver: an unmet
// expectation ends with status 1, an overlong line with status 2.
class ScriptRun : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptRun, Holds) {
  const ScriptCase& c = GetParam();
  WorkFolder folder;
  folder.copyExample("tool_crib.exp");
  // Runs after the example is copied and before the script starts, so a row can set up existing
  // targets or further sources. Rows with {} have no such step.
  if (c.prepare) c.prepare(folder);
  const RunResult result = folder.runScript(QUARROW_SCRIPTS_DIR, c.script);
  // Not fatal, so the row's own check still runs and adds its findings when the script has failed.
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  if (c.check) c.check(folder, result);
}

// Looks for the header at position 0 only, so a file that still begins with its old text does not
// count.
bool isExchangeFile(const WorkFolder& folder, const std::string& name) {
  return folder.read(name).rfind("ISO-10303-21;", 0) == 0;
}

// Rows without a check rely on the expectations inside the script, which reach the test through
// the exit status. The two rows that start with "old\n" in crib.stp are a pair: a confirmed export
// must replace it, a declined one must leave it.
const ScriptCase kScripts[] = {
    {"enable_states.txt", {}, {}},
    {"cancelled_compile.txt", {}, {}},
    {"missing_source.txt", {}, {}},
    {"export_twice.txt", [](const WorkFolder& f) { f.write("crib.stp", "old\n"); },
     [](const WorkFolder& f, const RunResult&) { EXPECT_TRUE(isExchangeFile(f, "crib.stp")); }},
    {"export_declined.txt", [](const WorkFolder& f) { f.write("crib.stp", "old\n"); },
     [](const WorkFolder& f, const RunResult&) { EXPECT_EQ(f.read("crib.stp"), "old\n"); }},
    {"export_without_extension.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       EXPECT_TRUE(isExchangeFile(f, "crib.stp"));
       EXPECT_FALSE(fs::exists(f.file("crib")));
     }},
    {"export_failure.txt",
     [](const WorkFolder& f) {
       // A folder in the place of the target makes the write fail; the file put into it shows
       // afterwards that the folder was left alone.
       fs::create_directory(f.file("crib.stp"));
       f.write("crib.stp/kept.txt", "kept\n");
     },
     [](const WorkFolder& f, const RunResult& r) {
       const std::string path = f.file("crib.stp").string();
       // The transcript keeps a message on one line and writes its line breaks as the two
       // characters \n, hence the doubled backslashes.
       EXPECT_NE(r.out.find("messagebox \"The dictionary could not be written to " + path +
                            ".\\n\\n" + path + ": "),
                 std::string::npos)
           << r.out;
       EXPECT_NE(r.out.find("\" caption \"Quarrow\" icon error"), std::string::npos) << r.out;
       EXPECT_EQ(f.read("crib.stp/kept.txt"), "kept\n");
     }},
    {"compile_problems.txt",
     [](const WorkFolder& f) {
       f.write("clash.exp",
               "SCHEMA s;\nTYPE a = INTEGER;\nEND_TYPE;\nENTITY a;\nEND_ENTITY;\nEND_SCHEMA;\n");
     },
     [](const WorkFolder& f, const RunResult& r) {
       EXPECT_NE(r.out.find("messagebox \"The compile of " + f.file("clash.exp").string() +
                            " stopped early: the rest of the source was not read.\\n\\n"
                            "1 problem (1 error, 0 warnings): the problems list below the "
                            "dictionary shows it in source order.\""),
                 std::string::npos)
           << r.out;
       // The row gives severity, line and column: "ENTITY a;" is the fourth line of clash.exp and
       // a is its eighth character.
       EXPECT_NE(r.out.find("list 403: 1 rows\n  error | 4 | 8 | "), std::string::npos) << r.out;
     }},
    {"compile_shows_dictionary.txt", {},
     [](const WorkFolder& f, const RunResult& r) {
       EXPECT_NE(r.out.find("list 403: 0 rows\n"), std::string::npos) << r.out;
       // The save dialog suggests the source's path with .exp changed to .stp. The script then
       // saves as crib.stp, which is the file read below.
       EXPECT_NE(r.out.find("filedialog save filter \"STEP exchange file (*.stp)|*.stp||\" ext "
                            "\"stp\" name \"" + f.file("tool_crib.stp").string() + "\"\n"),
                 std::string::npos)
           << r.out;
       const std::string written = f.read("crib.stp");
       // The header takes the schema's own name, tool_crib_schema, and the source's file name
       // without its folder.
       EXPECT_NE(written.find("FILE_DESCRIPTION(('Dictionary of tool_crib_schema, compiled from "
                              "tool_crib.exp'),'2;1');"),
                 std::string::npos)
           << written.substr(0, 400);
       // These are the last two fields of the FILE_NAME entry, the originating system and an empty
       // authorisation. On failure the first 400 characters are shown instead of the whole export.
       EXPECT_NE(written.find(",'Quarrow','');\nFILE_SCHEMA"), std::string::npos) << written.substr(0, 400);
     }},
    {"accelerators_and_toolbar.txt", {},
     [](const WorkFolder&, const RunResult& r) {
       const std::size_t open = r.out.find("filedialog open");
       const std::size_t save = r.out.find("filedialog save");
       // Both positions must be checked before they are compared: a missing save dialog gives
       // npos, the largest value, and EXPECT_LT alone would pass.
       EXPECT_NE(open, std::string::npos) << r.out;
       EXPECT_NE(save, std::string::npos) << r.out;
       EXPECT_LT(open, save) << r.out;
     }},
    {"recent_files.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       // The newest file comes first: File1 is doc8 and File7 is doc2.
       const std::string settings = f.read("settings/settings.ini");
       EXPECT_NE(settings.find("File1=" + f.file("doc8.qrw").string() + "\n"), std::string::npos)
           << settings;
       EXPECT_NE(settings.find("File7=" + f.file("doc2.qrw").string() + "\n"), std::string::npos)
           << settings;
       // The list ends at seven entries, so no eighth key may be written.
       EXPECT_EQ(settings.find("File8="), std::string::npos) << settings;
     }},
    {"view_follows_source.txt",
     [](const WorkFolder& f) {
       f.write("widget.exp",
               "SCHEMA shop;\nENTITY gauge;\n  size : lenght;\nEND_ENTITY;\n"
               "ENTITY precision_gauge SUBTYPE OF (gauge);\nEND_ENTITY;\n"
               "TYPE gauge = INTEGER;\nEND_TYPE;\nEND_SCHEMA;\n");
       f.write("notes.txt", "not a schema\n");
     },
     [](const WorkFolder& f, const RunResult& r) {
       // Both sources' problems, each compile's own.
       EXPECT_NE(r.out.find("list 403: 2 rows\n  warning | 3 | 10 | "), std::string::npos) << r.out;
       EXPECT_NE(r.out.find("list 403: 0 rows\n"), std::string::npos) << r.out;
       // By name, then in source order again.
       const std::size_t byName = r.out.find("\"calibration\" image");
       // Each search starts from the previous hit, so the three positions follow the order of the
       // transcript; crib + 1 steps over the hit already found.
       const std::size_t crib = r.out.find("\"crib_item ABSTRACT\" image", byName);
       const std::size_t sourceOrder = r.out.find("\"crib_item ABSTRACT\" image", crib + 1);
       ASSERT_NE(byName, std::string::npos) << r.out;
       ASSERT_NE(crib, std::string::npos) << r.out;
       ASSERT_NE(sourceOrder, std::string::npos) << r.out;
       // By name calibration comes before crib_item and instrument; in source order instrument
       // comes before calibration, which tells the two listings apart.
       EXPECT_LT(r.out.find("\"instrument ABSTRACT\" image", sourceOrder),
                 r.out.find("\"calibration\" image", sourceOrder))
           << r.out;
       EXPECT_NE(r.out.find("messagebox \"Quarrow opens EXPRESS sources (*.exp); \\\"" +
                            f.file("notes.txt").string() + "\\\" is none."),
                 std::string::npos)
           << r.out;
     }},
    {"warnings_without_box.txt", [](const WorkFolder& f) { f.write("empty.exp", ""); }, {}},
    {"about_and_print.txt", {},
     [](const WorkFolder&, const RunResult& r) {
       EXPECT_NE(r.out.find("dialog 100 \"About Quarrow\""), std::string::npos) << r.out;
     }},
};

// gtest allows no dots in a test's name, so the script's file name goes through scriptTestName
// first.
INSTANTIATE_TEST_SUITE_P(Quarrow, ScriptRun, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<ScriptCase>& info) { return scriptTestName(info.param.script); });

// The script that compiles tool_crib.exp and exports to `path`, which exists:
// the replace question is answered yes and the failure box must say `text`.
std::string refusedExportScript(const std::string& path, const std::string& text, bool asked = true) {
  // The file and messagebox lines are answers queued for the next command, so they must precede it
  // and stand in the order in which the dialogs open. With asked false no replace question is
  // expected. The last line checks that a refused export leaves the command enabled.
  return "command STEP/Open session\nfile tool_crib.exp\ncommand EXPRESS/compile\nfile " + path +
         (asked ? "\nmessagebox yes" : "") + "\nmessagebox ok \"" + text + "\"\ncommand STEP/Export dictionary\n"
         "expect-enabled STEP/Export dictionary\n";
}

// The compiled source under any of its names: the box says so, the source
// and the links to it stay as they were.
TEST(QuarrowExport, TheSourceUnderAnyNameIsRefused) {
  // A null make means the source itself. The hard link is the hardest name to recognise: it is no
  // symbolic link and its resolved path differs from the source's, so only the identity of the
  // file gives it away.
  const struct {
    const char* name;
    void (*make)(const WorkFolder&);
  } names[] = {
      {"tool_crib.exp", nullptr},
      {"alias.exp", [](const WorkFolder& f) { fs::create_symlink("tool_crib.exp", f.file("alias.exp")); }},
      {"hard.exp", [](const WorkFolder& f) { fs::create_hard_link(f.file("tool_crib.exp"), f.file("hard.exp")); }},
      {"sub/../tool_crib.exp", [](const WorkFolder& f) { fs::create_directory(f.file("sub")); }},
  };
  for (const auto& name : names) {
    WorkFolder folder;
    folder.copyExample("tool_crib.exp");
    const std::string source = folder.read("tool_crib.exp");
    if (name.make) name.make(folder);
    // symlink_status does not follow links, so an alias replaced by a regular file would show up
    // in the comparison at the end. The name must exist by now, which is why make runs first.
    const fs::file_type kind = fs::symlink_status(folder.file(name.name)).type();
    const std::string path = folder.file(name.name).string();
    // The file dialog gives the path without its "sub/..".
    const std::string shown = folder.file(name.name).lexically_normal().string();
    folder.write("session.txt",
                 refusedExportScript(path, "The dictionary could not be written to " + shown +
                                               ".\\n\\nIt is the EXPRESS source that was compiled; "
                                               "nothing was written."));
    const RunResult result = folder.run({"--script", "session.txt"});
    EXPECT_EQ(result.status, 0) << name.name << "\n" << result.out << result.err;
    EXPECT_EQ(folder.read("tool_crib.exp"), source) << name.name;
    EXPECT_EQ(fs::symlink_status(folder.file(name.name)).type(), kind) << name.name;
  }
}

// The writer's refusals (refusedTargets) reach the box with the file and the
// reason, and the target stays as it was.
TEST(QuarrowExport, RefusedTargetsAreReportedWithTheReason) {
  // The function is passed without its default argument, so the helper has to supply asked itself.
  // The lambda provides the source that the script compiles.
  expectEachTargetRefused<WorkFolder>("The dictionary could not be written to", refusedExportScript,
                                      [](const WorkFolder& f) { f.copyExample("tool_crib.exp"); });
}

// A script that expects what does not happen fails with its line number:
// the tests above would pass vacuously if the driver ignored expectations.
TEST(QuarrowScript, WrongExpectationFails) {
  // Compiling is not enabled before a session is open, so this expectation cannot hold.
  WorkFolder folder;
  folder.write("session.txt", "expect-enabled EXPRESS/compile\n");
  const RunResult result = folder.run({"--script", "session.txt"});
  EXPECT_EQ(result.status, 1) << result.out << result.err;
}

TEST(QuarrowScript, ReadsTheScriptFromStandardInput) {
  WorkFolder folder;
  // The second argument is the program's standard input, which "-" selects as the script. The
  // expectation that fails in the test above holds here because the session is opened first.
  const RunResult result =
      folder.run({"--script", "-"}, "command STEP/Open session\nexpect-enabled EXPRESS/compile\n");
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

// A script on standard input is read as it runs, each line at most 64 KiB:
// a line without end (the bytes of /dev/zero) is refused at once, and what
// stood before it has run.
TEST(QuarrowScript, AScriptLineHasALengthLimit) {
  WorkFolder folder;
  // 1 << 20 is 1048576 bytes without a line end, sixteen times the limit of 65536.
  RunResult result = folder.run({"--script", "-"}, std::string(1 << 20, '\0'));
  EXPECT_EQ(result.status, 2) << result.out << result.err;
  EXPECT_EQ(result.err, "<stdin>:1: error: the line is longer than 65536 bytes\n");
  result = folder.run({"--script", "-"}, "command STEP/Open session\n" + std::string(1 << 20, 'x'));
  EXPECT_EQ(result.status, 2) << result.out << result.err;
  EXPECT_NE(result.out.find("command STEP/Open session (32771): enabled\n"), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "<stdin>:2: error: the line is longer than 65536 bytes\n");
}

}  // namespace
