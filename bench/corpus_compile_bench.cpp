// corpus_compile_bench.cpp - compile time of each real schema of the test
// corpus: the source reader, the parser machines and the dictionary
// operations, into a fresh dictionary model per iteration. The bytes-per-
// second figure across files of different sizes shows whether the cost
// grows linearly with the source.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

const char* const kFiles[] = {"15926-0002-lifecycle_integration.exp",
                              "pdm_schema_12.exp",
                              "ap239_arm_lf.exp",
                              "ap203.exp",
                              "IFC2X3_TC1.exp",
                              "IFC4.exp",
                              "AP214E3_2010.exp"};

std::string readCorpusFile(const char* name) {
  std::ifstream in(std::string(SCHEMA_TEST_DATA) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void compileCorpusFile(benchmark::State& state) {
  const char* name = kFiles[state.range(0)];
  const std::string source = readCorpusFile(name);
  if (source.empty()) {
    state.SkipWithError("corpus file not found");
    return;
  }
  state.SetLabel(name);
  for (auto _ : state) {
    state.PauseTiming();
    freshDictionaryModel();
    StringSourceFile file(source, 1 << 16);
    state.ResumeTiming();
    parseSource(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["source_bytes"] = static_cast<double>(source.size());
}

BENCHMARK(compileCorpusFile)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
