// test_util.h - helpers shared by the schema tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/schema/express/express_reader.h"
#include "support/files.h"

namespace rt::test {

inline std::string readFile(const std::string& path) {
  std::string text;
  EXPECT_EQ(support::readWholeFile(path, kMaxExpressSourceSize, text), "") << path;
  return text;
}

// Loads `text` into `set`; returns "" or the formatted diagnostic.
inline std::string load(SchemaSet& set, std::string_view text, const ReadLimits& limits = {}) {
  auto d = loadExpress(set, text, "t.exp", limits);
  return d ? d->format() : std::string();
}

}  // namespace rt::test
