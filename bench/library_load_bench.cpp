// Load of a generated parts library of 100,000 classes (five levels, three
// synonyms each): the exchange-file read alone, in process, and the whole
// Load command of the real zentor binary headless and on screen (a private
// X server), each against a session that loads nothing, so that the figures
// show what Load itself costs. The tree fill is Load less the read.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/library_generator.h"
#include "contract/step_toolkit.h"
#include "editor/library/library_file.h"
#include "framework/stdio_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kClasses = 100000;
constexpr int kFanout = 10;

const fs::path& folder() {
  static const fs::path path = [] {
    fs::path p = fs::temp_directory_path() / ("zentor-load-bench-" + std::to_string(::getpid()));
    fs::create_directories(p / "settings");
    return p;
  }();
  return path;
}

const std::string& libraryFile() {
  static const std::string path = [] {
    const std::string file = (folder() / "generated.stp").string();
    writeGeneratedLibrary(file, kClasses, kFanout);
    return file;
  }();
  return path;
}

void writeScript(const std::string& name, bool load) {
  std::ofstream out(folder() / name);
  out << "file-cancel\ncommand STEP/Open session\n";
  if (load) {
    out << "file " << libraryFile() << "\ndialog 130\nok\nend\ncommand Library/Load\n"
        << "expect-tree Generated library/C000000/C000010/C000110/C001110/C011110\n";
  }
}

struct Run {
  double seconds = 0;
  long maxRssKiB = 0;
  int status = -1;
};

// Runs a command in the bench folder, timing it and taking the peak
// resident size of the largest process it waited for.
Run runTimed(const std::vector<std::string>& command) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder().c_str()) != 0) _exit(127);
    setenv("QZ_SETTINGS_DIR", (folder() / "settings").c_str(), 1);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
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

void loadByProgram(benchmark::State& state, const std::vector<std::string>& prefix) {
  writeScript("empty.txt", false);
  writeScript("load.txt", true);
  for (auto _ : state) {
    std::vector<std::string> empty = prefix;
    empty.insert(empty.end(), {ZENTOR_BINARY, "--script", "empty.txt"});
    std::vector<std::string> load = prefix;
    load.insert(load.end(), {ZENTOR_BINARY, "--script", "load.txt"});
    if (prefix.size() > 0) {
      empty.insert(empty.begin() + static_cast<long>(prefix.size()) + 1, {"--backend", "wx"});
      load.insert(load.begin() + static_cast<long>(prefix.size()) + 1, {"--backend", "wx"});
    }
    const Run base = runTimed(empty);
    const Run loaded = runTimed(load);
    if (base.status != 0 || loaded.status != 0) {
      state.SkipWithError("zentor --script failed (on screen: is Xvfb installed?)");
      return;
    }
    state.SetIterationTime(loaded.seconds - base.seconds);
    state.counters["whole_s"] = loaded.seconds;
    state.counters["rss_MiB"] = static_cast<double>(loaded.maxRssKiB) / 1024.0;
    state.counters["rss_added_MiB"] = static_cast<double>(loaded.maxRssKiB - base.maxRssKiB) / 1024.0;
  }
  state.counters["classes"] = kClasses;
}

// The whole Load command, headless.
void BM_LoadHeadless(benchmark::State& state) { loadByProgram(state, {}); }
BENCHMARK(BM_LoadHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole Load command on screen, the tree control filled and drawn.
void BM_LoadOnScreen(benchmark::State& state) {
  loadByProgram(state, {"bash", RUN_ON_SCREEN, "--timeout", "300", "--"});
}
BENCHMARK(BM_LoadOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The exchange-file read alone: the toolkit builds the model of 300,002
// instances, the library module finds the library.
void BM_ReadLibrary(benchmark::State& state) {
  const std::string file = libraryFile();
  for (auto _ : state) {
    STEPSetWorkPath("");
    const SdaiSession session = STEPStart();
    auto* text = new CStdioFile;
    if (!text->Open(file, CStdioFile::modeRead | CStdioFile::typeText)) {
      state.SkipWithError("the generated file cannot be opened");
      return;
    }
    const LibraryFileRead read = readLibraryFile(session, text, true, nullptr);
    if (!read.ok()) {
      state.SkipWithError(read.error.c_str());
      return;
    }
  }
  state.counters["classes"] = kClasses;
  state.counters["file_MiB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
