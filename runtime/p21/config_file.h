// config_file.h - the toolkit's configuration files (*.rpd): lines of
// "key = value", "# comment" lines and blank lines. The one key is
// "schema", naming an EXPRESS file relative to the configuration's
// directory; every schema named is known to the session after the built-in ones.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/diagnostic.h"

namespace rt::p21 {

struct ConfigSetting {
  std::string key;
  std::string value;
  std::size_t line = 0;
};

struct ConfigFile {
  std::vector<ConfigSetting> settings;  // the valid lines, in order
  std::vector<support::Diagnostic> problems;  // every bad line (without the file's name)
};

[[nodiscard]] ConfigFile parseConfig(std::string_view text);
// The largest configuration file read.
inline constexpr std::size_t kMaxConfigFileSize = std::size_t{1} << 20;

// The *.rpd files of a directory ("" for none), by name; an unreadable
// directory yields none and sets `error`.
std::vector<std::string> listConfigFiles(const std::string& directory, std::string& error);

// `name` relative to `directory` (absolute names stay as they are).
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace rt::p21
