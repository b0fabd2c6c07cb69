// READ of a large logger export: a million rows of five columns (about
// 60 MB), the slug a tenth of the way in, generated once per layout in the
// temporary directory (not stored). Reported beside the time
// awk -F, '{s+=$2+$3}' takes on the same file in the same run (the target:
// at most 1.5 times awk), and the growth of the peak memory during the read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "files/ascii.h"
#include "files/logger.h"

namespace {

namespace fs = std::filesystem;

enum Layout { kElapsedAndDate, kDateTimeOnly, kSemicolonDateAndTime, kUnknownWords };

// Rows every half second; static level 14.2 ft with a millimetre of noise,
// then a 1.8 ft slug that recovers over a day.
fs::path generate(Layout layout, long rows) {
  fs::path p = fs::temp_directory_path() / ("varnok-read-bench-" + std::to_string(getpid()) + "-" +
                                            std::to_string(int(layout)) + "-" + std::to_string(rows) + ".csv");
  if (fs::exists(p)) return p;
  std::FILE* f = std::fopen(p.c_str(), "w");
  const char* header[] = {
      "\"Date Time\",\"Elapsed Time (s)\",\"Level (ft)\",\"Temperature (C)\",\"Conductivity (uS/cm)\"\n",
      "\"Date and Time\",\"Depth (ft)\",\"Temperature (C)\",\"Battery (%)\",\"Conductivity (uS/cm)\"\n",
      "Date;Time;Level (ft);Temperature (C);Conductivity (uS/cm)\n",
      // Names the reader does not know: the level is found by a pass of its own.
      "Zeit,Messwert,Spannung,Leitwert,Temperatur (C)\n"};
  std::fputs(header[layout], f);
  const long start = rows / 10;
  const std::time_t t0 = 1773396000;  // 2026-03-13 10:00:00 UTC
  unsigned noise = 12345;
  char line[160];
  for (long i = 0; i < rows; ++i) {
    noise = noise * 1103515245u + 12345u;
    double level = 14.2 + (int((noise >> 16) % 21) - 10) * 1e-4;
    if (i >= start) level += 1.8 * std::exp(-(i - start) * 0.5 / 86400.0);
    std::time_t t = t0 + i / 2;
    std::tm tm;
    gmtime_r(&t, &tm);
    int tenth = (i % 2) * 5;
    double temp = 12.3 + (i % 7) * 0.01;
    int n = 0;
    if (layout == kElapsedAndDate)
      n = std::snprintf(line, sizeof line, "\"%04d-%02d-%02d %02d:%02d:%02d.%d\",%.1f,%.5f,%.3f,%.3f\n",
                        tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tenth,
                        i * 0.5, level, temp, 512.0 + (i % 13));
    else if (layout == kDateTimeOnly)
      n = std::snprintf(line, sizeof line, "\"%02d/%02d/%04d %02d:%02d:%02d.%d %s\",%.5f,%.3f,%d,%.3f\n",
                        tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour % 12 ? tm.tm_hour % 12 : 12,
                        tm.tm_min, tm.tm_sec, tenth, tm.tm_hour < 12 ? "AM" : "PM", level, temp, 98,
                        512.0 + (i % 13));
    else if (layout == kUnknownWords)
      n = std::snprintf(line, sizeof line, "%.1f,%.5f,%.2f,%.3f,%.3f\n", i * 0.5, level, 12.6 - i * 1e-7,
                        512.0 + (i % 13), temp);
    else
      n = std::snprintf(line, sizeof line, "%02d.%02d.%04d;%02d:%02d:%02d,%d;%.5f;%.3f;%.3f\n", tm.tm_mday,
                        tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, tenth, level, temp,
                        512.0 + (i % 13));
    if (layout == kSemicolonDateAndTime)
      for (int k = 0; k < n; ++k)
        if (line[k] == '.' && k > 10) line[k] = ',';  // decimal commas after the date
    std::fwrite(line, 1, std::size_t(n), f);
  }
  std::fclose(f);
  return p;
}

double awkSeconds(const fs::path& p) {
  std::string cmd = "awk -F, '{s+=$2+$3} END {print s}' '" + p.string() + "' > /dev/null";
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) return 0;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

long peakKB() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void readLogger(benchmark::State& state, Layout layout) {
  long rows = state.range(0);
  fs::path p = generate(layout, rows);
  double awk = awkSeconds(p);
  logger::Target target;
  target.curveLengthMetres = 0.3048;
  long before = peakKB();
  double best = 1e9;
  std::size_t kept = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    std::string head(64 << 10, '\0');
    head.resize(std::size_t(std::max<ssize_t>(::pread(fd, head.data(), head.size(), 0), 0)));
    logger::Layout L;
    if (!logger::detectLayout(head, false, L) || !L.unclear.empty() || (L.levelCol < 0 && L.levelChoices.empty())) {
      state.SkipWithError("layout not recognised");
      ::close(fd);
      return;
    }
    logger::FileSource src(fd);
    logger::Test t;
    std::string fault;
    long line;
    bool stopped;
    if (!logger::settleColumns(src, L, {}, stopped) || !L.unclear.empty()) {
      state.SkipWithError("level column not settled");
      return;
    }
    if (!logger::survey(src, L, target, t, {}, fault, line, stopped) ||
        !logger::analyse(src, L, target, logger::Choice{}, 60, t, {}, fault, stopped)) {
      state.SkipWithError(fault.c_str());
      return;
    }
    kept = t.time.size();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, s);
    state.SetIterationTime(s);
  }
  state.counters["MB"] = double(fs::file_size(p)) / 1e6;
  state.counters["awk_s"] = awk;
  state.counters["read_s"] = best;
  state.counters["read_per_awk"] = awk > 0 ? best / awk : 0;
  state.counters["peak_growth_KB"] = double(peakKB() - before);
  state.counters["kept"] = double(kept);
}

void BM_ReadElapsedAndDate(benchmark::State& s) { readLogger(s, kElapsedAndDate); }
void BM_ReadDateTimeOnly(benchmark::State& s) { readLogger(s, kDateTimeOnly); }
void BM_ReadSemicolonDateAndTime(benchmark::State& s) { readLogger(s, kSemicolonDateAndTime); }
void BM_ReadUnknownWords(benchmark::State& s) { readLogger(s, kUnknownWords); }

// A quarter and the whole million: the time grows with the file, the
// memory does not.
BENCHMARK(BM_ReadElapsedAndDate)->Arg(250000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDateTimeOnly)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadSemicolonDateAndTime)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadUnknownWords)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The generated files go when the run ends.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
      if (e.path().filename().string().rfind("varnok-read-bench-" + std::to_string(getpid()), 0) == 0)
        fs::remove(e.path(), ec);
  }
} cleanup;

}  // namespace
