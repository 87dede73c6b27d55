// compile_bench.cpp - compile time of generated EXPRESS schemas: the source
// reader with the top-level machine alone, and the full compile, at 1x and 2x
// the size (5,000 entities and 5,000 types, three type references each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/supertype_postpass.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// `count` entities and `count` types; every declaration names three types,
// chosen at random: among all (about half of the references are then forward
// references, each a placeholder replaced later) or among those declared
// before (none is).
std::string generatedSchema(int count, bool declarations, bool forward = true) {
  std::mt19937 random(4711);
  int declared = 0;
  auto pick = [&](const char* prefix) {
    const int range = forward ? count : std::max(declared, 1);
    return prefix + std::to_string(random() % range);
  };
  // Without declarations, words in their place that are no keywords.
  const char* type = declarations ? "TYPE" : "no_type";
  const char* entity = declarations ? "ENTITY" : "no_entity";
  std::string source = "SCHEMA generated;\n(* generated for the compile benchmark *)\n";
  for (int i = 0; i < count; ++i) {
    source += std::string(type) + " t" + std::to_string(i) + " = SELECT (" + pick("e") + ", " +
              pick("e") + ", " + pick("t") + ");\nEND_TYPE;\n";
    source += std::string(entity) + " e" + std::to_string(i) + ";\n  a : " + pick("t") +
              ";  -- a named type\n  b : OPTIONAL " + pick("e") + ";\n  c : LIST [0:?] OF " +
              pick("t") + ";\n  d : INTEGER;\nEND_" + entity +
              ";\n";
    declared = i + 1;
  }
  return source + "END_SCHEMA;\n";
}

// Times parsing `source` into a fresh dictionary model, and the supertype
// post-pass after it with `postPass`; making the model is not timed.
void timeCompile(benchmark::State& state, const std::string& source, bool postPass) {
  for (auto _ : state) {
    state.PauseTiming();
    freshDictionaryModel();
    StringSourceFile file(source, 1 << 16);
    state.ResumeTiming();
    parseSource(file);
    if (postPass) flattenSupertypes(g_dictionaryModel);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void compileGenerated(benchmark::State& state, bool declarations, bool forward = true) {
  const std::string source =
      generatedSchema(static_cast<int>(state.range(0)), declarations, forward);
  timeCompile(state, source, true);
  state.counters["source_bytes"] = static_cast<double>(source.size());
}

// Words that are no keywords in place of TYPE and ENTITY: the top level drops every word.
void BM_ReaderAndTopLevel(benchmark::State& state) { compileGenerated(state, false); }
void BM_FullCompile(benchmark::State& state) { compileGenerated(state, true); }
// Only backward references: no placeholder is made, replaced or removed.
void BM_FullCompileBackward(benchmark::State& state) { compileGenerated(state, true, false); }

// One TYPE and one ENTITY whose names are `length` bytes long: each byte of a
// token costs the same however long the token already is.
void BM_LongNames(benchmark::State& state) {
  const std::string name(static_cast<std::size_t>(state.range(0)), 'n');
  const std::string source = "SCHEMA s;\nTYPE t" + name + " = INTEGER;\nEND_TYPE;\nENTITY e" + name +
                             ";\n  a : t" + name + ";\nEND_ENTITY;\nEND_SCHEMA;\n";
  timeCompile(state, source, false);
  state.counters["name_bytes"] = static_cast<double>(name.size());
}

}  // namespace

BENCHMARK(BM_LongNames)->Arg(400000)->Arg(800000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderAndTopLevel)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCompile)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCompileBackward)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
