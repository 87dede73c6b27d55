// compile_bench.cpp - compile time of generated EXPRESS schemas: the source
// reader with the top-level machine alone, and the full compile, at 1x and 2x
// the size (5,000 entities and 5,000 types, three type references each).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/supertype_postpass.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// `count` entities and `count` types; every declaration names three types,
// chosen at random, so about half of the references are forward references.
std::string generatedSchema(int count, bool declarations) {
  std::mt19937 random(4711);
  auto pick = [&](const char* prefix) {
    return prefix + std::to_string(random() % count);
  };
  const char* type = declarations ? "TYPE" : "type";
  const char* entity = declarations ? "ENTITY" : "entity";
  std::string source = "SCHEMA generated;\n(* generated for the compile benchmark *)\n";
  for (int i = 0; i < count; ++i) {
    source += std::string(type) + " t" + std::to_string(i) + " = SELECT (" + pick("e") + ", " +
              pick("e") + ", " + pick("t") + ");\nEND_TYPE;\n";
    source += std::string(entity) + " e" + std::to_string(i) + ";\n  a : " + pick("t") +
              ";  -- a named type\n  b : OPTIONAL " + pick("e") + ";\n  c : LIST [0:?] OF " +
              pick("t") + ";\n  d : INTEGER;\nEND_" + (declarations ? "ENTITY" : "entity") +
              ";\n";
  }
  return source + "END_SCHEMA;\n";
}

void compileGenerated(benchmark::State& state, bool declarations) {
  const std::string source = generatedSchema(static_cast<int>(state.range(0)), declarations);
  for (auto _ : state) {
    state.PauseTiming();
    freshDictionaryModel();
    StringSourceFile file(source, 1 << 16);
    state.ResumeTiming();
    parseSource(file);
    flattenSupertypes(g_dictionaryModel);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["source_bytes"] = static_cast<double>(source.size());
}

// TYPE and ENTITY written in lower case: the top level drops every word.
void BM_ReaderAndTopLevel(benchmark::State& state) { compileGenerated(state, false); }
void BM_FullCompile(benchmark::State& state) { compileGenerated(state, true); }

}  // namespace

BENCHMARK(BM_ReaderAndTopLevel)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCompile)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
