// Atomic replacement: the old file survives every failure, and no
// temporary file is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/p21/atomic_file.h"
#include "support/files.h"

namespace rt::p21 {
namespace {

namespace fs = std::filesystem;

// Checks that output written through AtomicFile reaches its target at commit and that a refused,
// failed or abandoned write leaves the target alone. The fixture gives each test a directory of
// its own, and a test prepares a target there, drives open, write and commit in that order, then
// looks at the disk. Besides the target's text, most tests compare the number of directory
// entries, because a leftover temporary file beside the target would raise it. Open must come
// first: after a refused one, the tests expect write and commit to return false.
class AtomicFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps two runs at the same time apart, and the test name keeps the tests of
    // one run apart.
    m_dir = fs::temp_directory_path() /
            ("p21_atomic_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left the same directory behind, and its files
    // would upset the entry counts.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  static std::string slurp(const fs::path& path) {
    std::string text;
    EXPECT_EQ(support::readWholeFile(path.string(), std::size_t{1} << 30, text), "") << path;
    return text;
  }
  // Counts direct children and does not descend, so a file inside a subdirectory is not seen.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
  }

  fs::path m_dir;
};

TEST_F(AtomicFileTest, CommitReplacesTheFile) {
  const fs::path path = m_dir / "out.stp";
  std::ofstream(path) << "old";
  AtomicFile file;
  ASSERT_TRUE(file.open(path.string()));
  ASSERT_TRUE(file.write("new "));
  ASSERT_TRUE(file.write(std::string(3 << 20, 'x')));  // past the buffer
  EXPECT_EQ(slurp(path), "old");                      // not yet replaced
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(slurp(path).substr(0, 4), "new ");
  // The two writes add up: 4 bytes of "new " and 3 << 20 = 3145728 of 'x' make 3145732, so no part
  // was lost between them.
  EXPECT_EQ(slurp(path).size(), 4u + (3u << 20));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, DiscardKeepsTheOldFile) {
  const fs::path path = m_dir / "out.stp";
  std::ofstream(path) << "old";
  {
    // The inner scope runs the destructor before the checks below; without it the file would still
    // be open when the directory is counted.
    AtomicFile file;
    ASSERT_TRUE(file.open(path.string()));
    ASSERT_TRUE(file.write("partial"));
  }  // destroyed without commit
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, TargetThatTurnsIntoAFolderMeanwhileIsLeftAlone) {
  const fs::path path = m_dir / "taken";
  AtomicFile file;
  ASSERT_TRUE(file.open(path.string()));
  ASSERT_TRUE(file.write("x"));
  // The folder appears after open has accepted the path, so the conflict is left for commit to
  // find.
  fs::create_directories(path / "child");
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.error(), "Is a directory");
  EXPECT_TRUE(fs::is_directory(path / "child"));
  EXPECT_EQ(entries(), 1u);
}

// Targets that exist and are not a regular file the user may replace:
// refused at open, before anything is created, and left as they were.
TEST_F(AtomicFileTest, TargetsThatAreNotPlainFilesAreRefused) {
  fs::create_directories(m_dir / "folder");
  ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0644), 0);
  std::ofstream(m_dir / "linked") << "old";
  fs::create_hard_link(m_dir / "linked", m_dir / "second-link");
  const struct {
    fs::path path;
    std::string error;
  } cases[] = {
      {m_dir / "folder", "Is a directory"},
      {m_dir / "fifo", "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {m_dir / "linked", "has 2 hard links; replacing it would separate it from the others"},
  };
  // Four entries by now: folder, fifo, linked and second-link.
  const std::size_t before = entries();
  for (const auto& c : cases) {
    AtomicFile file;
    EXPECT_FALSE(file.open(c.path.string())) << c.path;
    EXPECT_EQ(file.error(), c.error) << c.path;
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(fs::status(m_dir / "fifo").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::hard_link_count(m_dir / "linked"), 2u);
  EXPECT_EQ(slurp(m_dir / "second-link"), "old");
}

TEST_F(AtomicFileTest, ReadOnlyTargetIsRefusedAsCopyDoes) {
  // Permission bits do not hold root back, so the refusal could not be provoked.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const fs::path path = m_dir / "locked.stp";
  std::ofstream(path) << "old";
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  AtomicFile file;
  EXPECT_FALSE(file.open(path.string()));
  EXPECT_EQ(file.error(), "cannot replace the file (Permission denied)");
  EXPECT_EQ(slurp(path), "old");
}

TEST_F(AtomicFileTest, SymbolicLinkIsWrittenThroughAndStays) {
  fs::create_directories(m_dir / "real");
  std::ofstream(m_dir / "real" / "data.stp") << "old";
  fs::create_symlink("real/data.stp", m_dir / "relative");      // resolved beside the link
  fs::create_symlink(m_dir / "relative", m_dir / "absolute");  // a chain of two
  for (const char* name : {"relative", "absolute"}) {
    AtomicFile file;
    ASSERT_TRUE(file.open((m_dir / name).string())) << file.error();
    // Both links must lead to the same file; "absolute" gets there through "relative".
    EXPECT_EQ(file.target(), (m_dir / "relative").parent_path().string() + "/real/data.stp");
    ASSERT_TRUE(file.write(name));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_TRUE(fs::is_symlink(m_dir / name));
    EXPECT_EQ(slurp(m_dir / "real" / "data.stp"), name);
  }
  // The folder "real" and the two links; the data file lies one level down and is not counted.
  EXPECT_EQ(entries(), 3u);
}

TEST_F(AtomicFileTest, ReplacementKeepsTheMode) {
  // The modes are 0600 and 0740. The second has an execute bit, which a newly created stream file
  // lacks, so it has to be carried over from the old file.
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read}) {
    const fs::path path = m_dir / "private.stp";
    std::ofstream(path) << "old";
    fs::permissions(path, mode);
    AtomicFile file;
    ASSERT_TRUE(file.open(path.string())) << file.error();
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(slurp(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), mode);
  }
}

TEST_F(AtomicFileTest, MissingDirectoryIsReported) {
  AtomicFile file;
  EXPECT_FALSE(file.open((m_dir / "no" / "such" / "out.stp").string()));
  EXPECT_NE(file.error().find("cannot create a temporary file"), std::string::npos);
  EXPECT_FALSE(file.write("x"));
  EXPECT_FALSE(file.commit());
}

}  // namespace
}  // namespace rt::p21
