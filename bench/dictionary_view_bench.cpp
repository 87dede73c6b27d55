// dictionary_view_bench.cpp - what Quarrow shows of a compiled schema, for
// the largest corpus schema (AP214, 915 entities): the outline that fills
// the view's tree and the printout, and the diagram laid out by Graphviz
// (whole schema, and with attributes); and the diagram of generated schemas
// that grow one way: a chain of subtypes, one entity with many attributes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <cstdint>
#include <string>

#include "compiler/app/dictionary_outline.h"
#include "compiler/app/schema_diagram.h"
#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/supertype_postpass.h"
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
  const SourceDeclarations declarations = SourceDeclarations::ofCompile(model);
  const std::string path = (std::filesystem::temp_directory_path() / "qz-bench-ap214.svg").string();
  DiagramOptions options{path, state.range(0) != 0, ""};
  for (auto _ : state) {
    const std::string problem = writeSchemaDiagram(model, declarations, options);
    if (!problem.empty()) state.SkipWithError(problem.c_str());
  }
  state.SetLabel(options.attributes ? "svg, with attributes" : "svg");
  std::filesystem::remove(path);
}
BENCHMARK(diagramOfAp214)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The SVG of a generated schema, compiled as the compile command does (the
// declarations taken before the post-pass).
void drawGenerated(benchmark::State& state, const std::string& source, bool attributes) {
  const SdaiModel model = compileText(source);
  const SourceDeclarations declarations = SourceDeclarations::ofCompile(model);
  flattenSupertypes(model);
  const std::string path = (std::filesystem::temp_directory_path() / "qz-bench-generated.svg").string();
  DiagramOptions options{path, attributes, ""};
  for (auto _ : state) {
    const std::string problem = writeSchemaDiagram(model, declarations, options);
    if (!problem.empty()) state.SkipWithError(problem.c_str());
  }
  std::filesystem::remove(path);
}

// e1 SUBTYPE OF (e0), e2 SUBTYPE OF (e1), ...: one link per entity.
void diagramOfSubtypeChain(benchmark::State& state) {
  std::string source = "SCHEMA chain;\nENTITY e0;\nEND_ENTITY;\n";
  for (int64_t i = 1; i < state.range(0); ++i) {
    source += "ENTITY e" + std::to_string(i) + " SUBTYPE OF (e" + std::to_string(i - 1) + ");\nEND_ENTITY;\n";
  }
  drawGenerated(state, source + "END_SCHEMA;\n", false);
}
BENCHMARK(diagramOfSubtypeChain)->Arg(30)->Arg(60)->Arg(125)->Arg(250)->Unit(benchmark::kMillisecond);

// One entity of n INTEGER attributes, drawn with --diagram-attributes.
void diagramOfWideEntity(benchmark::State& state) {
  std::string source = "SCHEMA wide;\nENTITY wide;\n";
  for (int64_t i = 0; i < state.range(0); ++i) source += "  a" + std::to_string(i) + " : INTEGER;\n";
  drawGenerated(state, source + "END_ENTITY;\nEND_SCHEMA;\n", true);
}
BENCHMARK(diagramOfWideEntity)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
