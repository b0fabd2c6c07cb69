// INVERT 5 on the built-in data set, as the command does it (text screen,
// headless: the screen writes go to the virtual video only).
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "dataset/dataset.h"
#include "inversion/invert.h"
#include "models/cooper.h"
#include "models/forward.h"
#include "models/units.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"

namespace {

void invertBuiltIn(benchmark::State& state, bool spline) {
  vpc::resetMachine();
  vpc::HeadlessFrontEnd fe({}, "");
  vpc::setFrontEnd(&fe);
  resetConsoleState();
  for (auto _ : state) {
    state.PauseTiming();
    resetDatasetState();
    resetModelsState();
    resetInversionState();
    cooperSettings.useSpline = spline;
    analysisWindow.setAll(activeObs.fitCount);
    state.ResumeTiming();
    INVERT(5, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
    benchmark::DoNotOptimize(fitError.logRms);
  }
  vpc::setFrontEnd(nullptr);
  state.counters["percent"] = fitError.percent;
  state.counters["S"] = modelParams.param(1);
  state.counters["T"] = modelParams.param(2);
}

// With the spline option as the program starts.
void BM_Invert5(benchmark::State& state) { invertBuiltIn(state, CooperSettings{}.useSpline); }
void BM_Invert5Direct(benchmark::State& state) { invertBuiltIn(state, false); }

}  // namespace

BENCHMARK(BM_Invert5)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Invert5Direct)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
