// Start-up of a read whose schema is found by its FILE_SCHEMA name: the
// whole sdai-tool process reading a file of about 1 KB of the largest
// shipped schemas (AP242 and AP209, 1.7 and 2 MB of EXPRESS) and of the
// smallest (AP203), with no --schema given. Wall time per process; the
// median of 10 runs is the figure (a read costs what its one schema does,
// not what the shipped folder holds).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string smallFile(const std::string& schema) {
  std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a small part'),'2;1');\n"
      "FILE_NAME('small.stp','2024-01-01T00:00:00',('engineer'),('company'),'writer 1.0','cad 1.0','');\n"
      "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n";
  text +=
      "#1=CARTESIAN_POINT('origin',(0.,0.,0.));\n#2=DIRECTION('z',(0.,0.,1.));\n"
      "#3=DIRECTION('x',(1.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('placement',#1,#2,#3);\n";
  for (int i = 5; text.size() < 1000; ++i)
    text += "#" + std::to_string(i) + "=CARTESIAN_POINT('p" + std::to_string(i) + "',(" + std::to_string(i) +
            ".,0.5,-2.));\n";
  return text + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Wall seconds of one `sdai-tool read FILE`; negative when it failed.
double timedRead(const std::string& file) {
  const char* tool = SDAI_TOOL;
  std::vector<char*> argv = {const_cast<char*>(tool), const_cast<char*>("read"), const_cast<char*>(file.c_str()),
                             nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, tool, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void readSmallFile(benchmark::State& state, const std::string& schema) {
  const fs::path file = fs::temp_directory_path() / ("schema_lookup_bench_" + std::to_string(::getpid()) + ".stp");
  std::ofstream(file, std::ios::binary) << smallFile(schema);
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  for (auto _ : state) {
    const double seconds = timedRead(file.string());
    if (seconds < 0) {
      state.SkipWithError("sdai-tool read failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  fs::remove(file);
}

}  // namespace

BENCHMARK_CAPTURE(readSmallFile, ap242,
                  std::string("AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }"))
    ->UseManualTime()->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readSmallFile, ap209, std::string("AP209_MULTIDISCIPLINARY_ANALYSIS_AND_DESIGN_MIM_LF"))
    ->UseManualTime()->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readSmallFile, ap203, std::string("CONFIG_CONTROL_DESIGN"))
    ->UseManualTime()->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
