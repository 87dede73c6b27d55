// Atomic replacement: the old file survives every failure, and no
// temporary file is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "runtime/p21/atomic_file.h"

namespace rt::p21 {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("p21_atomic_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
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
  EXPECT_EQ(slurp(path).size(), 4u + (3u << 20));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, DiscardKeepsTheOldFile) {
  const fs::path path = m_dir / "out.stp";
  std::ofstream(path) << "old";
  {
    AtomicFile file;
    ASSERT_TRUE(file.open(path.string()));
    ASSERT_TRUE(file.write("partial"));
  }  // destroyed without commit
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFileTest, FailedRenameKeepsTheOldFileAndReports) {
  const fs::path path = m_dir / "taken";
  fs::create_directories(path / "child");  // a non-empty directory cannot be replaced by a file
  AtomicFile file;
  ASSERT_TRUE(file.open(path.string()));
  ASSERT_TRUE(file.write("x"));
  EXPECT_FALSE(file.commit());
  EXPECT_NE(file.error().find("cannot replace"), std::string::npos) << file.error();
  EXPECT_TRUE(fs::is_directory(path / "child"));
  EXPECT_EQ(entries(), 1u);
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
