// Model 5 fitted with Kz/Kr free: 24 INVERT 30 runs on noise-free heads the
// model made (b/B = 0.005 and 0.05 centred, and b = 2 m, d = 5 m; B = 20 m,
// rc = rw = 0.05 m, Kr = 1e-4 m/s, Ss = 1e-5 /m, Kz/Kr = 1 or 0.1, both
// tops), each from a start a factor 10 off in Kr, Ss and Kz/Kr (the eight
// sign choices). A run reaches the least-squares minimum when a Nelder-Mead
// search in the log parameters from its end point, on the same misfit,
// lowers it by less than 1e-3 relative (or it is already below 1e-6 in
// logRms, the floor of single-precision heads). Counted: runs that reach
// it (goal: at least 9 in 10), and runs that report CONVERGENCE without
// (goal: none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console/console.h"
#include "dataset/dataset.h"
#include "analysis/invert.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"

namespace {

struct Geometry {
  float screenTop, screenBase, anisotropy;
  bool waterTable;
};

float misfitAt(const std::array<double, 3>& logp) {
  for (int j = 0; j < 3; ++j) modelParams.param(j + 1) = float(std::pow(10.0, logp[std::size_t(j)]));
  statusFlags.modelCurrent = false;
  computeForward();
  return fitError.logRms;
}

// Nelder-Mead in log10 (Kr, Ss, Kz/Kr) from p, steps of 0.05 decades.
float nelderMead(std::array<double, 3> p, int evaluations) {
  std::array<std::array<double, 3>, 4> x;
  std::array<float, 4> f;
  for (int i = 0; i < 4; ++i) {
    x[std::size_t(i)] = p;
    if (i > 0) x[std::size_t(i)][std::size_t(i - 1)] += 0.05;
    f[std::size_t(i)] = misfitAt(x[std::size_t(i)]);
  }
  for (int it = 0; it < evaluations; ++it) {
    std::array<int, 4> o{0, 1, 2, 3};
    std::sort(o.begin(), o.end(), [&](int a, int b) { return f[std::size_t(a)] < f[std::size_t(b)]; });
    auto& worst = x[std::size_t(o[3])];
    std::array<double, 3> c{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) c[std::size_t(j)] += x[std::size_t(o[std::size_t(i)])][std::size_t(j)] / 3.0;
    auto along = [&](double t) {
      std::array<double, 3> y;
      for (int j = 0; j < 3; ++j) y[std::size_t(j)] = c[std::size_t(j)] + t * (worst[std::size_t(j)] - c[std::size_t(j)]);
      return y;
    };
    auto r = along(-1.0);
    float fr = misfitAt(r);
    if (fr < f[std::size_t(o[0])]) {
      auto e = along(-2.0);
      float fe = misfitAt(e);
      if (fe < fr) r = e, fr = fe;
      worst = r, f[std::size_t(o[3])] = fr;
    } else if (fr < f[std::size_t(o[2])]) {
      worst = r, f[std::size_t(o[3])] = fr;
    } else {
      auto k = along(0.5);
      float fk = misfitAt(k);
      if (fk < f[std::size_t(o[3])]) {
        worst = k, f[std::size_t(o[3])] = fk;
      } else {
        for (int i = 1; i < 4; ++i) {
          auto& xi = x[std::size_t(o[std::size_t(i)])];
          for (int j = 0; j < 3; ++j) xi[std::size_t(j)] = 0.5 * (xi[std::size_t(j)] + x[std::size_t(o[0])][std::size_t(j)]);
          f[std::size_t(o[std::size_t(i)])] = misfitAt(xi);
        }
      }
    }
  }
  return *std::min_element(f.begin(), f.end());
}

void BM_KgsAnisotropyFitBattery(benchmark::State& state) {
  vpc::resetMachine();
  vpc::HeadlessFrontEnd fe({}, "");
  vpc::setFrontEnd(&fe);
  resetConsoleState();
  const Geometry geometries[] = {{9.95f, 10.05f, 1.0f, false}, {9.5f, 10.5f, 0.1f, true}, {5.0f, 7.0f, 1.0f, false}};
  int reached = 0, falseConvergence = 0, runs = 0, reachedBy[3] = {};
  for (auto _ : state) {
    reached = falseConvergence = runs = 0;
    reachedBy[0] = reachedBy[1] = reachedBy[2] = 0;
    for (const Geometry& g : geometries) {
      for (int signs = 0; signs < 8; ++signs) {
        resetDatasetState();
        resetModelsState();
        resetInversionState();
        modelParams.modelType = kKgsModel;
        modelParams.paramCount = 6;
        for (int j = 1; j <= 6; ++j) modelParams.paramFixed(j) = j >= 4;
        modelParams.param(4) = g.waterTable ? 1.0f : 0.0f;
        wellInfo.waterTable = 0.0f;
        wellInfo.screenTop = g.screenTop;
        wellInfo.screenBase = g.screenBase;
        wellInfo.aquiferThickness = 20.0f;
        wellInfo.casingRadius = activeObs.intakeRadius = 0.05f;
        wellInfo.initialHead = 1.0f;
        for (int k = 1; k <= 25; ++k) activeObs.fitTime(k) = float(0.5 * std::pow(400.0, (k - 1) / 24.0));
        activeObs.fitCount = 25;
        analysisWindow.setAll(activeObs.fitCount);
        const float truth[3] = {1.0e-4f, 1.0e-5f, g.anisotropy};
        for (int j = 0; j < 3; ++j) modelParams.param(j + 1) = truth[j];
        statusFlags.modelCurrent = false;
        computeForward();
        for (int k = 1; k <= 25; ++k) activeObs.fitHead(k) = activeObs.fitCalc(k);
        for (int j = 0; j < 3; ++j) modelParams.param(j + 1) = truth[j] * ((signs >> j) & 1 ? 10.0f : 0.1f);
        statusFlags.modelCurrent = false;
        runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
        const bool converged = inversionEnd().find(" CONVERGENCE IN") == 0;
        std::array<double, 3> end;
        for (int j = 0; j < 3; ++j) end[std::size_t(j)] = std::log10(double(modelParams.param(j + 1)));
        const float e = misfitAt(end);
        const float best = nelderMead(end, 150);
        const bool atMinimum = e < 1.0e-6f || best > e * (1.0f - 1.0e-3f);
        reached += atMinimum;
        reachedBy[&g - geometries] += atMinimum;
        falseConvergence += converged && !atMinimum;
        ++runs;
      }
    }
  }
  vpc::setFrontEnd(nullptr);
  state.counters["runs"] = runs;
  state.counters["reached"] = reached;
  state.counters["falseConvergence"] = falseConvergence;
  state.counters["reachedShort"] = reachedBy[0];
  state.counters["reachedMiddle"] = reachedBy[1];
  state.counters["reached2m"] = reachedBy[2];
}

}  // namespace

BENCHMARK(BM_KgsAnisotropyFitBattery)->Unit(benchmark::kMillisecond)->Iterations(1);
