// program_run.h - running a real program from an end-to-end test: a fresh
// work folder with a private settings folder, the program's arguments and
// standard input, and what came back; scripted sessions played in it.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// A fresh, empty folder for one test, with its settings folder; removed when
// the object goes.
class ProgramFolder {
public:
  // `program` is the binary that run() starts; the folder is named after
  // `prefix` in the temporary folder.
  ProgramFolder(std::string program, const std::string& prefix);
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path file(const std::string& name) const { return m_path / name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  // Copies DIR/NAME here as NAME.
  void copyFrom(const std::filesystem::path& dir, const std::string& name) const;

  // Runs the program in this folder with the settings in <folder>/settings;
  // `input` goes to its standard input.
  RunResult run(const std::vector<std::string>& arguments, const std::string& input = "") const;
  // The same as a user without root's rights: when this process is root, the
  // program runs as user and group 65534 (setpriv), which may read this
  // folder but write nothing in it; otherwise as run() does.
  RunResult runUnprivileged(const std::vector<std::string>& arguments, const std::string& input = "") const;
  // The same for another binary.
  RunResult runBinary(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& input = "") const;
  // Plays the script DIR/NAME as session.txt, "@DIR@" in it standing for
  // this folder.
  RunResult runScript(const std::filesystem::path& dir, const std::string& name) const;

private:
  std::string m_program;
  std::filesystem::path m_path;
};

// The whole file; "" when it cannot be read (a file the program did not write).
std::string readFile(const std::filesystem::path& path);
// The lines of a text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

// One scripted session of a table of them: the script, what the folder needs
// first and what must hold after.
template <class Folder>
struct ScriptCaseOf {
  const char* script;                                        // file in the scripts folder
  std::function<void(const Folder&)> prepare;                // extra files, may be empty
  std::function<void(const Folder&, const RunResult&)> check;  // may be empty
};

template <class Folder>
void PrintTo(const ScriptCaseOf<Folder>& c, std::ostream* os) {
  *os << c.script;
}

// A test's name from its script's: "export_twice.txt" is ExportTwice.
std::string scriptTestName(const std::string& script);
