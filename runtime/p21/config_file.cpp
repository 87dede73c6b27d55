// config_file.cpp - reading *.rpd configuration files.
#include "runtime/p21/config_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "support/text.h"

namespace rt::p21 {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  // An all-blank input leaves an empty view that still points into the input; parseConfig relies
  // on that when it subtracts pointers for the indent.
  return s;
}

support::Diagnostic problem(std::size_t line, std::size_t column, std::string message) {
  return support::Diagnostic{"", static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(column),
                             std::move(message)};
}

}  // namespace

ConfigFile parseConfig(std::string_view text) {
  ConfigFile result;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  // The <= gives the text after the last line end a turn even when it is empty; start then becomes
  // text.size() + 1, which ends the loop.
  while (start <= text.size()) {
    // A line ends with LF, CR or CR LF, as in the files the toolkit reads.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNumber;
    const std::string_view raw = text.substr(start, end - start);
    const std::string_view line = trim(raw);
    // 1-based byte column of the first non-blank character: two leading spaces give 3.
    const std::size_t indent = static_cast<std::size_t>(line.data() - raw.data()) + 1;
    // CR LF is stepped over as one line end, or it would count as two lines: in "a\r\nb" end is 1
    // and start becomes 3.
    start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    if (line.empty() || line.front() == '#') continue;
    // The first '=' splits the line, so "schema = a=b" has the value "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      result.problems.push_back(problem(lineNumber, indent, "expected 'key = value'"));
      continue;
    }
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    if (key != "schema") {
      result.problems.push_back(
          problem(lineNumber, indent, "unknown key " + support::quoted(key) + " (known: schema)"));
      continue;
    }
    if (value.empty()) {
      // The column just past the '=': for "schema =" indent is 1 and equals is 7, giving 9.
      result.problems.push_back(problem(lineNumber, indent + equals + 1, "'schema' needs a file name"));
      continue;
    }
    // Copied into strings because key and value are views into the caller's text; a repeated
    // schema line adds another setting.
    result.settings.push_back({std::string(key), std::string(value), lineNumber});
  }
  return result;
}

std::vector<std::string> listConfigFiles(const std::string& directory, std::string& error) {
  std::vector<std::string> files;
  if (directory.empty()) return files;
  std::error_code ec;
  std::filesystem::directory_iterator it(directory, ec);
  if (ec) {
    error = "cannot read the work path '" + directory + "': " + ec.message();
    return files;
  }
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::filesystem::path& path = it->path();
    // The match is case-sensitive, and a file named just ".rpd" has no extension, so it is left
    // out.
    if (path.extension() == ".rpd" && !it->is_directory(ec)) files.push_back(path.filename().string());
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || (!name.empty() && name.front() == '/')) return name;
  // A trailing backslash counts as a separator too.
  if (directory.back() == '/' || directory.back() == '\\') return directory + name;
  return directory + "/" + name;
}

}  // namespace rt::p21
