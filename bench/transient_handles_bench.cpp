// transient_handles_bench.cpp - one session that makes and drops 10^9
// transient handles: iterators over an aggregate, non-persistent lists and
// instances, each kind past its 2^27 (iterators 2^20) numbers, so every
// number serves many times. Resident memory is sampled every 10^7 handles:
// the figures are its growth over the run and its spread after the first
// sample, which stay flat when dropped handles give everything back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <fstream>

#include "contract/sdai.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/store/store.h"

namespace {

constexpr const char* kSchema = R"(
SCHEMA transient_schema;
ENTITY item;
  tags : OPTIONAL LIST [0:?] OF STRING;
END_ENTITY;
END_SCHEMA;
)";

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Handles of the three kinds in the proportions of a long editing session,
// in which iterators far outnumber the rest.
constexpr std::int64_t kIterators = 800'000'000;
constexpr std::int64_t kLists = 100'000'000;
constexpr std::int64_t kInstances = 100'000'000;
constexpr std::int64_t kSample = 10'000'000;

void BM_TransientHandles(benchmark::State& state) {
  for (auto _ : state) {
    rt::Session& session = rt::startSession();
    if (auto problem = rt::loadExpress(session.schemaSet(), kSchema, "transient.exp")) {
      state.SkipWithError(problem->format().c_str());
      return;
    }
    const SdaiModel model = sdaiCreateModelBN(sdaiOpenRepositoryBN(session.handle(), "sdai00.rp"), "T",
                                              "transient_schema");
    const SdaiInstance holder = sdaiCreateInstanceBN(model, "item");
    const SdaiAggr tags = sdaiCreateAggrBN(holder, "tags");
    sdaiAppend(tags, sdaiSTRING, "a");
    const double start = residentMiB();
    const auto began = std::chrono::steady_clock::now();
    double first = 0, low = 1e300, high = 0;
    std::int64_t made = 0, failed = 0;
    const auto sample = [&] {
      if (++made % kSample != 0) return;
      const double now = residentMiB();
      if (first == 0) first = now;
      low = std::min(low, now);
      high = std::max(high, now);
    };
    for (std::int64_t i = 0; i < kIterators; ++i) {
      const SdaiIterator it = sdaiCreateIterator(tags);
      failed += it == 0 || !sdaiNext(it);
      sdaiDeleteIterator(it);
      sample();
    }
    for (std::int64_t i = 0; i < kLists; ++i) {
      const SdaiNPL list = sdaiCreateNPL();
      failed += list == 0;
      sdaiDeleteNPL(list);
      sample();
    }
    for (std::int64_t i = 0; i < kInstances; ++i) {
      const SdaiInstance item = sdaiCreateInstanceBN(model, "item");
      failed += item == 0;
      sdaipiRemoveInstance(item);
      sample();
    }
    if (failed != 0) state.SkipWithError((std::to_string(failed) + " creations failed").c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.counters["handles"] = static_cast<double>(made);
    state.counters["ns_per_handle"] = seconds * 1e9 / static_cast<double>(made);
    state.counters["rss_start_MiB"] = start;
    state.counters["rss_growth_MiB"] = high - start;
    state.counters["rss_spread_MiB"] = high - low;
    state.counters["rss_end_MiB"] = residentMiB();
    rt::endSession();
  }
}
BENCHMARK(BM_TransientHandles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
