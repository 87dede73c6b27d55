// p21_large_file_bench.cpp - a large automotive design file read and copied
// by sdai-tool, whole process, as a user meets it: start-up, the schema, the
// file read from disk, the model built, the exit.
//
// The file is made from the real files of the test data: their DATA sections
// one after another, instance numbers shifted past those already used, until
// it holds kLargeInstances instances (about 1.1 million, 82 MB). A second,
// small run reads one real file of 6,425 instances; BM_ReadScaledFile reads
// files made the same way of a tenth and of half as many and of twice as many.
//
// Counters: instances, file_MB, MB/s over the file's bytes (the output's for
// copy), least_cpu_ms (the least user and system time of the child over
// the runs, which a busy machine inflates less than the wall time) and bytes_per_instance, the child process's peak resident memory
// over the instance count (everything the process holds, the file text and
// the loaded schema included), and peak_MB, that peak itself.
//
// `bench_p21_large_file --write-file PATH` only writes the large file, for
// profiling a run of sdai-tool on it; P21_BENCH_TOOL=PATH measures another
// build's sdai-tool.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "contract/step_toolkit.h"
#include "runtime/p21/lexer.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/writer.h"
#include "runtime/store/store.h"
#include "support/files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargeInstances = 1110000;
const char* const kSourceFiles[] = {"as1-oc-214.stp", "dm1-id-214.stp", "MAINBODY_BACK.stp",
                                    "io1-cm-214.stp", "sg1-c5-214.stp", "s1-c5-214.stp", "FOOT.stp"};

// Empty when the file cannot be read.
std::string slurp(const fs::path& path) {
  std::string text;
  (void)support::readWholeFile(path.string(), rt::p21::kMaxFileSize, text);
  return text;
}

// The text between "DATA;" and the last "ENDSEC;" of a file.
std::string_view dataBody(std::string_view text) {
  const std::size_t begin = text.find("\nDATA;") + 6;
  const std::size_t end = text.rfind("ENDSEC;");
  return text.substr(begin, end - begin);
}

// Appends `body` with every instance number raised by `shift` (strings are
// copied as they stand); returns the highest number written and counts the
// records (semicolons outside strings).
std::uint64_t appendShifted(std::string_view body, std::uint64_t shift, std::string& out,
                            std::size_t& records) {
  std::uint64_t highest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\'') inString = !inString;
    if (!inString && c == ';') ++records;
    if (inString || c != '#' || i + 1 >= body.size() || body[i + 1] < '0' || body[i + 1] > '9') {
      out += c;
      continue;
    }
    std::uint64_t number = 0;
    std::size_t j = i + 1;
    for (; j < body.size() && body[j] >= '0' && body[j] <= '9'; ++j) number = number * 10 + (body[j] - '0');
    number += shift;
    highest = std::max(highest, number);
    out += '#';
    out += std::to_string(number);
    i = j - 1;
  }
  return highest;
}

// Writes a file of at least `wanted` instances to `path` a source at a
// time: this process stays small, since a child's peak memory counts the
// parent's at the spawn. Returns the bytes written.
std::size_t writeLargeFile(const fs::path& path, std::size_t& instances, std::size_t wanted = kLargeInstances) {
  std::vector<std::string> sources;
  for (const char* name : kSourceFiles) sources.push_back(slurp(fs::path(P21_BENCH_DATA) / "ap214" / name));
  std::ofstream file(path, std::ios::binary);
  std::string out =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('large benchmark file'),'2;1');\n"
      "FILE_NAME('large.stp','2026-01-01T00:00:00',(''),(''),'','','');\n"
      "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;";
  instances = 0;
  std::uint64_t shift = 0;
  std::size_t bytes = 0;
  for (std::size_t k = 0; instances < wanted; k = (k + 1) % sources.size()) {
    shift = appendShifted(dataBody(sources[k]), shift, out, instances);
    file << out;
    bytes += out.size();
    out.clear();
  }
  out += "ENDSEC;\nEND-ISO-10303-21;\n";
  file << out;
  return bytes + out.size();
}

struct ChildRun {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the child
  long peakKiB = 0;
  int status = -1;
};

// The program measured: this build's, or another build's named by
// P21_BENCH_TOOL (to measure an older build beside this one).
const char* toolPath() {
  const char* other = std::getenv("P21_BENCH_TOOL");
  return other && *other ? other : SDAI_TOOL;
}

ChildRun runTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(toolPath()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, toolPath(), &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  struct rusage usage {};
  int status = 0;
  ::wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  run.peakKiB = usage.ru_maxrss;
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.status = status;
  return run;
}

struct Files {
  fs::path dir, large, largeCopy, schema, small;
  std::size_t largeInstances = 0;
  std::size_t largeBytes = 0;
};

const Files& files() {
  static const Files made = [] {
    Files f;
    f.dir = fs::temp_directory_path() / ("p21_large_bench_" + std::to_string(::getpid()));
    fs::create_directories(f.dir);
    f.large = f.dir / "large.stp";
    f.largeCopy = f.dir / "large_copy.stp";
    f.schema = fs::path(SCHEMA_TEST_DATA) / "AP214E3_2010.exp";
    f.small = fs::path(P21_BENCH_DATA) / "ap214" / "as1-oc-214.stp";
    f.largeBytes = writeLargeFile(f.large, f.largeInstances);
    return f;
  }();
  return made;
}

// Of several runs, the one that took the least processor time.
void keepLeast(ChildRun& least, const ChildRun& run) {
  if (least.status != 0 || run.status != 0 || run.cpuSeconds < least.cpuSeconds) least = run;
}

void report(benchmark::State& state, const ChildRun& run, std::size_t instances, std::size_t bytes) {
  if (run.status != 0) state.SkipWithError("sdai-tool failed");
  state.SetIterationTime(run.seconds);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["instances"] = static_cast<double>(instances);
  state.counters["least_cpu_ms"] = run.cpuSeconds * 1e3;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["bytes_per_instance"] = static_cast<double>(run.peakKiB) * 1024.0 / static_cast<double>(instances);
  state.counters["peak_MB"] = static_cast<double>(run.peakKiB) * 1024.0 / 1e6;
}

// The schema alone: what every run below pays before it reads a byte.
void BM_SchemaOnly(benchmark::State& state) {
  const Files& f = files();
  ChildRun least;
  for (auto _ : state) {
    const ChildRun run = runTool({"schema", f.schema.string()});
    state.SetIterationTime(run.seconds);
    keepLeast(least, run);
  }
  if (least.status != 0) state.SkipWithError("sdai-tool failed");
  state.counters["least_cpu_ms"] = least.cpuSeconds * 1e3;
  state.counters["peak_MB"] = static_cast<double>(least.peakKiB) * 1024.0 / 1e6;
}
BENCHMARK(BM_SchemaOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// threads:1 is the calling thread alone; 2, 4, 8 and one per core (the
// last argument but one) as many threads as asked; threads:0 the reader's
// own choice (one per core, at most 4, on a file this large).
void BM_ReadLargeFile(benchmark::State& state) {
  const Files& f = files();
  std::vector<std::string> args = {"read", f.large.string(), "--schema", f.schema.string()};
  if (state.range(0) != 0) args.insert(args.end(), {"--threads", std::to_string(state.range(0))});
  ChildRun least;
  double leastWall = 0;
  for (auto _ : state) {
    const ChildRun run = runTool(args);
    state.SetIterationTime(run.seconds);
    keepLeast(least, run);
    if (leastWall == 0 || run.seconds < leastWall) leastWall = run.seconds;
  }
  report(state, least, f.largeInstances, f.largeBytes);
  state.counters["least_wall_ms"] = leastWall * 1e3;
}
BENCHMARK(BM_ReadLargeFile)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The same read on one thread over files of a tenth to twice the large
// file's instances: cpu_ms_per_MB stays level when the cost is linear in
// the file's size, and bytes_per_instance when the memory is.
void BM_ReadScaledFile(benchmark::State& state) {
  const Files& f = files();
  const auto wanted = static_cast<std::size_t>(state.range(0)) * 1000;
  const fs::path path = f.dir / "scaled.stp";
  std::size_t instances = 0;
  const std::size_t bytes = writeLargeFile(path, instances, wanted);
  ChildRun least;
  for (auto _ : state) {
    const ChildRun run = runTool({"read", path.string(), "--schema", f.schema.string(), "--threads", "1"});
    state.SetIterationTime(run.seconds);
    keepLeast(least, run);
  }
  fs::remove(path);
  report(state, least, instances, bytes);
  state.counters["cpu_ms_per_MB"] = least.cpuSeconds * 1e3 / (static_cast<double>(bytes) / 1e6);
}
BENCHMARK(BM_ReadScaledFile)->ArgName("k_instances")->Arg(111)->Arg(555)->Arg(2220)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_CopyLargeFile(benchmark::State& state) {
  const Files& f = files();
  ChildRun least;
  for (auto _ : state) {
    const ChildRun run = runTool({"copy", f.large.string(), f.largeCopy.string(), "--schema", f.schema.string()});
    state.SetIterationTime(run.seconds);
    keepLeast(least, run);
  }
  const std::size_t written = fs::exists(f.largeCopy) ? fs::file_size(f.largeCopy) : 0;
  report(state, least, f.largeInstances, written);
  fs::remove(f.largeCopy);
}
BENCHMARK(BM_CopyLargeFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ReadSmallFile(benchmark::State& state) {
  const Files& f = files();
  ChildRun least;
  for (auto _ : state) {
    const ChildRun run = runTool({"read", f.small.string(), "--schema", f.schema.string()});
    state.SetIterationTime(run.seconds);
    keepLeast(least, run);
  }
  report(state, least, 6425, fs::file_size(f.small));
}
BENCHMARK(BM_ReadSmallFile)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The writer alone, in this process: the large file's model written as a
// file (atomic: a temporary file, flushed to disk and renamed) and, for
// format_MB_per_s, its DATA records made in memory. Last, since the model
// stays in this process's memory and the children's peak would count it.
void BM_WriteLargeModel(benchmark::State& state) {
  const Files& f = files();
  STEPSetWorkPath(P21_BENCH_DATA "/ap214/");
  STEPStart();
  rt::Session& session = *rt::currentSession();
  const std::string text = slurp(f.large);
  const rt::p21::ReadOutcome outcome = rt::p21::readExchangeFile(session, text, "large.stp");
  if (outcome.model == 0) {
    state.SkipWithError(outcome.error.c_str());
    return;
  }
  const SdaiSchemaInstance si = session.createSchemaInstance("write_bench", session.model(outcome.model)->schema());
  (void)session.addModel(si, outcome.model);
  const std::string path = (f.dir / "written.stp").string();
  std::size_t bytes = 0;
  double leastCpu = 0;
  for (auto _ : state) {
    const std::clock_t cpuStart = std::clock();
    std::string error;
    if (!rt::p21::writeExchangeFile(session, si, path, error)) state.SkipWithError(error.c_str());
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    if (leastCpu == 0 || cpu < leastCpu) leastCpu = cpu;
    bytes = fs::file_size(path);
  }
  fs::remove(path);
  std::string records;
  records.reserve(bytes);
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  (void)rt::p21::appendDataRecords(session, si, records, error);
  const double format = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["least_cpu_ms"] = leastCpu * 1e3;
  state.counters["format_MB_per_s"] = static_cast<double>(records.size()) / 1e6 / format;
}
BENCHMARK(BM_WriteLargeModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-file") == 0) {
    std::size_t instances = 0;
    const std::size_t bytes = writeLargeFile(argv[2], instances);
    std::cout << instances << " instances, " << bytes << " bytes\n";
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The previous figures, to read the ones above beside: the same runs of
  // the build before the large-file read was mapped and given back as it
  // goes (and the forward references kept in 16 bytes, numbers decoded as
  // they are scanned, the writer's integers and short reals written in
  // place), on the 15-core development machine, shared: processor times of
  // one build vary by a fifth from run to run, so these are the least of three
  // runs (of one for the scaled files). Instruction counts (perf stat) of the
  // one-thread read: 6.09 G then, 5.22 G since; of the writer (copy less
  // read): 2.10 G then, 1.56 G since.
  std::cout << "previous (least over three runs of this benchmark): read large file threads:1 least_cpu_ms=898 "
               "bytes_per_instance=274; threads:0 least_cpu_ms=1050 least_wall_ms=758 bytes_per_instance=286; "
               "read scaled file k_instances:111/555/2220 cpu_ms_per_MB=16.6/14.7/14.9 "
               "bytes_per_instance=323/279/272; copy large file least_cpu_ms=1274 bytes_per_instance=286; "
               "read small file least_cpu_ms=13.8; write large model least_cpu_ms=292 bytes_per_second=199M/s "
               "format_MB_per_s=222\n";
  std::error_code ignored;
  fs::remove_all(fs::temp_directory_path() / ("p21_large_bench_" + std::to_string(::getpid())), ignored);
  return 0;
}
