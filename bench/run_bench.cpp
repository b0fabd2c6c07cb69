// The CPU of a whole `varnok --run`: README's fit example (READ of
// MW7.CSV, INVERT, the printer report, the PDF plot; the goal: 15 ms) and
// a run of no statements (what starting and ending the program costs).
// The time shown is the CPU (user + system) of the program, from wait4,
// the mean of 40 runs; the median of five such means is the figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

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
// posix_spawn shares this process's memory until the exec, so the child
// pays nothing for the benchmark's own pages.
double runCpu(const fs::path& dir, const char* statements) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "OUT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string home = "VARNOK_HOME=" + (dir / "home").string(), drive = "VARNOK_DRIVE_C=" + dir.string();
  std::vector<std::string> env{home, drive, "VARNOK_QUIET=1"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "VARNOK_", 7) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(VARNOK_BINARY), const_cast<char*>("--run"),
                  const_cast<char*>(statements), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, VARNOK_BINARY, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1.0;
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
