// Time to read and resolve the largest corpus schema (AP214E3_2010.exp,
// about 860 KB), reported as bytes per second; and the built-in schemas.
#include <benchmark/benchmark.h>

#include "runtime/schema/builtin_schemas.h"
#include "runtime/schema/express/express_reader.h"
#include "support/files.h"

namespace {

// Empty when the file cannot be read, which the benchmark reports.
std::string readFile(const char* path) {
  std::string text;
  (void)support::readWholeFile(path, rt::kMaxExpressSourceSize, text);
  return text;
}

void BM_ReadAndResolveAp214(benchmark::State& state) {
  // The library calls this function several times while it settles the iteration count, so the
  // static keeps the text after the first call; the disk read lies outside the timed loop.
  static const std::string text = readFile(SCHEMA_TEST_DATA "/AP214E3_2010.exp");
  if (text.empty()) {
    state.SkipWithError("AP214E3_2010.exp not found");
    return;
  }
  for (auto _ : state) {
    // Each iteration starts with an empty set, so no schema of an earlier round is there to be
    // found; tearing the set down is part of the measured time.
    rt::SchemaSet set;
    auto d = rt::loadExpress(set, text, "AP214E3_2010.exp");
    // A result that tests true is a diagnostic, so success is the false case.
    if (d) {
      state.SkipWithError(d->format().c_str());
      return;
    }
    benchmark::DoNotOptimize(set.schemas().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndResolveAp214)->Unit(benchmark::kMillisecond);

// Reads the same text into a plain vector with no SchemaSet; the time BM_ReadAndResolveAp214 takes
// beyond this is what loadExpress adds.
void BM_ReadOnlyAp214(benchmark::State& state) {
  static const std::string text = readFile(SCHEMA_TEST_DATA "/AP214E3_2010.exp");
  for (auto _ : state) {
    std::vector<std::unique_ptr<rt::Schema>> out;
    auto d = rt::readExpress(text, "AP214E3_2010.exp", out);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadOnlyAp214)->Unit(benchmark::kMillisecond);

void BM_LoadBuiltinSchemas(benchmark::State& state) {
  for (auto _ : state) {
    rt::SchemaSet set;
    auto d = rt::loadBuiltinSchemas(set);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_LoadBuiltinSchemas)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
