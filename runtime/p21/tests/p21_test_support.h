// p21_test_support.h - what the toolkit's tests share: their data folder,
// sessions started through configuration files, files wrapped in a header,
// and the DATA records the writer makes of a model.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "contract/step_toolkit.h"
#include "runtime/p21/lexer.h"
#include "runtime/p21/writer.h"
#include "runtime/store/store.h"
#include "support/files.h"

namespace rt::p21::testing {

inline std::string dataDir(const std::string& sub) { return std::string(P21_TEST_DATA) + "/" + sub; }

inline std::string slurp(const std::string& path) {
  std::string text;
  EXPECT_EQ(support::readWholeFile(path, kMaxFileSize, text), "") << path;
  return text;
}

// A fresh session whose work path is the data folder `sub` ("" for none).
inline Session& startSessionIn(const std::string& sub) {
  const std::string path = sub.empty() ? std::string() : dataDir(sub);
  STEPSetWorkPath(path.c_str());
  EXPECT_NE(STEPStart(), 0);
  EXPECT_STREQ(STEPLastError(), "");
  return *currentSession();
}

// A file of schema `schema` around `records`; the first record is on line 8.
inline std::string wrapRecords(const std::string& records, const std::string& schema = "P21_VALUES") {
  return "ISO-10303-21;\n"
         "HEADER;\n"
         "FILE_DESCRIPTION(('test'),'2;1');\n"
         "FILE_NAME('t','2026-01-01T00:00:00',('a'),('o'),'p','s','');\n"
         "FILE_SCHEMA(('" + schema + "'));\n"
         "ENDSEC;\n"
         "DATA;\n" + records + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// The DATA records the writer produces for one model.
inline std::string dataRecordsOf(Session& session, SdaiModel model) {
  static int counter = 0;
  const SdaiSchemaInstance si = session.createSchemaInstance(
      "test_si_" + std::to_string(++counter), session.model(model)->schema());
  EXPECT_EQ(session.addModel(si, model), sdaiNO_ERR);
  std::string out, error;
  EXPECT_TRUE(appendDataRecords(session, si, out, error)) << error;
  return out;
}

// The text from "DATA;" to the end: what a round trip must keep byte for byte.
inline std::string dataSectionOf(const std::string& fileText) {
  const std::size_t at = fileText.find("\nDATA;\n");
  return at == std::string::npos ? std::string() : fileText.substr(at);
}

}  // namespace rt::p21::testing
