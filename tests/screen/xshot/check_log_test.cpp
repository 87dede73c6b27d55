// The screen-log checker: it passes only when the windows shown are the
// expected ones and every screenshot they name exists and is not blank.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/screen/xshot/rgb_image.h"

namespace {

namespace fs = std::filesystem;

// Runs the log-checking script on made-up logs and compares its exit status with the one each case
// demands. SetUp gives every test a private directory holding one picture with two colours, one
// with a single colour and the expected window list. check then writes a log beside them, starts
// the script through the shell with the log, the list and the xshot program, and returns the exit
// status. TearDown removes the directory.
class CheckLog : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("check_log_test_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    xshot::RgbImage picture(4, 4);
    // One white pixel on the zero-filled picture makes two colours, the least that counts as not
    // blank.
    picture.set(1, 1, 255, 255, 255);
    std::string error;
    ASSERT_TRUE(xshot::writePng((m_dir / "good.png").string(), picture, error)) << error;
    ASSERT_TRUE(xshot::writePng((m_dir / "blank.png").string(), xshot::RgbImage(4, 4), error)) << error;
    write("expected.txt", "window dialog 100 \"About\"\n  button 1 \"OK\"\n");
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // script starts.
  void write(const std::string& name, const std::string& text) { std::ofstream(m_dir / name) << text; }

  int check(const std::string& log) {
    write("log.txt", log);
    std::string cmd = std::string("bash ") + CHECK_SCRIPT + " " + (m_dir / "log.txt").string() + " " +
                      (m_dir / "expected.txt").string() + " " + XSHOT_PATH + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // A run that did not exit normally gives -1, which matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path m_dir;
};

TEST_F(CheckLog, PassesOnlyWhenWindowsAndPicturesAreRight) {
  // The first row passes although its log carries shot names and positions that expected.txt
  // lacks.
  struct Case {
    const char* name;
    std::string log;
    int status;
  } cases[] = {
      {"as expected", "window dialog 100 \"About\" shot=good.png\n  button 1 \"OK\" @ 1,2 50x20\n", 0},
      {"blank picture", "window dialog 100 \"About\" shot=blank.png\n  button 1 \"OK\" @ 1,2 50x20\n", 1},
      {"missing picture", "window dialog 100 \"About\" shot=none.png\n  button 1 \"OK\" @ 1,2 50x20\n", 1},
      {"other caption", "window dialog 100 \"Abut\" shot=good.png\n  button 1 \"OK\" @ 1,2 50x20\n", 1},
      {"control missing", "window dialog 100 \"About\" shot=good.png\n", 1},
      {"window not found on the server",
       "window dialog 100 \"About\" shot-failed: no window titled \"About\" on the X server\n  button 1 \"OK\"\n", 1},
      {"nothing logged", "", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.log), c.status) << c.name;
}

}  // namespace
