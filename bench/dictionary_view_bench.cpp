// dictionary_view_bench.cpp - what Quarrow shows of a compiled schema, for
// the largest corpus schema (AP214, 915 entities): the outline that fills
// the view's tree and the printout, and the diagram laid out by Graphviz
// (whole schema, and with attributes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "compiler/app/dictionary_outline.h"
#include "compiler/app/schema_diagram.h"
#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/source_fixture.h"
#include "support/files.h"

namespace {

SdaiModel compiledAp214() {
  static SdaiModel model = [] {
    std::string text;
    (void)support::readWholeFile(std::string(SCHEMA_TEST_DATA) + "/AP214E3_2010.exp", kMaxSourceBytes, text);
    return compileText(text);
  }();
  return model;
}

void outlineOfAp214(benchmark::State& state) {
  const SdaiModel model = compiledAp214();
  const SourceDeclarations declarations = SourceDeclarations::ofCompile(model);
  std::size_t lines = 0;
  for (auto _ : state) {
    lines = outlineLines(dictionaryOutline(model, declarations)).size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["outline_lines"] = static_cast<double>(lines);
}
BENCHMARK(outlineOfAp214)->Unit(benchmark::kMillisecond);

void diagramOfAp214(benchmark::State& state) {
  const SdaiModel model = compiledAp214();
  const std::string path = (std::filesystem::temp_directory_path() / "qz-bench-ap214.svg").string();
  DiagramOptions options{path, state.range(0) != 0, ""};
  for (auto _ : state) {
    const std::string problem = writeSchemaDiagram(model, options);
    if (!problem.empty()) state.SkipWithError(problem.c_str());
  }
  state.SetLabel(options.attributes ? "svg, with attributes" : "svg");
  std::filesystem::remove(path);
}
BENCHMARK(diagramOfAp214)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
