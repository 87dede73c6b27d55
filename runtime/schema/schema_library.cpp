// schema_library.cpp - the folders of schema files and the scan that learns
// which schemas a file declares.
#include "runtime/schema/schema_library.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "runtime/schema/express/express_reader.h"
#include "support/files.h"
#include "support/text.h"

namespace rt {
namespace {

// Learns which schemas the .exp files of an ordered list of folders declare, and answers lookups
// by name from that list. The first call to entries() walks the folders, takes names from a
// folder's INDEX.tsv where it lists a file and scans the text of the rest; later calls return the
// same vector, which find() filters. A folder that cannot be opened, or an unlisted file that
// cannot be read, adds no entry and reports nothing.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string joinFolder(const std::string& folder, const std::string& file) {
  if (folder.empty()) return file;
  return folder.back() == '/' ? folder + file : folder + "/" + file;
}

// INDEX.tsv: file name -> its schema names, in the index's order.
std::map<std::string, std::vector<std::string>> readIndex(const std::string& folder) {
  std::map<std::string, std::vector<std::string>> index;
  std::string text;
  // A read that fails, as for a folder without an index, gives an empty map, so each .exp file of
  // the folder is scanned instead.
  if (!support::readWholeFile(joinFolder(folder, "INDEX.tsv"), std::size_t{1} << 20, text).empty()) return index;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    // The first tab splits the line; a line without one, or with nothing before or after it, is
    // passed over.
    if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) continue;
    const std::string file(line.substr(tab + 1));
    if (file.find('/') != std::string::npos) continue;  // files of the folder itself only
    // Lines naming the same file add up: a file that declares two schemas takes two lines.
    index[file].emplace_back(line.substr(0, tab));
  }
  return index;
}

}  // namespace

std::vector<std::string> scanSchemaNames(std::string_view text) {
  std::vector<std::string> names;
  const std::size_t n = text.size();
  std::size_t i = 0;
  // Blanks and remarks leave this set, so "SCHEMA (* x *) s" still gives s; a string or another
  // character clears it.
  bool afterSchema = false;  // the last word was SCHEMA
  while (i < n) {
    const char c = text[i];
    if (c == '(' && i + 1 < n && text[i + 1] == '*') {
      // Remarks nest: "(* a (* b *) c *)" takes the depth through 1, 2, 1, 0. An unclosed one runs
      // to the end of the text.
      int depth = 1;
      i += 2;
      while (i < n && depth > 0) {
        if (text[i] == '(' && i + 1 < n && text[i + 1] == '*') {
          ++depth;
          i += 2;
        } else if (text[i] == '*' && i + 1 < n && text[i + 1] == ')') {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      }
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '\'' || c == '"') {
      // '' inside a simple string is an apostrophe: two strings in a row
      // scan the same.
      const std::size_t close = text.find(c, i + 1);
      i = close == std::string_view::npos ? n : close + 1;
      afterSchema = false;
    } else if (isWordChar(c)) {
      const std::size_t begin = i;
      while (i < n && isWordChar(text[i])) ++i;
      const std::string_view word = text.substr(begin, i - begin);
      if (afterSchema) names.emplace_back(word);
      // END_SCHEMA does not match, since '_' belongs to the word.
      afterSchema = support::equalsIgnoringCase(word, "SCHEMA");
    } else {
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') afterSchema = false;
      ++i;
    }
  }
  return names;
}

std::vector<std::string> splitSearchPath(std::string_view path) {
  std::vector<std::string> folders;
  std::size_t at = 0;
  // The last part ends at path.size(), which moves `at` one past it and ends the loop; "a::b"
  // gives a and b.
  while (at <= path.size()) {
    std::size_t end = path.find(':', at);
    if (end == std::string_view::npos) end = path.size();
    if (end > at) folders.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  return folders;
}

SchemaLibrary::SchemaLibrary(std::vector<std::string> folders) : m_folders(std::move(folders)) {}

const std::vector<SchemaFile>& SchemaLibrary::entries() const {
  if (m_scanned) return m_entries;
  // Set before the walk, so the folders are walked once; files added to them later are not seen by
  // this object.
  m_scanned = true;
  for (const std::string& folder : m_folders) {
    std::vector<std::string> files;
    std::error_code ec;
    // An error while opening or stepping ends this folder only, as `ec` is made anew for the next
    // one.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::path& p = it->path();
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      const std::string ext = support::lowerCase(p.extension().string());
      if (ext == ".exp") files.push_back(p.filename().string());
    }
    // Directory iteration has no specified order; sorting makes the search order repeatable.
    std::sort(files.begin(), files.end());
    const auto index = readIndex(folder);
    for (const std::string& file : files) {
      const std::string path = joinFolder(folder, file);
      if (const auto listed = index.find(file); listed != index.end()) {
        for (const std::string& name : listed->second) m_entries.push_back({name, path});
        // A listed file is not opened. Index lines for files that the folder does not hold have no
        // effect, because the loop runs over the files found.
        continue;
      }
      std::string text;
      if (!support::readWholeFile(path, kMaxExpressSourceSize, text).empty()) continue;
      for (std::string& name : scanSchemaNames(text)) m_entries.push_back({std::move(name), path});
    }
  }
  return m_entries;
}

std::vector<SchemaFile> SchemaLibrary::find(std::string_view name) const {
  std::vector<SchemaFile> found;
  for (const SchemaFile& entry : entries())
    if (support::equalsIgnoringCase(entry.name, name)) found.push_back(entry);
  return found;
}

std::string SchemaLibrary::describeFolders() const {
  if (m_folders.empty()) return "no folder";
  std::string out = m_folders.size() == 1 ? "the folder " : "the folders ";
  for (std::size_t i = 0; i < m_folders.size(); ++i) {
    if (i) out += ", ";
    out += m_folders[i];
  }
  return out;
}

}  // namespace rt
