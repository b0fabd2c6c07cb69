// CALC on the built-in data set (21 points): the accurate response with and
// without its table, and the old single-precision algorithm the same two
// ways. The first call per run also fills the node cache of the Bessel
// functions; it is outside the timing.
#include <benchmark/benchmark.h>

#include "dataset/dataset.h"
#include "models/cooper.h"
#include "analysis/forward.h"
#include "analysis/units.h"

namespace {

void calcOnce(benchmark::State& state, bool spline, bool old) {
  resetDatasetState();
  resetModelsState();
  cooperSettings.useSpline = spline;
  cooperSettings.oldAlgorithm = old;
  analysisWindow.setAll(activeObs.fitCount);
  computeForward();
  float s = modelParams.param(1);
  for (auto _ : state) {
    // A new storage coefficient every time, as in an inversion: no weights
    // are kept from the call before.
    s = s == 3.9e-05f ? 3.91e-05f : 3.9e-05f;
    modelParams.param(1) = s;
    statusFlags.modelCurrent = false;
    computeForward();
    benchmark::DoNotOptimize(fitError.logRms);
  }
  state.counters["percent"] = fitError.percent;
}

void BM_CalcSpline(benchmark::State& state) { calcOnce(state, true, false); }
void BM_CalcDirect(benchmark::State& state) { calcOnce(state, false, false); }
void BM_CalcOldSpline(benchmark::State& state) { calcOnce(state, true, true); }
void BM_CalcOldDirect(benchmark::State& state) { calcOnce(state, false, true); }

void BM_CooperHead(benchmark::State& state) {
  CooperResponse r(3.9e-05);
  for (auto _ : state) benchmark::DoNotOptimize(r.head(10.0));
}

void BM_CooperAlpha(benchmark::State& state) {
  CooperResponse r;
  double a = 3.9e-05;
  for (auto _ : state) {
    a = a == 3.9e-05 ? 3.91e-05 : 3.9e-05;
    r.setAlpha(a);
    benchmark::DoNotOptimize(r.alpha());
  }
}

void BM_Slugh(benchmark::State& state) {
  cooperSettings = CooperSettings{};
  cooperSettings.alpha = 3.9e-05f;
  for (auto _ : state) benchmark::DoNotOptimize(oldCooperHead(10.0f));
}

}  // namespace

BENCHMARK(BM_CalcSpline)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CalcDirect)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CalcOldSpline)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CalcOldDirect)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CooperHead)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CooperAlpha)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Slugh)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
