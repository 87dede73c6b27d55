// settings.cpp - the settings file and the recent-file list.
#include "framework/settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/output_file.h"

namespace fw {

// Holds text settings in memory by section and entry, reads them from an INI-style file and writes
// them back, and keeps a bounded, newest-first list of paths on top of them. open comes first, as
// it picks the file and drops earlier values. Writes change just the map and set m_dirty; flush is
// the step that reaches the disk, so a changed recent list needs save and then flush.
std::string Settings::folderFor(const std::string& registryKey, const std::string& program) {
  // This override is used as it stands, with no key or program added. As with the variables below,
  // an empty value counts as unset.
  if (const char* dir = std::getenv("QZ_SETTINGS_DIR"); dir && *dir) return dir;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
  else base = ".";
  return base + "/" + registryKey + "/" + program;
}

void Settings::open(const std::string& registryKey, const std::string& program) {
  m_values.clear();
  m_dirty = false;
  m_path = folderFor(registryKey, program) + "/settings.ini";
  std::ifstream in(m_path);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first '=', so "a=b=c" stores "b=c" under "a". A repeated entry keeps its last
    // value, and entries before any header go under the empty section name.
    m_values[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
}

std::string Settings::GetProfileString(const std::string& section, const std::string& entry,
                                       const std::string& fallback) const {
  auto s = m_values.find(section);
  if (s == m_values.end()) return fallback;
  auto e = s->second.find(entry);
  return e == s->second.end() ? fallback : e->second;
}

int Settings::GetProfileInt(const std::string& section, const std::string& entry, int fallback) const {
  std::string text = GetProfileString(section, entry, "");
  if (text.empty()) return fallback;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number: "12" gives 12, while "12px" stops at 'p' and gives the
  // fallback.
  return (end && *end == 0) ? static_cast<int>(v) : fallback;
}

bool Settings::WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
  // An '=' in the entry or a newline in the value would be split differently when open reads the
  // file back.
  if (entry.empty() || entry.find('=') != std::string::npos || value.find('\n') != std::string::npos) return false;
  // Creates a missing entry as empty text, so writing an empty value to a new entry does not mark
  // the settings dirty.
  std::string& slot = m_values[section][entry];
  if (slot != value) {
    slot = value;
    m_dirty = true;
  }
  return true;
}

bool Settings::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  return WriteProfileString(section, entry, std::to_string(value));
}

bool Settings::flush() {
  if (!m_dirty || m_path.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ec);
  std::string text;
  for (const auto& [section, entries] : m_values) {
    text += '[' + section + "]\n";
    for (const auto& [entry, value] : entries) text += entry + '=' + value + '\n';
  }
  // Through the writer of every output: a full disk keeps the old settings.
  if (!support::writeFile(m_path, text, support::OutputRules{m_path}).empty()) return false;
  m_dirty = false;
  return true;
}

void RecentFileList::setCapacity(unsigned capacity) {
  m_capacity = capacity;
  if (m_entries.size() > capacity) m_entries.resize(capacity);
}

void RecentFileList::add(const std::string& path) {
  // Dropping an equal path first keeps entries unique: adding b to [a, b] gives [b, a].
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
  m_entries.insert(m_entries.begin(), path);
  if (m_entries.size() > m_capacity) m_entries.resize(m_capacity);
}

void RecentFileList::remove(unsigned index) {
  if (index < m_entries.size()) m_entries.erase(m_entries.begin() + index);
}

void RecentFileList::load(const Settings& settings) {
  m_entries.clear();
  for (unsigned i = 1; i <= m_capacity; ++i) {
    std::string path = settings.GetProfileString("Recent File List", "File" + std::to_string(i));
    if (!path.empty()) m_entries.push_back(path);
  }
}

void RecentFileList::save(Settings& settings) const {
  // Goes through the full capacity and blanks the unused slots, so entries from a longer list do
  // not return; load skips blanks.
  for (unsigned i = 1; i <= m_capacity; ++i)
    settings.WriteProfileString("Recent File List", "File" + std::to_string(i),
                                i <= m_entries.size() ? m_entries[i - 1] : std::string());
}

}  // namespace fw
