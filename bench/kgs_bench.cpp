// The partially penetrating well (model 5): CALC on the 21 points of the
// built-in data set (3 ... 63 s) and INVERT 30 on heads the model made.
// B = 20 m, rc = rw = 0.05 m, Kr = 1e-4 m/s, Ss = 1e-5 /m, Kz/Kr = 1.
// Goals: CALC at most 0.3 ms for the 2 m screen (d = 5 m), confined and
// water-table top, at most 3 ms for a 0.02 m screen (b/B = 0.001); INVERT 30
// from Kr and Ss ten times too large at most 50 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "console/console.h"
#include "dataset/dataset.h"
#include "analysis/invert.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"

namespace {

void kgsWell(bool waterTable, float screenTop, float screenBase) {
  resetDatasetState();
  resetModelsState();
  modelParams.modelType = kKgsModel;
  modelParams.paramCount = 3;
  modelParams.param(1) = 1.0e-4f;
  modelParams.param(2) = 1.0e-5f;
  modelParams.param(3) = 1.0f;
  modelParams.paramFixed(3) = true;
  modelParams.param(4) = waterTable ? 1.0f : 0.0f;
  wellInfo.waterTable = 0.0f;
  wellInfo.screenTop = screenTop;
  wellInfo.screenBase = screenBase;
  wellInfo.aquiferThickness = 20.0f;
  wellInfo.casingRadius = activeObs.intakeRadius = 0.05f;
  analysisWindow.setAll(activeObs.fitCount);
}

void calcKgs(benchmark::State& state, bool waterTable, float screenTop, float screenBase) {
  kgsWell(waterTable, screenTop, screenBase);
  for (auto _ : state) {
    statusFlags.modelCurrent = false;
    computeForward();
    benchmark::DoNotOptimize(fitError.logRms);
  }
  state.counters["points"] = activeObs.fitCount;
}

void BM_CalcKgsConfined(benchmark::State& state) { calcKgs(state, false, 5.0f, 7.0f); }
void BM_CalcKgsWaterTable(benchmark::State& state) { calcKgs(state, true, 5.0f, 7.0f); }
void BM_CalcKgsShortScreen(benchmark::State& state) { calcKgs(state, false, 9.99f, 10.01f); }

void BM_InvertKgs30(benchmark::State& state) {
  vpc::resetMachine();
  vpc::HeadlessFrontEnd fe({}, "");
  vpc::setFrontEnd(&fe);
  resetConsoleState();
  kgsWell(false, 5.0f, 7.0f);
  statusFlags.modelCurrent = false;
  computeForward();
  for (int k = 1; k <= activeObs.fitCount; ++k) activeObs.fitHead(k) = activeObs.fitCalc(k);
  for (auto _ : state) {
    state.PauseTiming();
    resetInversionState();
    modelParams.param(1) = 1.0e-3f;
    modelParams.param(2) = 1.0e-4f;
    statusFlags.modelCurrent = false;
    state.ResumeTiming();
    runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
    benchmark::DoNotOptimize(fitError.logRms);
  }
  vpc::setFrontEnd(nullptr);
  state.counters["percent"] = fitError.percent;
  state.counters["Kr"] = modelParams.param(1);
  state.counters["Ss"] = modelParams.param(2);
}

}  // namespace

BENCHMARK(BM_CalcKgsConfined)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CalcKgsWaterTable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CalcKgsShortScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InvertKgs30)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
