// files_test.cpp - file dialogs (default extension, overwrite question, no
// existence check on open), the file class and its standard error message,
// and the settings with the recent-file list.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framework/file_dialog.h"
#include "framework/settings.h"
#include "framework/stdio_file.h"
#include "framework/tests/test_support.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using sample::testing::runScript;

// Plain substring search, with no pattern matching, so the expected text must carry the
// transcript's own escapes and line ends.
bool has(const std::string& transcript, const std::string& text) { return transcript.find(text) != std::string::npos; }

// One scratch folder per test: the constructor leaves it empty and the destructor deletes it with
// its contents. Keep it in a named local that outlives the run and every check on its files.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test programs running side by side apart, and the test name separates
    // tests within one. current_test_info() is null outside a running test, so construct this only
    // inside a test body. Two objects alive in one test would share a path, and the second would
    // empty the first.
    path = fs::temp_directory_path() / ("framework_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

TEST(FileDialog, DefaultExtensionIsAppendedOnlyToANameWithout) {
  struct Case {
    std::string raw, ext, expected;
  } cases[] = {
      {"/a/out", "stp", "/a/out.stp"},
      {"/a/out.step", "stp", "/a/out.step"},
      {"/a/out.", "stp", "/a/out."},        // a dot of its own counts as an extension
      {"/a.v2/out", "stp", "/a.v2/out.stp"},  // a dot in the folder does not
      {"/a/out", ".stp", "/a/out.stp"},
      {"/a/out", "", "/a/out"},
      {"/a/./b/../out", "txt", "/a/out.txt"},
  };
  // The path is also normalised: "/a/./b/../out" first becomes "/a/out" and then takes ".txt". A
  // leading dot in the extension is not doubled, so "stp" and ".stp" both give "/a/out.stp".
  for (const Case& c : cases) EXPECT_EQ(fw::FileDialog::completeName(c.raw, c.ext), c.expected) << c.raw;
  // A relative name is completed to a full path under the current folder.
  EXPECT_EQ(fw::FileDialog::completeName("rel", "txt"), (fs::current_path() / "rel.txt").string());
  // An existing folder keeps its name, so that writing there meets the folder.
  const TempDir dir;
  // The folder must be on disk before the call. Its name has no dot, so otherwise it would get
  // ".stp" like "/a/out" in the table.
  fs::create_directories(dir.file("folder"));
  EXPECT_EQ(fw::FileDialog::completeName(dir.file("folder"), "stp"), dir.file("folder"));
}

TEST(FileDialog, SaveAsksBeforeReplacingAndNoGoesBackToTheDialog) {
  TempDir dir;
  std::string existing = dir.file("kept.txt");
  std::ofstream(existing) << "old\n";
  // Answers are queued ahead of the command that uses them, so each group of "file" and
  // "messagebox" lines belongs to the "command" line below it. After the No the dialog is open
  // again and needs an answer of its own, here file-cancel.
  std::string script = "file " + dir.file("kept") + "\n" +                            // gets ".txt": exists
                       "messagebox no\n" +                                             // do not replace
                       "file-cancel\n" +                                               // back in the dialog
                       "command Sample/Write file...\n" +
                       "file " + dir.file("kept") + "\n" +
                       "messagebox yes \"" + existing + " already exists.\\nDo you want to replace it?\"\n" +
                       "command Sample/Write file...\n" +
                       "file " + dir.file("fresh") + "\n" +                           // no question for a new name
                       "command Sample/Write file...\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.transcript;
  EXPECT_TRUE(has(run.transcript, "filedialog save filter \"Text files (*.txt)|*.txt||\" ext \"txt\"\n"));
  EXPECT_TRUE(has(run.transcript, "  -> " + dir.file("fresh.txt") + "\n")) << run.transcript;
  // OnWriteFile sets lastWritten after its write, so it holds the completed path of the third
  // command, extension included.
  EXPECT_EQ(sample::state().lastWritten, dir.file("fresh.txt"));
  std::ifstream in(existing);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "written") << "replaced after Yes";
}

TEST(FileDialog, OpenDoesNotCheckExistenceAndTheFileClassReportsTheError) {
  TempDir dir;
  std::string missing = dir.file("missing.txt");
  // completed in two forms below: as the plain message here, and with escaped quotes for the
  // transcript.
  std::string expected = "Cannot open the file \"" + missing + "\": No such file or directory.";
  EXPECT_EQ(fw::fileErrorMessage(missing, ENOENT), expected);
  // The dialog accepts the missing name without a question. The one message box answered here
  // comes from CStdioFile::Open, which OnReadFile calls without an error object.
  auto run = runScript("file " + missing + "\n" + "messagebox ok\n" + "command Sample/Read file...\n");
  ASSERT_EQ(run.status, 0) << run.transcript;
  // The transcript writes quotes inside a message as \", so the expected text is spelled again
  // with the backslashes.
  std::string quoted = "Cannot open the file \\\"" + missing + "\\\": No such file or directory.";
  EXPECT_TRUE(has(run.transcript, "messagebox \"" + quoted + "\" caption \"Sample\" icon exclamation\n")) << run.transcript;
  // OnReadFile returns on the failed Open before it assigns lastRead.
  EXPECT_EQ(sample::state().lastRead, "");
}

TEST(StdioFile, ReadsLinesBytesAndBlocksAndSeeksBack) {
  TempDir dir;
  std::string path = dir.file("lines.txt");
  // Binary mode keeps the bytes as written: 7 for "first\r\n", 7 for "second\n" and 4 for "last",
  // 18 in all. The mixed line ends and the unfinished last line are the cases ReadString has to
  // handle.
  std::ofstream(path, std::ios::binary) << "first\r\nsecond\nlast";
  CStdioFile file;
  ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
  std::string line;
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "first");
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "second");
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "last");
  // The unfinished last line still counted as a line; only the call after it reports the end.
  EXPECT_FALSE(file.ReadString(line));
  // The reads above ran to the end of the file, so the byte and block reads need the position back
  // at 0.
  file.SeekToBegin();
  EXPECT_EQ(file.ReadByte(), 'f');
  char block[64];
  // ReadByte took one of the 18 bytes, which leaves 17. The count includes the carriage return
  // that ReadString strips, so Read delivers raw bytes, and a short block is a normal result.
  EXPECT_EQ(file.Read(block, sizeof block), 17u);
  EXPECT_EQ(file.Read(block, sizeof block), 0u);
  EXPECT_STREQ(file.GetFilePath(), path.c_str());
}

TEST(StdioFile, OpenFailureGoesToTheCallersErrorWhenGiven) {
  CStdioFile file;
  fw::FileError error;
  // With an error object passed in, the caller gets the failure as a code and can build the same
  // message text from it through message().
  EXPECT_FALSE(file.Open("/nonexistent/dir/x.txt", CStdioFile::modeRead, &error));
  EXPECT_EQ(error.error, ENOENT);
  EXPECT_EQ(error.message(), "Cannot open the file \"/nonexistent/dir/x.txt\": No such file or directory.");
  EXPECT_FALSE(file.IsOpen());
}

TEST(Settings, RecentFilesRoundTripThroughTheSettingsFile) {
  TempDir dir;
  // Must be set before open(). The override names the folder itself, so settings.ini lies directly
  // in it, without the key and program name as subfolders.
  setenv("QZ_SETTINGS_DIR", dir.path.c_str(), 1);
  {
    fw::Settings settings;
    settings.open("Local AppWizard-Generated Applications", "Sample");
    EXPECT_EQ(settings.filePath(), dir.file("settings.ini"));
    fw::RecentFileList recent;
    recent.setCapacity(2);
    // With capacity 2 the list goes /a, then /b /a, then /a /b as the repeated name moves to the
    // front, then /c /a as /b drops off the end.
    for (const char* p : {"/a", "/b", "/a", "/c"}) recent.add(p);
    EXPECT_EQ(recent.entries(), (std::vector<std::string>{"/c", "/a"}));
    recent.save(settings);
    settings.WriteProfileInt("Settings", "Count", 7);
    // save() and WriteProfileInt() only hand their values to the settings object; flush() is
    // checked here for success, and the block then ends so that the second object has to take its
    // values from the file.
    EXPECT_TRUE(settings.flush());
  }
  fw::Settings again;
  again.open("Local AppWizard-Generated Applications", "Sample");
  fw::RecentFileList recent;
  recent.setCapacity(2);
  recent.load(again);
  EXPECT_EQ(recent.entries(), (std::vector<std::string>{"/c", "/a"}));
  EXPECT_EQ(again.GetProfileInt("Settings", "Count", 0), 7);
  EXPECT_EQ(again.GetProfileString("Settings", "Missing", "fallback"), "fallback");
}

TEST(Settings, FolderFollowsTheKeyAndProgramUnlessOverridden) {
  const char* saved = std::getenv("QZ_SETTINGS_DIR");
  // Copied at once, because the pointer from getenv may no longer be valid after the environment
  // changes below.
  std::string keep = saved ? saved : "";
  // The override would win over XDG_CONFIG_HOME, so it has to be out of the way while the derived
  // path is checked.
  unsetenv("QZ_SETTINGS_DIR");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(fw::Settings::folderFor("Local AppWizard-Generated Applications", "Quarrow"),
            "/cfg/Local AppWizard-Generated Applications/Quarrow");
  unsetenv("XDG_CONFIG_HOME");
  if (!keep.empty()) setenv("QZ_SETTINGS_DIR", keep.c_str(), 1);
}

}  // namespace

namespace {

// The standard File commands: Save asks for a name the first time and keeps
// it; Open insists on an existing file and reopens the dialog when it is not.
TEST(FileCommands, SaveAsksOnceAndOpenWantsAnExistingFile) {
  TempDir dir;
  std::string saved = dir.file("doc.sample");
  std::string missing = dir.file("nothing.sample");
  // Reset first, then filled: assigning a fresh State afterwards would wipe documentBytes, and the
  // save would write nothing.
  sample::state() = sample::State{};
  sample::state().documentBytes = "data\n";
  // The first Save uses the "file" answer and the second needs none, as the document has its name
  // by then. Open with the missing name shows the message and returns to the dialog, hence the
  // file-cancel; the last Open succeeds.
  auto run = runScript("file " + saved + "\n" + "command File/Save\n" +
                           "expect-title doc.sample - Sample\n" +
                           "command File/Save\n" +  // no dialog the second time
                           "file " + missing + "\n" + "messagebox ok\n" + "file-cancel\n" + "command File/Open...\n" +
                           "file " + saved + "\n" + "command File/Open...\n" + "expect-title doc.sample - Sample\n",
                       true);
  ASSERT_EQ(run.status, 0) << run.transcript;
  // "data\n" is 5 bytes. Two saves ran, so 10 would mean that the second one appended.
  EXPECT_EQ(fs::file_size(saved), 5u);
  EXPECT_TRUE(has(run.transcript, "messagebox \"" + missing + "\\nFile not found.\\nCheck the file name and try again.\""))
      << run.transcript;
}

// readWholeFile returns an error text, empty on success, and fills its last argument. The limit
// passed is 1 MiB. A failed read is recorded as a test failure and the caller still gets whatever
// text holds.
std::string contents(const std::string& path) {
  std::string text;
  EXPECT_EQ(support::readWholeFile(path, std::size_t{1} << 20, text), "") << path;
  return text;
}

// A save goes through a temporary file: the file named changes only when
// the document wrote something, and a document that writes nothing (as the
// programs' do) neither empties an opened file nor creates a new one.
TEST(FileCommands, SaveReplacesAFileOnlyWithWhatTheDocumentWrote) {
  // Declared outside the table because two pointers in the first case point into this string; it
  // must outlive the loop.
  const std::string exchange = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    std::string bytes;   // what the document writes
    bool openFirst;      // File > Open the file, then Save; else Save of a new document
    const char* after;   // nullptr: still no file
  } cases[] = {
      {"Save after Open of a file the document does not write", exchange.c_str(), "", true, exchange.c_str()},
      {"Save of a new document that writes nothing", nullptr, "", false, nullptr},
      {"Save after Open of a file the document writes", "old", "new\n", true, "new\n"},
      {"Save of a new document that writes", nullptr, "new\n", false, "new\n"},
  };
  for (const Case& c : cases) {
    // Inside the loop on purpose: the path is the same for each case, and the destructor clears it
    // before the next one starts. The entry count at the end relies on that.
    TempDir dir;
    std::string path = dir.file("lib.stp");
    if (c.before) {
      std::ofstream(path, std::ios::binary) << c.before;
      // Mode 0640 differs from the common default of 0644 and from the 0600 of mkstemp files, so a
      // replacement that did not carry the old mode over would show.
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    sample::state() = sample::State{};
    sample::state().documentBytes = c.bytes;
    // After Open the document has a name and Save does not ask, so the one "file" answer goes to
    // Open. For a new document the same answer goes to Save.
    std::string script = c.openFirst ? "file " + path + "\ncommand File/Open...\ncommand File/Save\n"
                                     : "file " + path + "\ncommand File/Save\n";
    auto run = runScript(script, true);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.transcript;
    EXPECT_EQ(fs::exists(path), c.after != nullptr) << c.name;
    if (c.after) { EXPECT_EQ(contents(path), c.after) << c.name; }
    if (c.before && c.after) {
      EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
          << c.name << ": the replaced file's permissions";
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
    // Only lib.stp may remain. A forgotten temporary file would make the count 2, or 1 where no
    // file is expected.
    EXPECT_EQ(entries, c.after ? 1u : 0u) << c.name << ": no temporary file is left behind";
  }
}

TEST(FileCommands, ASaveThatCannotWriteSaysSoAndCreatesNothing) {
  TempDir dir;
  // The folder "gone" is never created, so the save already fails at making its temporary file.
  std::string path = dir.file("gone/lib.stp");
  sample::state() = sample::State{};
  sample::state().documentBytes = "new\n";
  // The title check shows that a failed save does not give the document the chosen name.
  auto run = runScript("file " + path + "\nmessagebox ok\ncommand File/Save\nexpect-title Untitled - Sample\n", true);
  ASSERT_EQ(run.status, 0) << run.transcript;
  EXPECT_TRUE(has(run.transcript, "Cannot write the file \\\"" + path + "\\\": cannot make a temporary file in the folder " +
                                      dir.file("gone") + " (No such file or directory); nothing was written. The file was left unchanged."))
      << run.transcript;
  // Checks the folder and not just the file: the save must not create missing folders on the way.
  EXPECT_FALSE(fs::exists(dir.file("gone")));
}

}  // namespace
