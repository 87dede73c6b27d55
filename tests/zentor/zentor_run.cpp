// zentor_run.cpp - a work folder per test and the zentor process in it.
#include "tests/zentor/zentor_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Wraps text in single quotes so the shell takes it as one literal word. Empty text becomes '' and
// still counts as an argument.
std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
      // added and the quoting reopened: it's becomes 'it'\''s'.
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

std::atomic<int> g_folderCounter{0};

}  // namespace

// A file that can't be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A final newline adds no extra entry, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

WorkFolder::WorkFolder() {
  const fs::path base = fs::temp_directory_path();
  // The process id separates test programs running at once, the counter separates folders within
  // one program.
  m_path = base / ("zentor-test-" + std::to_string(::getpid()) + "-" +
                   std::to_string(g_folderCounter.fetch_add(1)));
  // Process ids are reused, so a folder left by an earlier run may have this name.
  fs::remove_all(m_path);
  fs::create_directories(m_path / "settings");
}

WorkFolder::~WorkFolder() {
  // With an error code the removal doesn't throw, which in a destructor would end the program.
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

void WorkFolder::write(const std::string& name, const std::string& text) const {
  std::ofstream out(file(name), std::ios::binary);
  out << text;
}

std::string WorkFolder::read(const std::string& name) const { return readFile(file(name)); }

void WorkFolder::copyData(const std::string& name) const {
  fs::copy_file(fs::path(ZENTOR_DATA_DIR) / name, file(name), fs::copy_options::overwrite_existing);
}

RunResult WorkFolder::runTool(const std::vector<std::string>& arguments) const {
  std::string command = "cd " + quoted(m_path.string()) + " && " + quoted(SDAI_TOOL_BINARY);
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " > .tool-stdout 2> .tool-stderr";
  const int raw = std::system(command.c_str());
  RunResult result;
  // If the shell can't be started or is killed by a signal, status keeps its initial value.
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  result.out = read(".tool-stdout");
  result.err = read(".tool-stderr");
  return result;
}

// Input goes through a file, so empty input means immediate end of file. Settings stay in this
// folder and carry over to its next run, while the output files are overwritten.
RunResult WorkFolder::run(const std::vector<std::string>& arguments, const std::string& input) const {
  write(".stdin", input);
  std::string command = "cd " + quoted(m_path.string()) + " && QZ_SETTINGS_DIR=" +
                        quoted((m_path / "settings").string()) + " " + quoted(ZENTOR_BINARY);
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " < .stdin > .stdout 2> .stderr";
  const int raw = std::system(command.c_str());
  RunResult result;
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  result.out = read(".stdout");
  result.err = read(".stderr");
  return result;
}
