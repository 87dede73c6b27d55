// corpus_compile_bench.cpp - compile time of each real schema of the test
// corpus, the large ones and the small ones: the source reader, the parser
// machines and the dictionary operations, into a fresh dictionary model per
// iteration. The bytes-per-second figure across files of different sizes
// shows whether the cost grows linearly with the source.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/source_fixture.h"
#include "support/files.h"

namespace {

const char* const kFiles[] = {"15926-0002-lifecycle_integration.exp",
                              "pdm_schema_12.exp",
                              "ap239_arm_lf.exp",
                              "ap203.exp",
                              "IFC2X3_TC1.exp",
                              "IFC4.exp",
                              "AP214E3_2010.exp",
                              // published application protocols and modules
                              "published/10303-209-aim-long.exp",
                              "published/242_n8324_mim_lf.exp",
                              "published/IFC4X3_ADD2.exp",
                              "published/ap209_N8334_mim_lf.exp",
                              "modules/10303-0403-mim_lf.exp",
                              "modules/10303-218-arm.exp",
                              "modules/10303-22-schemas.exp",
                              // the small schemas that each show one construct
                              "unitary/aggregate_array.exp",
                              "unitary/aggregate_index_attr.exp",
                              "unitary/alias_type.exp",
                              "unitary/array_bounds_expr.exp",
                              "unitary/array_of_simple_types.exp",
                              "unitary/defined_type_where_rule.exp",
                              "unitary/derived_attribute.exp",
                              "unitary/diamond_inheritance.exp",
                              "unitary/entity_where_rule.exp",
                              "unitary/enum_entity_name.exp",
                              "unitary/enums_same_name.exp",
                              "unitary/function.exp",
                              "unitary/gcc_incomplete_type.exp",
                              "unitary/inherit_inverse.exp",
                              "unitary/inverse_attr.exp",
                              "unitary/inverse_bug.exp",
                              "unitary/inverse_qualifiers.exp",
                              "unitary/multiple_array.exp",
                              "unitary/multiple_inheritance.exp",
                              "unitary/multiple_inheritance_derived.exp",
                              "unitary/multiple_rep.exp",
                              "unitary/named_type.exp",
                              "unitary/numbered_inverse_attr.exp",
                              "unitary/select_data_type.exp",
                              "unitary/select_lookup_enum.exp",
                              "unitary/select_segfault_2.exp",
                              "unitary/single_inheritance.exp",
                              "unitary/single_inheritance_multi_level.exp",
                              "unitary/unique_qualifiers.exp",
                              "unitary/ur_redecl.exp"};

// Empty when the file cannot be read, which the benchmark reports.
std::string readCorpusFile(const char* name) {
  std::string text;
  (void)support::readWholeFile(std::string(SCHEMA_TEST_DATA) + "/" + name, kMaxSourceBytes, text);
  return text;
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
    const SdaiModel model = freshDictionaryModel();
    StringSourceFile file(source, 1 << 16);
    state.ResumeTiming();
    parseSource(file);
    state.PauseTiming();
    sdaiDeleteModel(model);  // kept, every iteration's model would stay until the end
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["source_bytes"] = static_cast<double>(source.size());
}

BENCHMARK(compileCorpusFile)
    ->DenseRange(0, static_cast<int>(std::size(kFiles)) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
