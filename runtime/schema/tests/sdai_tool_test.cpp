// Runs the real sdai-tool binary: one line per schema and exit 0, or the
// positioned error and exit 1.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// `feed` stands before the tool in the shell command (a pipe into it).
ToolRun runTool(const std::string& args, const std::string& feed = "") {
  ToolRun r;
  std::string cmd = feed + std::string(SDAI_TOOL_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(SdaiTool, SchemaPrintsCounts) {
  ToolRun r = runTool("schema " + std::string(SCHEMA_TEST_DATA) + "/pdm_schema_12.exp");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "schema\tpdm_schema\t210\t76\n");
}

TEST(SdaiTool, SchemaReportsErrorsWithExitOne) {
  std::string bad = ::testing::TempDir() + "/sdai_tool_bad.exp";
  std::ofstream(bad) << "SCHEMA s;\nENTITY a;\n  x : ;\nEND_ENTITY;\nEND_SCHEMA;\n";
  ToolRun r = runTool("schema " + bad);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, bad + ":3:7: error: expected a type near ';'\n");

  r = runTool("schema " + std::string(SCHEMA_TEST_DATA));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, std::string(SCHEMA_TEST_DATA) + ":1:1: error: cannot open the file (Is a directory)\n");

  r = runTool("schema /dev/zero");  // would never end
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "/dev/zero:1:1: error: cannot open the file (not a regular file)\n");

  r = runTool("schema /dev/stdin", "cat /dev/zero | ");  // a pipe is read, up to the limit
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "/dev/stdin:1:1: error: the file is larger than 256 MiB\n");

  r = runTool("schema " + ::testing::TempDir() + "/no_such_file.exp");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("no_such_file.exp:1:1: error: cannot open the file"), std::string::npos) << r.output;
}

TEST(SdaiTool, HelpListsSubcommands) {
  ToolRun r = runTool("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("schema FILE.exp..."), std::string::npos) << r.output;
  EXPECT_EQ(runTool("frobnicate").exitCode, 2);
}

}  // namespace
