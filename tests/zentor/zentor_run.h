// zentor_run.h - running the real zentor binary from a test: a fresh work
// folder with a private settings folder, the arguments, and what came back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// A fresh, empty folder for one test; removed when the object goes.
class WorkFolder {
public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path file(const std::string& name) const { return m_path / name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  // Copies one of the test data files (tests/zentor/data/NAME) here.
  void copyData(const std::string& name) const;

  // Runs zentor in this folder with the settings in <folder>/settings;
  // `input` goes to its standard input.
  RunResult run(const std::vector<std::string>& arguments, const std::string& input = "") const;
  // Runs sdai-tool in this folder.
  RunResult runTool(const std::vector<std::string>& arguments) const;

private:
  std::filesystem::path m_path;
};

std::string readFile(const std::filesystem::path& path);
// The lines of a text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);
