// model_cycles_bench.cpp - a long session that reads the automotive design
// test files one after another into a model, walks an extent, and deletes
// the model again, as an editor does over a day or a fuzz loop does over
// its inputs. Each row runs N such cycles in one session.
//
// Counters, taken after the N cycles: what the store holds (Session::
// footprint: records in their tables, slot and member cells, text bytes,
// typed values), the heap in use (mallinfo2 in-use plus mapped bytes) and
// the process's resident set. Flat figures from row to row mean that a
// deleted model leaves nothing behind.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "contract/sdai.h"
#include "contract/step_toolkit.h"
#include "runtime/p21/lexer.h"
#include "runtime/p21/reader.h"
#include "runtime/store/store.h"
#include "support/files.h"

namespace {

const char* const kFiles[] = {"as1-oc-214.stp", "dm1-id-214.stp", "io1-cm-214.stp", "MAINBODY_BACK.stp",
                              "sg1-c5-214.stp", "s1-c5-214.stp",  "FOOT.stp"};

std::size_t heapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Resident set in bytes, from /proc/self/statm (0 where there is none).
std::size_t residentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  const int got = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return got == 2 ? resident * 4096 : 0;
}

void BM_ReadAndDeleteModels(benchmark::State& state) {
  const std::string dir = P21_BENCH_DATA "/ap214/";
  STEPSetWorkPath(dir.c_str());
  STEPStart();
  rt::Session& s = *rt::currentSession();
  std::vector<std::string> texts;
  std::size_t bytes = 0;
  for (const char* name : kFiles) {
    std::string& text = texts.emplace_back();
    if (const std::string why = support::readWholeFile(dir + name, rt::p21::kMaxFileSize, text); !why.empty()) {
      state.SkipWithError((dir + name + ": " + why).c_str());
      return;
    }
    bytes += text.size();
  }
  const auto cycles = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    for (std::size_t c = 0; c < cycles; ++c) {
      const std::string& text = texts[c % texts.size()];
      const rt::p21::ReadOutcome outcome = rt::p21::readExchangeFile(s, text, "cycle.stp");
      if (outcome.model == 0) {
        state.SkipWithError(outcome.error.c_str());
        return;
      }
      const SdaiIterator it = sdaiCreateIterator(sdaiGetEntityExtentBN(outcome.model, "representation_item"));
      while (sdaiNext(it)) {
      }
      sdaiDeleteIterator(it);
      s.deleteModel(outcome.model);
    }
  }
  const rt::Session::Footprint f = s.footprint();
  state.counters["instance_records"] = static_cast<double>(f.instanceRecords);
  state.counters["aggregate_records"] = static_cast<double>(f.aggregateRecords);
  state.counters["slot_cells"] = static_cast<double>(f.slotCells);
  state.counters["member_cells"] = static_cast<double>(f.memberCells);
  state.counters["text_KB"] = static_cast<double>(f.textBytes) / 1024;
  state.counters["typed_values"] = static_cast<double>(f.typedValues);
  state.counters["heap_MB"] = static_cast<double>(heapInUse()) / 1e6;
  state.counters["rss_MB"] = static_cast<double>(residentBytes()) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * cycles / texts.size()) * state.iterations());
}
// One iteration per row, each in a fresh session: the row's counters are
// what N cycles leave.
BENCHMARK(BM_ReadAndDeleteModels)->Arg(7)->Arg(70)->Arg(700)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
