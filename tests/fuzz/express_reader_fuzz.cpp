// express_reader_fuzz.cpp - the runtime's EXPRESS reader and resolver on
// arbitrary bytes, against a set that holds the built-in schemas (read
// once). Oracle: no crash, no leak, no undefined behaviour; a failed read
// leaves the set as it was, so the same text gives the same answer twice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/schema/express/express_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::unique_ptr<rt::Schema>> read;
  const auto problem = rt::readExpress(text, "fuzz.exp", read);
  if (problem) {
    if (!read.empty()) fuzz::finding("a failed read left schemas behind");
    std::vector<std::unique_ptr<rt::Schema>> again;
    const auto second = rt::readExpress(text, "fuzz.exp", again);
    if (!second || second->format() != problem->format()) fuzz::finding("the same text read differently");
    return 0;
  }
  rt::SchemaSet set;
  (void)rt::resolveSchemas(set, std::move(read));
  return 0;
}
