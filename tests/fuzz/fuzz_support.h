// fuzz_support.h - what the fuzz targets share: a failed oracle ends the run
// with a message, which libFuzzer records as a finding with its input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// A session runs out only of objects alive at once (a deleted one's number
// serves again): a target that keeps what it made starts a fresh session
// when room for fewer than this is left, for any kind (a compile makes about
// 40 objects per input).
constexpr std::size_t kFewestHandlesLeft = std::size_t(1) << 16;

[[noreturn]] inline void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

// A header naming `schema`, for re-reading written DATA records.
inline std::string exchangeFileText(const std::string& schema, const std::string& records) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
         "FILE_NAME('fuzz','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('" +
         schema + "'));\nENDSEC;\nDATA;\n" + records + "ENDSEC;\nEND-ISO-10303-21;\n";
}

}  // namespace fuzz
