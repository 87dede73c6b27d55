// A mapped file that another program cuts shorter while it is read: the lost
// part reads as zeros instead of ending the process, and the cut is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "runtime/p21/file_source.h"

namespace rt::p21 {
namespace {

namespace fs = std::filesystem;

struct CutCase {
  const char* what;
  std::size_t keep;  // bytes left of a file of 5 pages; the size for no cut
};

TEST(FileSourceTest, AMappingReadsZerosWhereTheFileWasCutAndSaysSo) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t size = 5 * page;
  const CutCase cases[] = {
      {"not cut", size},
      {"cut at a page boundary (whole pages lost)", 2 * page},
      {"cut inside the last page (no page lost)", size - 100},
      {"cut to nothing", 0},
  };
  const fs::path path = fs::path(::testing::TempDir()) / "cut_while_mapped.stp";
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    FileSource source;
    ASSERT_TRUE(source.open(path.string())) << source.error();
    const std::string_view text = source.map(size);
    ASSERT_EQ(text.size(), size);
    EXPECT_FALSE(source.wasCut());
    fs::resize_file(path, c.keep);

    std::size_t letters = 0;
    std::size_t zeros = 0;
    for (const char byte : text) (byte == 'x' ? letters : zeros) += 1;
    EXPECT_EQ(letters, c.keep);
    EXPECT_EQ(zeros, size - c.keep);
    EXPECT_EQ(source.wasCut(), c.keep < size);
    source.unmap();
    EXPECT_FALSE(source.wasCut());
  }
  fs::remove(path);
}

}  // namespace
}  // namespace rt::p21
