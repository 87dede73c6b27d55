// python_module_bench.cpp - the Python module beside sdai-tool on the large
// automotive design file (1.1 million instances, made by
// `bench_p21_large_file --write-file`), whole processes as a user runs them.
//
// BM_ReadBesideTool: each iteration runs `sdai-tool read` and then
// /usr/bin/python3 reading the same file through stepsdai; counters are the
// least processor time (user and system) and wall time of each over the
// runs, their peak resident memory, and the module's figure over the
// tool's (cpu_ratio, wall_ratio, peak_ratio).
// BM_ReadEveryName: in one process, after the read, one attribute (`name`)
// read of every instance that has it, timed inside Python; names_s is the
// least over the runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Measures child processes from outside. The first benchmark to call files() creates a per-process
// temporary directory, writes the Python script into it and spawns the writer for the large input;
// later calls reuse that result. The benchmarks then turn those paths into argument lists, pass
// them to run(), which spawns, waits and collects resource usage, and fold the results with
// keepLeast(). The script's own timings come back through a text file, since children's standard
// output is discarded. The directory outlives the benchmarks and is removed by main().
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  double seconds = 0;
  double cpuSeconds = 0;
  long peakKiB = 0;
  // Stays -1 when the spawn fails; otherwise it is the raw wait status, where 0 means a normal
  // exit with code 0.
  int status = -1;
};

// args must not be empty, and its first entry must be a path, because posix_spawn does not search
// PATH.
ChildRun run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which outlive the spawn call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ChildRun result;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return result;
  }
  // wait4 reports the usage of this one child, whereas getrusage with RUSAGE_CHILDREN would mix in
  // earlier ones.
  struct rusage usage {};
  int status = 0;
  ::wait4(pid, &status, 0, &usage);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  result.peakKiB = usage.ru_maxrss;
  // Seconds and microseconds are summed separately: 1.6 s user and 0.7 s system give 1 + 1300000 /
  // 1e6 = 2.3.
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.status = status;
  return result;
}

struct Files {
  fs::path dir, large, script;
  bool made = false;
};

fs::path g_madeDir;  // removed at the end, when a benchmark made it

const Files& files() {
  static const Files made = [] {
    Files f;
    f.dir = fs::temp_directory_path() / ("python_module_bench_" + std::to_string(::getpid()));
    fs::create_directories(f.dir);
    // Recorded before the large file is written, so that a failed write is still cleaned up.
    g_madeDir = f.dir;
    f.large = f.dir / "large.stp";
    f.script = f.dir / "bench.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python opens it. Without a fourth argument the script stops after opening the model.
    std::ofstream(f.script) << R"(import sys, time
sys.path.insert(0, sys.argv[1])
import stepsdai
model = stepsdai.open(sys.argv[2], schemas=[sys.argv[3]])
if len(sys.argv) > 4:
    start = time.perf_counter()
    names = []
    for instance in model:
        try:
            names.append(instance.name)
        except AttributeError:
            pass
    seconds = time.perf_counter() - start
    with open(sys.argv[4], "w") as out:
        out.write(f"{seconds} {len(names)}\n")
)";
    f.made = run({LARGE_FILE_WRITER, "--write-file", f.large.string()}).status == 0;
    return f;
  }();
  return made;
}

std::vector<std::string> toolRead(const Files& f) { return {SDAI_TOOL, "read", f.large.string(), "--schema", AP214_SCHEMA}; }

std::vector<std::string> pythonRead(const Files& f, const std::string& figures = "") {
  std::vector<std::string> args = {"/usr/bin/python3", f.script.string(), MODULE_DIR, f.large.string(), AP214_SCHEMA};
  if (!figures.empty()) args.push_back(figures);
  return args;
}

// The initial status of -1 makes the first run count whatever its outcome. After a success, failed
// runs are ignored: CPU times of 2.3, 0.1 (failed) and 2.1 leave 2.1.
void keepLeast(ChildRun& least, const ChildRun& r) {
  if (least.status != 0 || (r.status == 0 && r.cpuSeconds < least.cpuSeconds)) least = r;
}

void BM_ReadBesideTool(benchmark::State& state) {
  const Files& f = files();
  if (!f.made) {
    state.SkipWithError("the large file could not be made");
    return;
  }
  ChildRun tool, python;
  double toolWall = 0, pythonWall = 0;
  for (auto _ : state) {
    const ChildRun t = run(toolRead(f));
    const ChildRun p = run(pythonRead(f));
    // The benchmark's reported time is therefore Python's wall time; the tool's appears only in
    // the counters.
    state.SetIterationTime(p.seconds);
    keepLeast(tool, t);
    keepLeast(python, p);
    // The least wall time is tracked apart from keepLeast, as the run with the least processor
    // time need not be the quickest; 0 means none yet.
    if (toolWall == 0 || t.seconds < toolWall) toolWall = t.seconds;
    if (pythonWall == 0 || p.seconds < pythonWall) pythonWall = p.seconds;
  }
  if (tool.status != 0 || python.status != 0) {
    state.SkipWithError("a read failed");
    return;
  }
  state.counters["tool_cpu_ms"] = tool.cpuSeconds * 1e3;
  state.counters["python_cpu_ms"] = python.cpuSeconds * 1e3;
  state.counters["cpu_ratio"] = python.cpuSeconds / tool.cpuSeconds;
  state.counters["tool_wall_ms"] = toolWall * 1e3;
  state.counters["python_wall_ms"] = pythonWall * 1e3;
  state.counters["wall_ratio"] = pythonWall / toolWall;
  state.counters["tool_peak_MB"] = static_cast<double>(tool.peakKiB) / 1024.0;
  state.counters["python_peak_MB"] = static_cast<double>(python.peakKiB) / 1024.0;
  state.counters["peak_ratio"] = static_cast<double>(python.peakKiB) / static_cast<double>(tool.peakKiB);
}
BENCHMARK(BM_ReadBesideTool)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

void BM_ReadEveryName(benchmark::State& state) {
  const Files& f = files();
  if (!f.made) {
    state.SkipWithError("the large file could not be made");
    return;
  }
  const fs::path figures = f.dir / "names.txt";
  double least = 0;
  double named = 0;
  for (auto _ : state) {
    const ChildRun p = run(pythonRead(f, figures.string()));
    double seconds = 0;
    std::ifstream in(figures);
    // Extraction also fails on an absent or empty figures file, so missing output counts as a
    // failed run.
    if (p.status != 0 || !(in >> seconds >> named)) {
      state.SkipWithError("the Python run failed");
      return;
    }
    // Covers the attribute loop alone, without interpreter start-up or opening the model.
    state.SetIterationTime(seconds);
    if (least == 0 || seconds < least) least = seconds;
  }
  state.counters["names_s"] = least;
  state.counters["instances_with_name"] = named;
}
BENCHMARK(BM_ReadEveryName)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // Tests the global instead of calling files(), which would build the large file just to delete
  // it when no benchmark had needed it.
  if (!g_madeDir.empty()) fs::remove_all(g_madeDir, ec);
  return 0;
}
