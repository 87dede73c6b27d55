// library_scale_bench.cpp - Zentor on generated libraries of 10^4, 10^5 and
// 10^6 classes (four synonyms-bearing records per class, fan-out 10): the
// real zentor binary's `show`, `compare` against a library of 10 classes,
// and Load and export of a scripted session, each run once per size. The
// figures: wall time, peak resident memory, and both per class, so that
// linear growth shows as flat per-class figures. Load and export subtract a
// session that loads nothing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/library_generator.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFanout = 10;

// The bench's folder, with the generated libraries (hundreds of MB); gone
// when the bench ends.
const fs::path& folder() {
  struct Folder {
    fs::path path = fs::temp_directory_path() / ("zentor-scale-bench-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path / "settings"); }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  static const Folder made;
  return made.path;
}

// The generated library of `classes` classes, written on first use.
const std::string& libraryFile(int classes) {
  static std::map<int, std::string> files;
  auto found = files.find(classes);
  if (found == files.end()) {
    const std::string file = (folder() / ("library-" + std::to_string(classes) + ".stp")).string();
    writeGeneratedLibrary(file, classes, kFanout);
    found = files.emplace(classes, file).first;
  }
  return found->second;
}

struct Run {
  double seconds = 0;
  long maxRssKiB = 0;
  int status = -1;
};

// Runs zentor with the arguments in the bench folder, its output dropped.
Run runZentor(const std::vector<std::string>& arguments) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder().c_str()) != 0) _exit(127);
    setenv("QZ_SETTINGS_DIR", (folder() / "settings").c_str(), 1);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    std::vector<std::string> command{ZENTOR_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.maxRssKiB = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void report(benchmark::State& state, const Run& run, int classes, const Run* base = nullptr) {
  const double seconds = run.seconds - (base ? base->seconds : 0);
  const double rssMiB = static_cast<double>(run.maxRssKiB) / 1024.0;
  state.SetIterationTime(seconds);
  state.counters["classes"] = classes;
  state.counters["s"] = seconds;
  state.counters["us_per_class"] = seconds * 1e6 / classes;
  state.counters["rss_MiB"] = rssMiB;
  state.counters["rss_KiB_per_class"] =
      static_cast<double>(run.maxRssKiB - (base ? base->maxRssKiB : 0)) / classes;
}

// Runs and reports, or marks the run failed.
void measure(benchmark::State& state, const std::vector<std::string>& arguments, int classes,
             const std::vector<std::string>& baseArguments = {}) {
  for (auto _ : state) {
    Run base;
    if (!baseArguments.empty()) base = runZentor(baseArguments);
    const Run run = runZentor(arguments);
    if (run.status != 0 || (!baseArguments.empty() && base.status != 0)) {
      state.SkipWithError("zentor failed");
      return;
    }
    report(state, run, classes, baseArguments.empty() ? nullptr : &base);
  }
}

void BM_Show(benchmark::State& state) {
  const int classes = static_cast<int>(state.range(0));
  measure(state, {"show", libraryFile(classes)}, classes);
}

// Every class against those of a 10-class library: 10 pairs per class.
void BM_CompareWithTenClasses(benchmark::State& state) {
  const int classes = static_cast<int>(state.range(0));
  measure(state, {"compare", libraryFile(classes), libraryFile(10)}, classes);
}

std::string writeScript(const std::string& name, const std::string& body) {
  const std::string path = (folder() / name).string();
  std::ofstream(path) << "file-cancel\ncommand STEP/Open session\n" << body;
  return path;
}

std::string loadScriptBody(int classes) {
  return "file " + libraryFile(classes) + "\ndialog 130\nok\nend\ncommand Library/Load\n" +
         "expect-tree Generated library/C000000\n";
}

// The whole Load command, headless, the tree filled.
void BM_Load(benchmark::State& state) {
  const int classes = static_cast<int>(state.range(0));
  const std::string empty = writeScript("empty.txt", "");
  const std::string load = writeScript("load-" + std::to_string(classes) + ".txt", loadScriptBody(classes));
  measure(state, {"--script", load}, classes, {"--script", empty});
}

// Export after Load: the whole scripted session less Load alone.
void BM_Export(benchmark::State& state) {
  const int classes = static_cast<int>(state.range(0));
  const std::string output = (folder() / ("exported-" + std::to_string(classes) + ".stp")).string();
  const std::string load = writeScript("load-" + std::to_string(classes) + ".txt", loadScriptBody(classes));
  const std::string exporting = writeScript("export-" + std::to_string(classes) + ".txt",
                                            loadScriptBody(classes) + "file " + output + "\ncommand Library/export\n");
  measure(state, {"--script", exporting}, classes, {"--script", load});
}

#define SIZES Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Show)->SIZES;
BENCHMARK(BM_CompareWithTenClasses)->SIZES;
BENCHMARK(BM_Load)->SIZES;
BENCHMARK(BM_Export)->SIZES;

}  // namespace

BENCHMARK_MAIN();
