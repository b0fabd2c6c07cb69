// The CPU of a whole `varnok --run`: README's fit example (READ of
// MW7.CSV, INVERT, the printer report, the PDF plot; the goal: 15 ms) and
// a run of no statements (what starting and ending the program costs).
// The time shown is the CPU (user + system) of the program, from wait4,
// the mean of 40 runs; the median of five such means is the figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The scratch drive with the README's fit.cmd and the export it reads;
// empty when the README holds no such example.
fs::path scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("varnok-run-bench-" + std::to_string(getuid()));
    fs::remove_all(d);
    fs::create_directories(d / "home");
    const std::string readme = slurp(fs::path(VARNOK_SOURCE_DIR) / "README.md");
    std::smatch m;
    if (!std::regex_search(readme, m, std::regex("<!-- example fit.cmd -->\n```[a-z]*\n([^`]*)```")))
      return fs::path();
    std::ofstream(d / "fit.cmd", std::ios::binary) << m[1].str();
    std::ofstream(d / "empty.cmd", std::ios::binary) << "";
    fs::copy_file(fs::path(VARNOK_SOURCE_DIR) / "tests/e2e/data/MW7.CSV", d / "MW7.CSV");
    return d;
  }();
  return dir;
}

// The CPU seconds of one run of the statement file; negative when it failed.
double runCpu(const fs::path& dir, const char* statements) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("VARNOK_HOME", (dir / "home").c_str(), 1);
    setenv("VARNOK_DRIVE_C", dir.c_str(), 1);
    setenv("VARNOK_QUIET", "1", 1);
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen("OUT", "w", stdout)) _exit(127);
    execl(VARNOK_BINARY, VARNOK_BINARY, "--run", statements, static_cast<char*>(nullptr));
    _exit(127);
  }
  int st = 0;
  rusage use{};
  if (wait4(pid, &st, 0, &use) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0) return -1.0;
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

void runBench(benchmark::State& state, const char* statements) {
  const fs::path dir = scratch();
  if (dir.empty()) {
    state.SkipWithError("README has no fit.cmd example");
    return;
  }
  for (auto _ : state) {
    const double cpu = runCpu(dir, statements);
    if (cpu < 0.0) {
      state.SkipWithError("the run failed");
      return;
    }
    state.SetIterationTime(cpu);
  }
}

void BM_RunFitExampleCpu(benchmark::State& state) { runBench(state, "fit.cmd"); }
void BM_RunNothingCpu(benchmark::State& state) { runBench(state, "empty.cmd"); }
BENCHMARK(BM_RunFitExampleCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RunNothingCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
