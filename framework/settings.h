// settings.h - profile settings in a plain text file, and the recent-file
// list kept in them.
//
// The file is <folder>/settings.ini, where the folder is $QZ_SETTINGS_DIR when
// set, else $XDG_CONFIG_HOME (or ~/.config) / <registry key> / <program>.
// Its lines are "[section]" and "entry=value". Nothing touches the disk
// until a value is written or flush() runs (at exit).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fw {

class Settings {
public:
  // Binds the settings to the folder for key and program and loads the file
  // if it exists.
  void open(const std::string& registryKey, const std::string& program);
  const std::string& filePath() const { return m_path; }
  static std::string folderFor(const std::string& registryKey, const std::string& program);

  std::string GetProfileString(const std::string& section, const std::string& entry, const std::string& fallback = "") const;
  int GetProfileInt(const std::string& section, const std::string& entry, int fallback) const;
  bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
  // Writes the file (creating its folder) when something changed.
  bool flush();

private:
  std::string m_path;
  std::map<std::string, std::map<std::string, std::string>> m_values;
  bool m_dirty = false;
};

// Most recent first, at most size() entries, each path once.
class RecentFileList {
public:
  void setCapacity(unsigned capacity);
  unsigned capacity() const { return m_capacity; }
  void add(const std::string& path);
  void remove(unsigned index);
  const std::vector<std::string>& entries() const { return m_entries; }
  // Section "Recent File List", entries "File1" ... "FileN".
  void load(const Settings& settings);
  void save(Settings& settings) const;

private:
  unsigned m_capacity = 4;
  std::vector<std::string> m_entries;
};

}  // namespace fw
