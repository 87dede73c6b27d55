// test_util.h - helpers shared by the schema tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/schema/express/express_reader.h"

namespace rt::test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Loads `text` into `set`; returns "" or the formatted diagnostic.
inline std::string load(SchemaSet& set, std::string_view text, const ReadLimits& limits = {}) {
  auto d = loadExpress(set, text, "t.exp", limits);
  return d ? d->format() : std::string();
}

}  // namespace rt::test
