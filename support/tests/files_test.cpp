/*
 * Checks the helpers that read a whole input into a string, judge an input path with and without
 * opening it, and cut a path down to its last part. Reading is driven first by in-memory sources,
 * then by real files. An empty message or reason means success. The tests that need files build
 * their own folder under the temporary directory and remove it as their last step.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"

namespace support {
namespace {

TEST(ReadAllBytes, KnownSizeIsAllocatedOnceAndLimitsHold) {
  std::size_t given = 0;
  constexpr std::size_t size = 3 << 20;
  // Once size bytes are given, min(room, 0) makes this return 0, which marks the end of the data.
  auto zeros = [&given](char* into, std::size_t room) {
    const std::size_t n = std::min(room, size - given);
    std::memset(into, 'z', n);
    given += n;
    return n;
  };
  std::string text;
  EXPECT_EQ(readAllBytes(zeros, size, std::size_t{4} << 30, text), "");
  EXPECT_EQ(text.size(), size);
  // Doubling would leave a capacity near 6 MiB for these 3 MiB; the 64 bytes leave room for
  // rounding.
  EXPECT_LE(text.capacity(), size + 64);  // not grown to twice the file

  auto endless = [](char* into, std::size_t room) {
    std::memset(into, 0, room);
    return room;
  };
  // This source never returns 0, so only the limit on bytes received can end the read.
  EXPECT_EQ(readAllBytes(endless, 0, 5 << 20, text), "the file is larger than 5 MiB");
  EXPECT_TRUE(text.empty());
  // Here the announced 6 MiB is itself above the 5 MiB limit.
  EXPECT_EQ(readAllBytes(endless, 6 << 20, 5 << 20, text), "the file is larger than 5 MiB");
}

TEST(ReadWholeFile, ReadsFilesAndRefusesWhatIsNoFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("support_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "three.txt").string();
  // The explicit length 4 keeps the bytes after the NUL; without it the string would end at "a".
  std::ofstream(file, std::ios::binary) << std::string("a\0b\n", 4);

  std::string text = "old";
  EXPECT_EQ(readWholeFile(file, 100, text), "");
  EXPECT_EQ(text, std::string("a\0b\n", 4));
  EXPECT_EQ(readWholeFile(file, 3, text), "the file is larger than 3 bytes");
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(readWholeFile(folder.string(), 100, text), "cannot open the file (Is a directory)");
  EXPECT_EQ(readWholeFile("/dev/zero", 100, text), "cannot open the file (not a regular file)");
  EXPECT_EQ(readWholeFile((folder / "none").string(), 100, text),
            "cannot open the file (No such file or directory)");
  std::filesystem::remove_all(folder);
}

// The check without opening gives the refusals the opening check gives, and
// a FIFO passes it without waiting for a writer.
TEST(CheckInput, RefusesWhatOpenInputRefusesWithoutOpening) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("support_check_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "plain.exp") << "SCHEMA s;\n";
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
  // An error of 0 does not mean accepted: /dev/zero has no errno but is refused, so the reason
  // decides.
  const struct {
    std::string path;
    int error;
    const char* reason;
  } cases[] = {
      {(folder / "plain.exp").string(), 0, ""},
      {(folder / "fifo").string(), 0, ""},
      {folder.string(), EISDIR, "Is a directory"},
      {"/dev/zero", 0, "not a regular file"},
      {(folder / "none").string(), ENOENT, "No such file or directory"},
  };
  for (const auto& c : cases) {
    const OpenedInput checked = checkInput(c.path);
    EXPECT_EQ(checked.file, nullptr);
    EXPECT_EQ(checked.error, c.error) << c.path;
    EXPECT_EQ(checked.reason, c.reason) << c.path;
    if (c.path.find("fifo") != std::string::npos) continue;  // opening it would wait for a writer
    OpenedInput opened = openInput(c.path);
    EXPECT_EQ(opened.reason, c.reason) << c.path;
    // An opened file belongs to the caller, who must close it.
    if (opened.file) std::fclose(opened.file);
  }
  std::filesystem::remove_all(folder);
}

TEST(BaseName, IsWhatFollowsTheLastSlashOrBackslash) {
  // Whichever separator comes last counts, even when both kinds are mixed, and a trailing one
  // leaves an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"/work/out/tool_crib.stp", "tool_crib.stp"},
      {"C:\\data\\Foot.stp", "Foot.stp"},
      {"/mnt/c\\data/Foot.stp", "Foot.stp"},
      {"tool_crib.stp", "tool_crib.stp"},
      {"out/", ""},
      {"", ""},
      {"/", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(baseName(path), name) << path;
}

}  // namespace
}  // namespace support
