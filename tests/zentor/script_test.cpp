// Scripted sessions of zentor (--script): the command states, New with the
// Information dialog, the class tree's context menu and export. Each script
// in scripts/ runs in a fresh folder; "@DIR@" in a script stands for it.
// Exported files are read back by sdai-tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/zentor/zentor_run.h"

namespace fs = std::filesystem;

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) {
    text.replace(p, from.size(), to);
  }
  return text;
}

struct ScriptCase {
  const char* script;                              // file in scripts/
  std::function<void(const WorkFolder&)> prepare;  // extra files, may be empty
  std::function<void(const WorkFolder&, const RunResult&)> check;  // may be empty
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.script; }

RunResult runScript(const WorkFolder& folder, const std::string& name) {
  const std::string script =
      replaceAll(readFile(fs::path(ZENTOR_SCRIPTS_DIR) / name), "@DIR@", folder.path().string());
  folder.write("session.txt", script);
  return folder.run({"--script", "session.txt"});
}

// What `sdai-tool read` says of an exchange file: "instances N\nschema S\n".
void expectReadBack(const WorkFolder& folder, const std::string& name, int instances) {
  const RunResult read = folder.runTool({"read", name});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "instances " + std::to_string(instances) + "\nschema iso13584_library_schema\n")
      << name;
}

class ScriptRun : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptRun, Holds) {
  const ScriptCase& c = GetParam();
  WorkFolder folder;
  if (c.prepare) c.prepare(folder);
  const RunResult result = runScript(folder, c.script);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  if (c.check) c.check(folder, result);
}

const ScriptCase kScripts[] = {
    {"enable_states.txt", {}, {}},
    {"new_add_export.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       // library, supplier_BSU, supplier_element, organization, address,
       // item_names, then three classes of three instances each
       expectReadBack(f, "parts.stp", 6 + 3 * 3);
     }},
};

std::string caseName(const testing::TestParamInfo<ScriptCase>& info) {
  std::string name = info.param.script;
  name = name.substr(0, name.find('.'));
  std::string out;
  bool upper = true;
  for (char ch : name) {
    if (ch == '_') {
      upper = true;
    } else {
      out += upper ? static_cast<char>(std::toupper(ch)) : ch;
      upper = false;
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Zentor, ScriptRun, testing::ValuesIn(kScripts), caseName);

// A script that expects what does not happen fails with its line number:
// the tests above would pass vacuously if the driver ignored expectations.
TEST(ZentorScript, WrongExpectationFails) {
  WorkFolder folder;
  folder.write("session.txt", "expect-enabled Library/New\n");
  const RunResult result = folder.run({"--script", "session.txt"});
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  EXPECT_NE(result.out.find("session.txt:1:"), std::string::npos) << result.out;
}

}  // namespace
