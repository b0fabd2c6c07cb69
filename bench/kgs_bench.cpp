// Partially penetrating well: H/H0 at the 21 times of the built-in data set
// (3 ... 63 s) for b = 2 m, d = 5 m, B = 20 m, rc = rw = 0.05 m,
// Kr = 1e-4 m/s, Ss = 1e-5 /m.
#include <benchmark/benchmark.h>

#include "models/kgs.h"

namespace {

void BM_KgsHead21(benchmark::State& state) {
  kgs::Well w;
  w.alpha = 1.0e-5 * 20.0;
  w.radius = 0.05 / 20.0;
  w.depth = 0.25;
  w.length = 0.1;
  double rate = 1.0e-4 * 20.0 / (0.05 * 0.05);  // beta per second
  for (auto _ : state) {
    kgs::Series series(w);
    double sum = 0.0;
    for (int k = 1; k <= 21; ++k) sum += kgs::head(series, rate * 3.0 * k);
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_KgsHead21)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
