// runtime_bench.cpp - the instance store at scale: a million instances of
// five attributes created, every attribute put and read through the
// contract, an extent walked, an inverse of a thousand members read,
// random handle look-ups, and sets filled one member at a time or at once. Memory per instance is the heap growth
// (mallinfo2 in-use plus mapped bytes) over creating and filling the instances,
// divided by their number.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "contract/sdai.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/store/store.h"

namespace {

constexpr const char* kSchema = R"(
SCHEMA bench_schema;
ENTITY item;
  name : STRING;
  code : STRING;
  count : INTEGER;
  size : INTEGER;
  next : OPTIONAL item;
END_ENTITY;
ENTITY node;
  parent : OPTIONAL node;
INVERSE
  children : SET [0:?] OF node FOR parent;
END_ENTITY;
END_SCHEMA;
)";

struct World {
  SdaiModel model = 0;
  std::vector<SdaiInstance> items;
};

World& world() {
  static World w;
  return w;
}

// Bytes in use from the heap proper plus large blocks the allocator maps
// directly (vectors of a million entries land there).
std::size_t heapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

SdaiModel freshModel() {
  rt::Session& s = rt::startSession();
  if (auto err = rt::loadExpress(s.schemaSet(), kSchema, "bench_schema.exp")) {
    std::fprintf(stderr, "%s\n", err->format().c_str());
    std::abort();
  }
  SdaiRepository repo = sdaiOpenRepositoryBN(s.handle(), "sdai00.rp");
  return sdaiCreateModelBN(repo, "Bench", "bench_schema");
}

void putAll(const std::vector<SdaiInstance>& items) {
  char text[32];
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::snprintf(text, sizeof text, "n%zu", i);
    sdaiPutAttrBN(items[i], "name", sdaiSTRING, text);
    sdaiPutAttrBN(items[i], "code", sdaiSTRING, "C-100");
    sdaiPutAttrBN(items[i], "count", sdaiINTEGER, static_cast<SdaiInteger>(i));
    sdaiPutAttrBN(items[i], "size", sdaiINTEGER, 7);
    sdaiPutAttrBN(items[i], "next", sdaiINSTANCE, items[i > 0 ? i - 1 : 0]);
  }
}

// Creates the instances; reports time per creation and the heap per
// instance, empty and with all five attributes set.
void BM_CreateInstances(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    World& w = world();
    w.items.clear();
    w.items.shrink_to_fit();
    w.model = freshModel();
    w.items.reserve(n);
    std::size_t before = heapInUse();
    state.ResumeTiming();
    for (std::size_t i = 0; i < n; ++i) w.items.push_back(sdaiCreateInstanceBN(w.model, "item"));
    state.PauseTiming();
    std::size_t created = heapInUse();
    putAll(w.items);
    std::size_t filled = heapInUse();
    state.counters["bytes_per_instance_empty"] = double(created - before) / double(n);
    state.counters["bytes_per_instance_filled"] = double(filled - before) / double(n);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(n) * state.iterations());
}

void BM_PutAttributes(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) putAll(w.items);
  state.SetItemsProcessed(static_cast<std::int64_t>(w.items.size() * 5) * state.iterations());
}

void BM_GetAttributes(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (SdaiInstance i : w.items) {
      SdaiString name = nullptr, code = nullptr;
      SdaiInteger count = 0, size = 0, next = 0;
      sdaiGetAttrBN(i, "name", sdaiSTRING_POINTER, &name);
      sdaiGetAttrBN(i, "code", sdaiSTRING, &code);
      sdaiGetAttrBN(i, "count", sdaiINTEGER, &count);
      sdaiGetAttrBN(i, "size", sdaiINTEGER, &size);
      sdaiGetAttrBN(i, "next", sdaiINSTANCE, &next);
      sum += count + size + next + (name ? name[0] : 0) + (code ? code[0] : 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(w.items.size() * 5) * state.iterations());
}

void BM_WalkExtent(benchmark::State& state) {
  World& w = world();
  SdaiAggr extent = sdaiGetEntityExtentBN(w.model, "item");
  std::int64_t members = 0;
  for (auto _ : state) {
    SdaiIterator it = sdaiCreateIterator(extent);
    sdaiBeginning(it);
    members = 0;
    while (sdaiNext(it)) {
      SdaiInstance i = 0;
      sdaiGetAggrByIterator(it, sdaiINSTANCE, &i);
      benchmark::DoNotOptimize(i);
      ++members;
    }
    sdaiDeleteIterator(it);
  }
  state.SetItemsProcessed(members * state.iterations());
}

void BM_RandomHandleLookups(benchmark::State& state) {
  World& w = world();
  std::mt19937 rng(42);
  std::vector<SdaiInstance> order(w.items);
  std::shuffle(order.begin(), order.end(), rng);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (SdaiInstance i : order) sum += sdaiGetInstanceModel(i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(order.size()) * state.iterations());
}

// An inverse of 1,000 members: read by index after each change of one
// member's reference (the inverse is brought up to date on the read).
void BM_ReadInverse(benchmark::State& state) {
  World& w = world();
  SdaiInstance top = sdaiCreateInstanceBN(w.model, "node");
  SdaiInstance other = sdaiCreateInstanceBN(w.model, "node");
  std::vector<SdaiInstance> kids;
  for (int i = 0; i < 1000; ++i) {
    kids.push_back(sdaiCreateInstanceBN(w.model, "node"));
    sdaiPutAttrBN(kids.back(), "parent", sdaiINSTANCE, top);
  }
  const bool change = state.range(0) != 0;
  std::size_t round = 0;
  for (auto _ : state) {
    if (change) {
      SdaiInstance k = kids[round++ % kids.size()];
      sdaiPutAttrBN(k, "parent", sdaiINSTANCE, other);
      sdaiPutAttrBN(k, "parent", sdaiINSTANCE, top);
    }
    SdaiAggr children = 0;
    sdaiGetAttrBN(top, "children", sdaiAGGR, &children);
    SdaiInteger n = sdaiGetMemberCount(children);
    std::int64_t sum = 0;
    for (SdaiInteger i = 0; i < n; ++i) {
      SdaiInstance c = 0;
      sdaiGetAggrByIndex(children, i, sdaiINSTANCE, &c);
      sum += c;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(1000 * state.iterations());
}

// Removing referenced instances from a large model, as the schema compiler
// removes its placeholders: each removal clears ten referring attributes and
// leaves the extents. No removal scans the model. With a second argument of
// 1 the extent's member count and the creation order are read once after
// the removals, which drops the removed handles from both (one pass each).
void BM_RemoveReferenced(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const bool readAfter = state.range(1) != 0;
  constexpr std::size_t kRemoved = 500;
  for (auto _ : state) {
    state.PauseTiming();
    SdaiModel model = freshModel();
    SdaiAggr extent = sdaiGetEntityExtentBN(model, "node");  // a live extent to keep current
    std::vector<SdaiInstance> targets;
    for (std::size_t i = 0; i < n; ++i) {
      SdaiInstance node = sdaiCreateInstanceBN(model, "node");
      if (i % (n / kRemoved) == 0 && targets.size() < kRemoved) targets.push_back(node);
      else if (!targets.empty() && i % (n / kRemoved) <= 10)
        sdaiPutAttrBN(node, "parent", sdaiINSTANCE, targets.back());
    }
    state.ResumeTiming();
    for (SdaiInstance t : targets) sdaipiRemoveInstance(t);
    if (readAfter) {
      benchmark::DoNotOptimize(sdaiGetMemberCount(extent));
      benchmark::DoNotOptimize(rt::currentSession()->model(model)->instances().size());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(kRemoved) * state.iterations());
}

// A set of n distinct integers: appended one by one (each append looks for
// a duplicate among the members so far) or in one appendMembers call (one
// sort by hash), as the exchange-file reader does. Few iterations: the
// aggregates stay in the session.
void BM_FillSet(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const bool atOnce = state.range(1) != 0;
  if (!rt::currentSession()) (void)freshModel();
  rt::Session& s = *rt::currentSession();
  std::vector<rt::Value> values;
  for (std::size_t i = 0; i < n; ++i) values.push_back(rt::Value::integer(static_cast<std::int64_t>(i * 7919)));
  for (auto _ : state) {
    const SdaiAggr set = s.createAggregate(rt::AggrKind::Set);
    if (atOnce) {
      if (s.appendMembers(set, values) != sdaiNO_ERR) state.SkipWithError("refused");
    } else {
      for (const rt::Value& v : values)
        if (s.appendMember(set, v) != sdaiNO_ERR) state.SkipWithError("refused");
    }
    benchmark::DoNotOptimize(s.members(set).size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(n) * state.iterations());
}

}  // namespace

BENCHMARK(BM_FillSet)->ArgsProduct({{1000, 10000}, {0, 1}})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveReferenced)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateInstances)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutAttributes)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAttributes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkExtent)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomHandleLookups)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInverse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
