// CALC on the built-in data set (21 points), with and without the spline table.
#include <benchmark/benchmark.h>

#include "dataset/dataset.h"
#include "models/cooper.h"
#include "models/forward.h"
#include "models/units.h"

namespace {

void calcOnce(benchmark::State& state, bool spline) {
  resetDatasetState();
  resetModelsState();
  cooperSettings.useSpline = spline;
  analysisWindow.setAll(activeObs.fitCount);
  for (auto _ : state) {
    statusFlags.modelCurrent = false;
    CALC();
    benchmark::DoNotOptimize(fitError.logRms);
  }
  state.counters["percent"] = fitError.percent;
}

void BM_CalcSpline(benchmark::State& state) { calcOnce(state, true); }
void BM_CalcDirect(benchmark::State& state) { calcOnce(state, false); }

void BM_Slugh(benchmark::State& state) {
  cooperSettings = CooperSettings{};
  cooperSettings.alpha = 3.9e-05f;
  for (auto _ : state) benchmark::DoNotOptimize(SLUGH(10.0f));
}

}  // namespace

BENCHMARK(BM_CalcSpline)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CalcDirect)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Slugh)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
