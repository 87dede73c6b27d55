// The writer of every output: the old file survives every failure, no
// temporary is left behind, and streams are written, never replaced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/files.h"
#include "support/output_file.h"

namespace support {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("support_output_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_dir);
  }

  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
  }

  fs::path m_dir;
};

TEST_F(OutputFileTest, CommitReplacesTheFile) {
  const fs::path path = m_dir / "out.stp";
  std::ofstream(path) << "old";
  OutputFile file;
  ASSERT_TRUE(file.open(path.string()));
  EXPECT_FALSE(file.isStream());
  ASSERT_TRUE(file.write("new "));
  ASSERT_TRUE(file.write(std::string(3 << 20, 'x')));  // past the buffer
  EXPECT_EQ(slurp(path), "old");                      // not yet replaced
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(slurp(path).substr(0, 4), "new ");
  EXPECT_EQ(slurp(path).size(), 4u + (3u << 20));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, DiscardKeepsTheOldFile) {
  const fs::path path = m_dir / "out.stp";
  std::ofstream(path) << "old";
  {
    OutputFile file;
    ASSERT_TRUE(file.open(path.string()));
    ASSERT_TRUE(file.write("partial"));
  }  // destroyed without commit
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, TargetThatTurnsIntoAFolderMeanwhileIsLeftAlone) {
  const fs::path path = m_dir / "taken";
  OutputFile file;
  ASSERT_TRUE(file.open(path.string()));
  ASSERT_TRUE(file.write("x"));
  fs::create_directories(path / "child");
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.error(), "Is a directory");
  EXPECT_TRUE(fs::is_directory(path / "child"));
  EXPECT_EQ(entries(), 1u);
}

// Targets that may not be replaced: refused at open, before anything is
// created or written, and left as they were.
TEST_F(OutputFileTest, TargetsThatMayNotBeReplacedAreRefused) {
  fs::create_directories(m_dir / "folder");
  ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0644), 0);
  std::ofstream(m_dir / "linked") << "old";
  fs::create_hard_link(m_dir / "linked", m_dir / "second-link");
  std::ofstream(m_dir / "source.exp") << "old";
  fs::create_symlink("source.exp", m_dir / "source-link");
  startRun();  // as a program does: what it reads from now on is an input
  std::string error;
  std::size_t size = 0;
  std::FILE* read = openForReading((m_dir / "source.exp").string(), error, size);
  ASSERT_NE(read, nullptr) << error;
  std::fclose(read);
  const std::string source = (m_dir / "source.exp").string();
  const struct {
    fs::path path;
    std::string error;
  } cases[] = {
      {m_dir / "folder", "Is a directory"},
      {m_dir / "fifo", "no program reads from the pipe; nothing was written"},
      {m_dir / "linked", "has 2 hard links; replacing it would separate it from the others"},
      {m_dir / "source.exp", "is the same file as the input " + source + "; nothing was written"},
      {m_dir / "source-link", "is the same file as the input " + source + "; nothing was written"},
      {m_dir / "no" / "out.stp",
       "cannot make a temporary file in the folder " + (m_dir / "no").string() +
           " (No such file or directory); nothing was written"},
      {"", "no file name given"},
  };
  const std::size_t before = entries();
  for (const auto& c : cases) {
    OutputFile file;
    EXPECT_FALSE(file.open(c.path.string())) << c.path;
    EXPECT_EQ(file.error(), c.error) << c.path;
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(fs::status(m_dir / "fifo").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::hard_link_count(m_dir / "linked"), 2u);
  EXPECT_EQ(slurp(m_dir / "second-link"), "old");
  EXPECT_EQ(slurp(m_dir / "source.exp"), "old");

  // The one input a write is meant to replace (a document saved over itself),
  // by its rules; once replaced, it is the run's own output and no input.
  EXPECT_EQ(writeFile((m_dir / "source-link").string(), "new", OutputRules{source}), "");
  EXPECT_EQ(slurp(m_dir / "source.exp"), "new");
  EXPECT_TRUE(fs::is_symlink(m_dir / "source-link"));
  EXPECT_EQ(writeFile(source, "again"), "");
  EXPECT_EQ(slurp(m_dir / "source.exp"), "again");
}

// Through a layer that takes no rules, an input may be replaced while an
// InputReplacement names it, and no other.
TEST_F(OutputFileTest, AnInputReplacementAllowsItsFileOnly) {
  startRun();
  const std::string library = (m_dir / "library.stp").string();
  const std::string supplier = (m_dir / "supplier.stp").string();
  for (const std::string& path : {library, supplier}) {
    std::ofstream(path) << "old";
    std::string error;
    std::size_t size = 0;
    std::FILE* read = openForReading(path, error, size);
    ASSERT_NE(read, nullptr) << error;
    std::fclose(read);
  }
  const std::string refused = "is the same file as the input " + supplier + "; nothing was written";
  {
    const InputReplacement saving(library);
    EXPECT_EQ(writeFile(supplier, "lost"), refused);
    EXPECT_EQ(writeFile(library, "saved"), "");
  }
  EXPECT_EQ(slurp(library), "saved");
  EXPECT_EQ(writeFile(supplier, "lost"), refused);
  EXPECT_EQ(slurp(supplier), "old");
}

TEST_F(OutputFileTest, ReadOnlyTargetAndFolderAreRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const fs::path path = m_dir / "locked.stp";
  std::ofstream(path) << "old";
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  OutputFile file;
  EXPECT_FALSE(file.open(path.string()));
  EXPECT_EQ(file.error(), "cannot replace the file (Permission denied)");
  EXPECT_EQ(slurp(path), "old");

  fs::create_directories(m_dir / "shut");
  std::ofstream(m_dir / "shut" / "out.stp") << "old";
  fs::permissions(m_dir / "shut", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(file.open((m_dir / "shut" / "out.stp").string()));
  EXPECT_EQ(file.error(), "cannot make a temporary file in the folder " + (m_dir / "shut").string() +
                              " (Permission denied); nothing was written");
  EXPECT_EQ(slurp(m_dir / "shut" / "out.stp"), "old");
}

TEST_F(OutputFileTest, SymbolicLinkIsWrittenThroughAndStays) {
  fs::create_directories(m_dir / "real");
  std::ofstream(m_dir / "real" / "data.stp") << "old";
  fs::create_symlink("real/data.stp", m_dir / "relative");     // resolved beside the link
  fs::create_symlink(m_dir / "relative", m_dir / "absolute");  // a chain of two
  for (const char* name : {"relative", "absolute"}) {
    OutputFile file;
    ASSERT_TRUE(file.open((m_dir / name).string())) << file.error();
    EXPECT_EQ(file.target(), (m_dir / "relative").parent_path().string() + "/real/data.stp");
    ASSERT_TRUE(file.write(name));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_TRUE(fs::is_symlink(m_dir / name));
    EXPECT_EQ(slurp(m_dir / "real" / "data.stp"), name);
  }
  EXPECT_EQ(entries(), 3u);
}

TEST_F(OutputFileTest, ReplacementKeepsTheMode) {
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read}) {
    const fs::path path = m_dir / "private.stp";
    std::ofstream(path) << "old";
    fs::permissions(path, mode);
    EXPECT_EQ(writeFile(path.string(), "new"), "");
    EXPECT_EQ(slurp(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), mode);
  }
}

// A valid name of 250 bytes: the temporary beside it must not be longer than
// a name may be.
TEST_F(OutputFileTest, LongestNamesAreWritten) {
  const fs::path path = m_dir / (std::string(246, 'n') + ".stp");
  std::ofstream(path) << "old";
  EXPECT_EQ(writeFile(path.string(), "new"), "");
  EXPECT_EQ(slurp(path), "new");
  EXPECT_EQ(entries(), 1u);
}

// A write that fails half-way (the file-size limit stands in for a full
// disk) keeps the old file and leaves no temporary.
TEST_F(OutputFileTest, FailedWriteKeepsTheOldFile) {
  const fs::path path = m_dir / "out.stp";
  std::ofstream(path) << "old";
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = writeFile(path.string(), std::string(3 << 20, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, "cannot write the file; the old one is kept (File too large)");
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(entries(), 1u);
}

// Devices, pipes and the process's own descriptors are written straight
// through and never replaced.
TEST_F(OutputFileTest, StreamsAreWrittenThrough) {
  OutputFile file;
  ASSERT_TRUE(file.open("/dev/null")) << file.error();
  EXPECT_TRUE(file.isStream());
  ASSERT_TRUE(file.write("gone"));
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);

  // A full device: the error is reported.
  EXPECT_EQ(writeFile("/dev/full", "x"), "cannot write (No space left on device)");

  // A FIFO with a reader.
  const fs::path fifo = m_dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string received;
  std::thread reader([&] { received = slurp(fifo); });
  std::string error;
  for (int attempt = 0; attempt < 500; ++attempt) {  // until the reader has opened it
    error = writeFile(fifo.string(), "through the pipe");
    if (error.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reader.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(received, "through the pipe");
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

  // A descriptor that leads to a file opened for appending (as the shell's
  // >> opens it): its lines stay and the new text follows them.
  const fs::path log = m_dir / "log.txt";
  std::ofstream(log) << "earlier\n";
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(isStreamTarget("/dev/fd/" + std::to_string(fd)));
  EXPECT_FALSE(isStandardOutput("/dev/fd/" + std::to_string(fd)));
  EXPECT_EQ(writeFile("/proc/self/fd/" + std::to_string(fd), "later\n"), "");
  EXPECT_EQ(writeFile("/dev/fd/" + std::to_string(fd), "last\n"), "");
  ::close(fd);
  EXPECT_EQ(slurp(log), "earlier\nlater\nlast\n");
  EXPECT_EQ(entries(), 2u);

  EXPECT_TRUE(isStandardOutput("-"));
  EXPECT_TRUE(isStandardOutput("/dev/stdout"));
  EXPECT_TRUE(isStreamTarget("/dev/null"));
  EXPECT_FALSE(isStreamTarget(log.string()));
}

TEST_F(OutputFileTest, SameFileKnowsNamesOfFilesNotYetThere) {
  std::ofstream(m_dir / "a.stp") << "a";
  fs::create_symlink("a.stp", m_dir / "to-a");
  fs::create_directories(m_dir / "sub");
  EXPECT_TRUE(sameFile((m_dir / "a.stp").string(), (m_dir / "to-a").string()));
  EXPECT_TRUE(sameFile((m_dir / "new.svg").string(), (m_dir / "sub" / ".." / "new.svg").string()));
  EXPECT_FALSE(sameFile((m_dir / "new.svg").string(), (m_dir / "new.dot").string()));
  EXPECT_FALSE(sameFile((m_dir / "a.stp").string(), (m_dir / "new.dot").string()));
  EXPECT_TRUE(sameFile("-", "/dev/stdout"));
}

}  // namespace
}  // namespace support
