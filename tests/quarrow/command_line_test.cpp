// A file named on quarrow's command line, as the desktop opens an EXPRESS
// source with it, opens as File > Open opens the chosen file: the same
// title, command states and view.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/quarrow/quarrow_run.h"

namespace {

// What the session shows once the file is open.
const char kShowOpened[] =
    "echo -- opened\n"
    "expect-title tool_crib.exp - Quarrow\n"
    "state STEP/Open session\n"
    "state EXPRESS/compile\n"
    "state STEP/Export dictionary\n"
    "state File/Save\n";

std::string afterOpening(const std::string& transcript) {
  const std::size_t at = transcript.find("-- opened\n");
  return at == std::string::npos ? std::string() : transcript.substr(at);
}

TEST(CommandLineFile, OpensAsFileOpenDoes) {
  WorkFolder byMenu;
  byMenu.copyExample("tool_crib.exp");
  byMenu.write("session.txt", std::string("file tool_crib.exp\ncommand File/Open...\n") + kShowOpened);
  const RunResult menu = byMenu.run({"--script", "session.txt"});
  ASSERT_EQ(menu.status, 0) << menu.out << menu.err;

  WorkFolder byCommandLine;
  byCommandLine.copyExample("tool_crib.exp");
  byCommandLine.write("session.txt", kShowOpened);
  const RunResult named = byCommandLine.run({"--script", "session.txt", "tool_crib.exp"});
  ASSERT_EQ(named.status, 0) << named.out << named.err;

  EXPECT_NE(afterOpening(named.out), "");
  EXPECT_EQ(afterOpening(named.out), afterOpening(menu.out));
}

// Before a session File > Open reads nothing yet, but a name that may not
// be read is refused with the file error at once, as a compile would refuse
// it: a device (/dev/zero never ends) and a folder are no sources.
TEST(CommandLineFile, FileOpenRefusesWhatMayNotBeRead) {
  const struct {
    const char* name;
    const char* target;  // the name is a link to it (a missing name the file dialog refuses itself)
    const char* reason;
  } cases[] = {
      {"device.exp", "/dev/zero", "not a regular file"},
      {"folder.exp", "/tmp", "Is a directory"},
  };
  for (const auto& c : cases) {
    WorkFolder folder;
    if (c.target) std::filesystem::create_symlink(c.target, folder.file(c.name));
    const std::string path = folder.file(c.name).string();
    folder.write("session.txt", "file " + path + "\nmessagebox ok \"Cannot open the file \\\"" + path + "\\\": " +
                                    c.reason + ".\"\ncommand File/Open...\nexpect-title Untitled - Quarrow\n");
    const RunResult run = folder.run({"--script", "session.txt"});
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.out << run.err;
  }
}

}  // namespace
