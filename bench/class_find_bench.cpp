// class_find_bench.cpp - Edit > Find's search (findClass) over generated
// libraries of 10^5 and 10^6 classes (fan-out 10), read once per size: from
// the root item to the last class by a part of its code, from there round to
// the first class by a synonym, and a text no class holds. Each is one walk
// of the whole tree, so the time per class shows whether it stays linear.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/library_generator.h"
#include "contract/step_toolkit.h"
#include "editor/library/attribute_reads.h"
#include "editor/library/class_find.h"
#include "editor/library/library_file.h"
#include "framework/stdio_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFanout = 10;

// The contained_classes of the library of `classes` classes, generated and
// read on first use (each size in a session of its own, which ends the
// session of the size before).
SdaiAggr containedClasses(int classes) {
  static std::map<int, SdaiAggr> read;
  if (auto found = read.find(classes); found != read.end()) return found->second;
  const fs::path file = fs::temp_directory_path() /
                        ("zentor-find-bench-" + std::to_string(::getpid()) + "-" + std::to_string(classes) + ".stp");
  writeGeneratedLibrary(file.string(), classes, kFanout);
  STEPSetWorkPath("");
  const SdaiSession session = STEPStart();
  auto* text = new CStdioFile;
  SdaiAggr aggregate = 0;
  if (text->Open(file.string(), CStdioFile::modeRead | CStdioFile::typeText)) {
    const LibraryFileRead library = readLibraryFile(session, text, true, nullptr);
    if (library.ok()) aggregate = aggregateAttr(library.library, "contained_classes");
  } else {
    delete text;
  }
  std::error_code ignored;
  fs::remove(file, ignored);
  return read[classes] = aggregate;
}

std::string codeOf(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "C%06d", index);
  return text;
}

enum class Search { ByCode, BySynonymRound, NotFound };

void BM_FindClass(benchmark::State& state) {
  const auto search = static_cast<Search>(state.range(0));
  const int classes = static_cast<int>(state.range(1));
  const SdaiAggr contained = containedClasses(classes);
  if (contained == 0) {
    state.SkipWithError("the generated library could not be read");
    return;
  }
  // The class of the highest number: where the second and third start.
  const ClassFound last = findClass(contained, {}, codeOf(classes - 1).substr(1), false);
  for (auto _ : state) {
    ClassFound found;
    switch (search) {
      case Search::ByCode: found = findClass(contained, {}, codeOf(classes - 1).substr(1), false); break;
      case Search::BySynonymRound: found = findClass(contained, last.path, "part 0", false); break;
      case Search::NotFound: found = findClass(contained, last.path, "no such class", false); break;
    }
    benchmark::DoNotOptimize(found);
    if (search != Search::NotFound && found.path.empty()) state.SkipWithError("the class was not found");
  }
  state.counters["classes"] = classes;
  state.counters["per_million_classes"] =
      benchmark::Counter(static_cast<double>(classes) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindClass)
    // The searches of one size run together: a new session ends the last.
    ->ArgsProduct({{0, 1, 2}, {100000, 1000000}})
    ->ArgNames({"search", "classes"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
