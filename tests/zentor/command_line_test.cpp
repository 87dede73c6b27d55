// A library named on zentor's command line, as the desktop's Open With starts
// it, opens as File > Open opens the chosen file: the same title, command
// states and tree, in a session opened for it; a file that cannot be read is
// reported as Load reports it and leaves the editor running, empty.
#include <gtest/gtest.h>

#include "tests/zentor/zentor_run.h"

namespace {

// What the session shows once the library is open.
const char kShowOpened[] =
    "echo -- opened\n"
    "expect-title shapes.stp - Zentor\n"
    "state STEP/Open session\n"
    "state File/Open...\n"
    "state File/Save\n"
    "state Library/New\n"
    "state Library/export\n"
    "state Library/Load Supplier Library\n"
    "tree\n";

// The transcript from "-- opened" on, without the tree items' instance
// handles.
std::string afterOpening(const std::string& transcript) {
  std::string shown;
  bool opened = false;
  for (std::string line : linesOf(transcript)) {
    opened = opened || line == "-- opened";
    if (!opened) continue;
    if (const std::size_t data = line.find(" data="); data != std::string::npos)
      line.erase(data, line.find(' ', data + 1) - data);
    shown += line + "\n";
  }
  return shown;
}

TEST(CommandLineFile, OpensTheLibraryAsFileOpenDoes) {
  WorkFolder byMenu;
  byMenu.copyData("shapes.stp");
  byMenu.write("session.txt", std::string("file-cancel\n"
                                          "command STEP/Open session\n"
                                          "file shapes.stp\n"
                                          "dialog 130\nok\nend\n"
                                          "command File/Open...\n") +
                                  kShowOpened);
  const RunResult menu = byMenu.run({"--script", "session.txt"});
  ASSERT_EQ(menu.status, 0) << menu.out << menu.err;

  WorkFolder byCommandLine;
  byCommandLine.copyData("shapes.stp");
  // The Information dialog's summary comes up during the start-up.
  byCommandLine.write("session.txt", std::string("dialog 130\nok\nend\n") + kShowOpened);
  const RunResult named = byCommandLine.run({"--script", "session.txt", "shapes.stp"});
  ASSERT_EQ(named.status, 0) << named.out << named.err;

  const std::string shown = afterOpening(named.out);
  EXPECT_NE(shown.find("state STEP/Open session (32771): greyed"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Shapes"), std::string::npos) << shown;
  EXPECT_EQ(shown, afterOpening(menu.out));
}

TEST(CommandLineFile, AFileThatCannotBeReadIsReportedAndTheEditorStays) {
  WorkFolder folder;
  folder.copyData("unreadable.stp");
  folder.write("session.txt",
               "messagebox ok \"@DIR@/unreadable.stp:10:27: error: expected ',' or ')' in the parameter list, "
               "found ';'\"\n"
               "expect-title Untitled - Zentor\n"
               "expect-disabled STEP/Open session\n"
               "expect-enabled Library/Load\n"
               "expect-enabled Library/New\n"
               "expect-disabled Library/export\n");
  const std::string script = replaceAll(folder.read("session.txt"), "@DIR@", folder.path().string());
  folder.write("session.txt", script);
  const RunResult result = folder.run({"--script", "session.txt", "unreadable.stp"});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

TEST(CommandLineFile, NamesOneDocumentAtMost) {
  WorkFolder folder;
  folder.write("session.txt", "expect-title Untitled - Zentor\n");
  const RunResult twice = folder.run({"--script", "session.txt", "a.stp", "b.stp"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("one document at a time"), std::string::npos) << twice.err;
  const RunResult mistyped = folder.run({"--script", "session.txt", "shwo"});
  EXPECT_EQ(mistyped.status, 2);
  EXPECT_NE(mistyped.err.find("unknown command \"shwo\""), std::string::npos) << mistyped.err;
}

}  // namespace
