// p21_bench.cpp - the exchange-file toolkit on 1,000,000 instances of mixed
// kinds (points with coordinate lists, lines referring forward, records of
// every value form, complex instances): writing to a file and reading the
// file's text into a new model.
//
// Counters: MB/s over the file's bytes; bytes_per_instance, the heap that a
// model built through the store takes (store) and the peak heap while
// reading (read, the file buffer excluded), both counted by this program's
// operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "contract/step_toolkit.h"
#include "runtime/p21/lexer.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/record.h"
#include "runtime/p21/writer.h"
#include "runtime/store/store.h"
#include "support/files.h"

// ---- Heap accounting -------------------------------------------------------------

namespace {
// Sum of the sizes requested by allocations not yet freed, without the 16-byte headers. Atomic
// because operator new may run on any thread.
std::atomic<long long> g_live{0};
// Highest g_live seen since the last store to it; a benchmark sets it to the current g_live to
// start a new measurement.
std::atomic<long long> g_peak{0};

// Puts a 16-byte header before each block to remember its size, because a plain delete passes only
// the pointer. Sixteen bytes rather than eight keep the alignment malloc gives on 64-bit
// platforms. A request for 40 bytes takes 56 from malloc, adds 40 to g_live and returns the
// address 16 bytes in.
void* counted(std::size_t size) {
  void* p = std::malloc(size + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = size;
  // fetch_add returns the total before the addition, so the size is added again to get the total
  // this allocation produced.
  const long long now = g_live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long peak = g_peak.load();
  // A failed exchange reloads peak with the current value, so the loop ends either when this total
  // is stored or when another thread has stored one at least as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
  return static_cast<char*>(p) + 16;
}

// Takes only pointers made by counted: it steps back 16 bytes to the header, and the size must be
// read before the block is freed. Null returns first, since deleting null is legal and there is no
// header to read.
void uncounted(void* p) {
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  g_live.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(base)));
  std::free(base);
}
}  // namespace

// These replace the global operators for the whole program, so library allocations made through
// them count too, while direct malloc calls do not. New and delete have to be replaced together: a
// block without the header would be freed at the wrong address. The sized forms ignore their size
// because the header holds it.
void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

constexpr int kInstances = 1000000;

// STEPStart has to run before rt::currentSession is used, so each benchmark calls this first and
// fetches the session afterwards.
const rt::Schema* startSession() {
  STEPSetWorkPath(P21_BENCH_DATA "/values/");
  STEPStart();
  return rt::currentSession()->findSchema("p21_values");
}

// Ten instances per round: four points, two lines (one referring forward),
// two samples, one complex instance, one derived circle.
SdaiModel buildModel(rt::Session& s, const rt::Schema* schema, const std::string& name) {
  const SdaiModel model = s.createModel(name, schema);
  const rt::EntityDef* point = s.findEntity(schema, "point");
  const rt::EntityDef* line = s.findEntity(schema, "line");
  const rt::EntityDef* sample = s.findEntity(schema, "sample");
  const rt::EntityDef* unitCircle = s.findEntity(schema, "unit_circle");
  const rt::EntityDef* parts[] = {s.findEntity(schema, "circle"), s.findEntity(schema, "coloured")};
  const rt::DefinedType* length = s.findType(schema, "length_measure");
  // 100,000 rounds of ten instances give kInstances; the per-instance counters divide by that
  // constant, so a round must keep making exactly ten.
  for (int round = 0; round < kInstances / 10; ++round) {
    SdaiInstance points[4];
    for (int k = 0; k < 4; ++k) {
      points[k] = s.createInstance(model, point);
      (void)s.setValue(points[k], 0, s.string("pt"));
      const SdaiAggr xyz = s.createAggregate(rt::AggrKind::List);
      // Coordinates vary with round, axis and point: round 2, d = 1, k = 3 gives 0.002 + 1.25 + 3
      // = 4.252.
      for (int d = 0; d < 3; ++d) (void)s.appendMember(xyz, rt::Value::real(round * 0.001 + d * 1.25 + k), false);
      (void)s.setValue(points[k], 1, rt::Value::aggregate(xyz), false);
    }
    for (int k = 0; k < 2; ++k) {
      const SdaiInstance l = s.createInstance(model, line);
      (void)s.setValue(l, 0, s.string("edge"));
      (void)s.setValue(l, 1, rt::Value::instance(points[k]));
      (void)s.setValue(l, 2, rt::Value::instance(points[k + 2]));
    }
    for (int k = 0; k < 2; ++k) {
      // The second sample's text has an apostrophe, which an exchange file doubles, and a
      // non-ASCII letter in UTF-8, so the writer and reader also meet strings that are not plain
      // ASCII.
      const SdaiInstance x = s.createInstance(model, sample);
      (void)s.setValue(x, 0, rt::Value::integer(round), false);
      (void)s.setValue(x, 1, rt::Value::real(round / 3.0), false);
      (void)s.setValue(x, 3, s.string(k ? "caf\xC3\xA9 it's" : "plain text"), false);
      (void)s.setValue(x, 5, rt::Value::boolean(k == 0), false);
      (void)s.setValue(x, 7, s.enumeration("green"), false);
      (void)s.setValue(x, 8, s.typed(length, rt::Value::real(2.5)), false);
      (void)s.setValue(x, 9, rt::Value::instance(points[k]), false);
    }
    // One instance made of both parts; its slots are numbered in a single run across them, here 0
    // to 2.
    const SdaiInstance c = s.createComplexInstance(model, parts);
    (void)s.setValue(c, 0, rt::Value::real(1.5), false);
    (void)s.setValue(c, 1, s.enumeration("red"), false);
    (void)s.setValue(c, 2, s.string("disc"), false);
    const SdaiInstance u = s.createInstance(model, unitCircle);
    (void)s.setValue(u, 0, s.string("unit"), false);
  }
  return model;
}

// The process id in the name keeps two runs at the same time from writing to one file; the caller
// removes it.
std::string benchFile() {
  return (std::filesystem::temp_directory_path() / ("p21_bench_" + std::to_string(::getpid()) + ".stp")).string();
}

void BM_WriteExchangeFile(benchmark::State& state) {
  const rt::Schema* schema = startSession();
  rt::Session& s = *rt::currentSession();
  const long long before = g_live.load();
  const SdaiModel model = buildModel(s, schema, "bench");
  // Net growth only: temporaries that buildModel frees again cancel out, and what remains is the
  // heap the finished model holds.
  const double storeBytes = static_cast<double>(g_live.load() - before);
  const SdaiSchemaInstance si = s.createSchemaInstance("bench_si", schema);
  (void)s.addModel(si, model);
  const std::string path = benchFile();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string error;
    if (!rt::p21::writeExchangeFile(s, si, path, error)) state.SkipWithError(error.c_str());
    bytes = std::filesystem::file_size(path);
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["store_bytes_per_instance"] = storeBytes / kInstances;
}
// Wall-clock time is used so that waiting for the disk counts, which CPU time would leave out.
BENCHMARK(BM_WriteExchangeFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReadExchangeFile(benchmark::State& state) {
  const rt::Schema* schema = startSession();
  rt::Session& s = *rt::currentSession();
  std::string text;
  {
    const SdaiModel model = buildModel(s, schema, "source");
    const SdaiSchemaInstance si = s.createSchemaInstance("source_si", schema);
    (void)s.addModel(si, model);
    const std::string path = benchFile();
    std::string error;
    if (!rt::p21::writeExchangeFile(s, si, path, error)) state.SkipWithError(error.c_str());
    if (const std::string why = support::readWholeFile(path, rt::p21::kMaxFileSize, text); !why.empty())
      state.SkipWithError(why.c_str());
    std::filesystem::remove(path);
    // The source model goes before timing starts, so the reader does not work beside a second
    // model of a million instances.
    s.deleteModel(model);
  }
  double readBytes = 0;
  for (auto _ : state) {
    const long long before = g_live.load();
    // The file text is already in g_live here, so subtracting before leaves it out. Lowering the
    // peak to the current level forgets the higher one reached during setup. If live is 200 MB and
    // the peak then reaches 900 MB, the read took 700 MB, or 700 bytes per instance.
    g_peak.store(before);
    const rt::p21::ReadOutcome outcome = rt::p21::readExchangeFile(s, text, "bench.stp");
    if (outcome.model == 0) {
      state.SkipWithError(outcome.error.c_str());
      break;
    }
    readBytes = static_cast<double>(g_peak.load() - before);
    // Deletion is untimed, but it has to happen in each round: otherwise the next one would start
    // with this model still in the heap.
    state.PauseTiming();
    s.deleteModel(outcome.model);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["read_peak_bytes_per_instance"] = readBytes / kInstances;
}
BENCHMARK(BM_ReadExchangeFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One attribute of 1,000,000 nested lists: each member costs the same
// however many came before it.
void BM_ReadNestedMembers(benchmark::State& state) {
  startSession();
  rt::Session& s = *rt::currentSession();
  std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
      "FILE_NAME('n','2026-01-01T00:00:00',(''),(''),'','','');\n"
      "FILE_SCHEMA(('P21_VALUES'));\nENDSEC;\nDATA;\n#1=SAMPLE($,$,$,$,$,$,$,$,$,$,(";
  const int members = static_cast<int>(state.range(0));
  // The first member has no comma before it: three members give (1),(1),(1).
  for (int i = 0; i < members; ++i) text += i == 0 ? "(1)" : ",(1)";
  text += "),$,$,$);\nENDSEC;\nEND-ISO-10303-21;\n";
  for (auto _ : state) {
    const rt::p21::ReadOutcome outcome = rt::p21::readExchangeFile(s, text, "nested.stp");
    if (outcome.model == 0) {
      state.SkipWithError(outcome.error.c_str());
      break;
    }
    state.PauseTiming();
    s.deleteModel(outcome.model);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
  state.counters["members"] = members;
}
BENCHMARK(BM_ReadNestedMembers)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The store's own cost for the same model, built through its API: the floor
// under the reader's time.
void BM_BuildModelThroughStore(benchmark::State& state) {
  const rt::Schema* schema = startSession();
  rt::Session& s = *rt::currentSession();
  for (auto _ : state) {
    const SdaiModel model = buildModel(s, schema, "built");
    state.PauseTiming();
    s.deleteModel(model);
    state.ResumeTiming();
  }
  state.counters["instances"] = kInstances;
}
BENCHMARK(BM_BuildModelThroughStore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Tokens and parameter trees only, no store: the reader's own share.
void BM_ParseRecordsOnly(benchmark::State& state) {
  const rt::Schema* schema = startSession();
  rt::Session& s = *rt::currentSession();
  const SdaiModel model = buildModel(s, schema, "parse_source");
  const SdaiSchemaInstance si = s.createSchemaInstance("parse_si", schema);
  (void)s.addModel(si, model);
  std::string text = "DATA;\n";
  std::string error;
  (void)rt::p21::appendDataRecords(s, si, text, error);
  std::size_t records = 0;
  for (auto _ : state) {
    rt::p21::Lexer lexer(text);
    rt::p21::RecordParser parser(lexer);
    rt::p21::Record record;
    records = 0;
    // These two calls skip the DATA keyword and its semicolon, which appendDataRecords does not
    // write and the text was started with.
    lexer.next();
    lexer.next();
    // The loop has already taken the instance name, so parseInstance gets it as t and reads the
    // rest into the one reused record. The first token that is not an instance name, such as the
    // end of the text, ends the loop.
    for (rt::p21::Token t = lexer.next(); t.kind == rt::p21::TokenKind::InstanceName; t = lexer.next()) {
      if (!parser.parseInstance(t, record)) break;
      ++records;
    }
  }
  // A parse that stopped early would look fast, so the count of the last iteration must equal the
  // number of instances built; a complex instance counts as one record.
  if (records != static_cast<std::size_t>(kInstances)) state.SkipWithError("parse failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ParseRecordsOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
