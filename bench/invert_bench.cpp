// INVERT 30 on the built-in data set, as the command does it (text screen,
// headless: the screen writes go to the virtual video only), with the
// accurate response with and without its table and with the old
// single-precision algorithm the same two ways; the accurate one with its
// table in the HEADS and WEIGHTED misfits too.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "dataset/dataset.h"
#include "analysis/invert.h"
#include "models/cooper.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"

namespace {

void invertBuiltIn(benchmark::State& state, bool spline, bool old, Misfit misfit = Misfit::Log) {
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
    cooperSettings.oldAlgorithm = old;
    modelParams.misfit = misfit;
    modelParams.readingNoise = 0.003f;
    analysisWindow.setAll(activeObs.fitCount);
    state.ResumeTiming();
    runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
    benchmark::DoNotOptimize(fitError.logRms);
  }
  vpc::setFrontEnd(nullptr);
  state.counters["percent"] = fitError.percent;
  state.counters["S"] = modelParams.param(1);
  state.counters["T"] = modelParams.param(2);
}

void BM_Invert30(benchmark::State& state) { invertBuiltIn(state, true, false); }
void BM_Invert30Direct(benchmark::State& state) { invertBuiltIn(state, false, false); }
void BM_Invert30Old(benchmark::State& state) { invertBuiltIn(state, true, true); }
void BM_Invert30OldDirect(benchmark::State& state) { invertBuiltIn(state, false, true); }
// The other misfits (the reading noise 3 mm for WEIGHTED).
void BM_Invert30Heads(benchmark::State& state) { invertBuiltIn(state, true, false, Misfit::Heads); }
void BM_Invert30Weighted(benchmark::State& state) { invertBuiltIn(state, true, false, Misfit::Weighted); }

}  // namespace

BENCHMARK(BM_Invert30)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Invert30Heads)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Invert30Weighted)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Invert30Direct)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Invert30Old)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Invert30OldDirect)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
