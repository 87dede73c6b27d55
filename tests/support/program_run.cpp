// program_run.cpp - a work folder per test and the program's process in it.
#include "tests/support/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// TEXT as one word of a shell command.
std::string shellWord(const std::string& text) {
  std::string q = "'";
  for (char c : text) {
    if (c == '\'') {
      // A quote cannot stand inside single quotes, so the word is closed, an escaped quote added
      // and the word opened again: it's becomes 'it'\''s'.
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// Together with the process id in the folder's name, this keeps apart the folders of one process
// and those of test processes running side by side.
std::atomic<int> g_folderCounter{0};

}  // namespace

std::string readFile(const fs::path& path) {
  std::string text;
  (void)support::readWholeFile(path.string(), std::size_t{1} << 30, text);
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line feed adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty: it would match at every position and the loop would not end.
  for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) {
    text.replace(p, from.size(), to);
  }
  return text;
}

std::string scriptTestName(const std::string& script) {
  const std::string name = script.substr(0, script.find('.'));
  std::string out;
  bool upper = true;
  for (char ch : name) {
    if (ch == '_') {
      upper = true;
    } else {
      out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
      upper = false;
    }
  }
  return out;
}

ProgramFolder::ProgramFolder(std::string program, const std::string& prefix) : m_program(std::move(program)) {
  const fs::path base = fs::temp_directory_path();
  m_path = base / (prefix + "-test-" + std::to_string(::getpid()) + "-" + std::to_string(g_folderCounter.fetch_add(1)));
  // Process ids come round again, so a folder of this name may be left over from an earlier run.
  fs::remove_all(m_path);
  fs::create_directories(m_path / "settings");
}

ProgramFolder::~ProgramFolder() {
  std::error_code ec;
  // A folder a test made read-only is opened again, so that it can go.
  for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Done before the iterator steps into the folder, which it might not be able to list
    // otherwise. Links are passed over because permissions() follows them and would change a
    // folder elsewhere.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(m_path, ec);
}

void ProgramFolder::write(const std::string& name, const std::string& text) const {
  std::ofstream out(file(name), std::ios::binary);
  out << text;
}

std::string ProgramFolder::read(const std::string& name) const { return readFile(file(name)); }

void ProgramFolder::copyFrom(const fs::path& dir, const std::string& name) const {
  fs::copy_file(dir / name, file(name), fs::copy_options::overwrite_existing);
}

RunResult ProgramFolder::run(const std::vector<std::string>& arguments, const std::string& input) const {
  return runBinary(m_program, arguments, input);
}

RunResult ProgramFolder::runUnprivileged(const std::vector<std::string>& arguments, const std::string& input) const {
  if (::geteuid() != 0) return run(arguments, input);
  std::vector<std::string> command = {"--reuid=65534", "--regid=65534", "--clear-groups", m_program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runBinary("setpriv", command, input);
}

RunResult ProgramFolder::runBinary(const std::string& binary, const std::vector<std::string>& arguments,
                                   const std::string& input) const {
  write(".stdin", input);
  // After the cd, relative names in the arguments mean files in this folder; a relative path to
  // the binary would be looked up from here too.
  std::string command = "cd " + shellWord(m_path.string()) + " && QZ_SETTINGS_DIR=" +
                        shellWord((m_path / "settings").string()) + " " + shellWord(binary);
  for (const std::string& argument : arguments) command += " " + shellWord(argument);
  // The shell opens these files with the test's own rights before it starts the binary, so output
  // is collected even when setpriv's user may not write here.
  command += " < .stdin > .stdout 2> .stderr";
  const int raw = std::system(command.c_str());
  RunResult result;
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  result.out = read(".stdout");
  result.err = read(".stderr");
  return result;
}

RunResult ProgramFolder::runScript(const fs::path& dir, const std::string& name) const {
  // The copy carries this folder's absolute path; run() can name it without one because the
  // program starts in this folder.
  write("session.txt", replaceAll(readFile(dir / name), "@DIR@", m_path.string()));
  return run({"--script", "session.txt"});
}
