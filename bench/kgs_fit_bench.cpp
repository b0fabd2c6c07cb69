// Model 5 fitted with Kz/Kr free: INVERT 30 runs on noise-free heads the
// model made (25 heads, 0.5 s to 200 s; B = 20 m, rc = rw = 0.05 m,
// Kr = 1e-4 m/s, Ss = 1e-5 /m), each from a start a factor 10 off in Kr, Ss
// and Kz/Kr (the eight sign choices). BM_KgsAnisotropyFitBattery: the 24
// runs of a 0.1 m screen (b/B = 0.005, centred) confined with Kz/Kr 1, a 1 m
// screen (centred) under a water table with Kz/Kr 0.1, and b = 2 m, d = 5 m
// confined with Kz/Kr 1. BM_KgsAnisotropyFitBatteryWide: the other nine of
// those three screens under either top with Kz/Kr 1 or 0.1 (72 runs).
//
// A run reaches the least-squares minimum when a Nelder-Mead search in the
// log parameters from its end point (restarted once from its best), on the
// fit's own misfit with the heads in double precision and inside its
// bounds, lowers it by less than 1e-3 relative. A floor: an RMS below 1e-7
// in log10 counts as the minimum, since the observed heads are stored in
// single precision (their rounding alone leaves some 8e-9 at the true
// parameters, the minimum there) and so are the parameters the fit ends on.
// Counted: runs that reach it (goal: at least 9 in 10), runs that report
// CONVERGENCE without (goal: none), runs whose three parameters end within
// 1 % of the heads' own, and runs that exhaust their 30 iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/forward.h"
#include "analysis/invert.h"
#include "analysis/units.h"
#include "console/console.h"
#include "dataset/dataset.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"

namespace {

struct Geometry {
  float screenTop, screenBase, anisotropy;
  bool waterTable;
};

using LogPoint = std::array<double, 3>;

// The fit's misfit at log10 (Kr, Ss, Kz/Kr), heads in double precision,
// inside the fit's bounds (what the forward calculation takes).
double misfitAt(const FitProblem& pr, const LogPoint& x) {
  float param[kMaxParams];
  std::copy_n(pr.model.param, kMaxParams, param);
  for (std::size_t j = 0; j < 3; ++j)
    param[j] = std::clamp(float(std::pow(10.0, x[j])), pr.low[j], pr.high[j]);
  std::vector<double> heads;
  return evaluateCurve(pr, param, pr.model.initialHead, heads).rms();
}

// Nelder-Mead from p (simplex steps of 0.05 decades); p becomes its best
// vertex, the best misfit is returned.
double nelderMead(const FitProblem& pr, LogPoint& p, int evaluations) {
  std::array<LogPoint, 4> x;
  std::array<double, 4> f;
  for (std::size_t i = 0; i < 4; ++i) {
    x[i] = p;
    if (i > 0) x[i][i - 1] += 0.05;
    f[i] = misfitAt(pr, x[i]);
  }
  for (int it = 0; it < evaluations; ++it) {
    std::array<std::size_t, 4> o{0, 1, 2, 3};
    std::sort(o.begin(), o.end(), [&](std::size_t a, std::size_t b) { return f[a] < f[b]; });
    LogPoint& worst = x[o[3]];
    LogPoint c{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) c[j] += x[o[i]][j] / 3.0;
    auto along = [&](double t) {
      LogPoint y;
      for (std::size_t j = 0; j < 3; ++j) y[j] = c[j] + t * (worst[j] - c[j]);
      return y;
    };
    LogPoint r = along(-1.0);
    double fr = misfitAt(pr, r);
    if (fr < f[o[0]]) {
      const LogPoint e = along(-2.0);
      const double fe = misfitAt(pr, e);
      if (fe < fr) r = e, fr = fe;
      worst = r, f[o[3]] = fr;
    } else if (fr < f[o[2]]) {
      worst = r, f[o[3]] = fr;
    } else {
      const LogPoint k = along(0.5);
      const double fk = misfitAt(pr, k);
      if (fk < f[o[3]]) {
        worst = k, f[o[3]] = fk;
      } else {
        for (std::size_t i = 1; i < 4; ++i) {
          LogPoint& xi = x[o[i]];
          for (std::size_t j = 0; j < 3; ++j) xi[j] = 0.5 * (xi[j] + x[o[0]][j]);
          f[o[i]] = misfitAt(pr, xi);
        }
      }
    }
  }
  const std::size_t best = std::size_t(std::min_element(f.begin(), f.end()) - f.begin());
  p = x[best];
  return f[best];
}

struct BatteryCount {
  int runs = 0, reached = 0, falseConvergence = 0, nearTruth = 0, exhausted = 0;
};

void runBattery(const std::vector<Geometry>& geometries, BatteryCount& n) {
  n = BatteryCount{};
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
      FitProblem pr;
      fitProblemOfDataSet(pr);
      LogPoint end;
      bool near = true;
      for (std::size_t j = 0; j < 3; ++j) {
        end[j] = std::log10(double(modelParams.param(int(j) + 1)));
        near = near && std::fabs(modelParams.param(int(j) + 1) / truth[j] - 1.0f) < 0.01f;
      }
      const double e = misfitAt(pr, end);
      LogPoint p = end;
      double best = nelderMead(pr, p, 200);
      best = std::min(best, nelderMead(pr, p, 200));
      const bool atMinimum = e < 1.0e-7 || best > e * (1.0 - 1.0e-3);
      ++n.runs;
      n.reached += atMinimum;
      n.falseConvergence += converged && !atMinimum;
      n.nearTruth += near;
      n.exhausted += inversionEnd().find("ITERATIONS EXHAUSTED") != std::string::npos;
    }
  }
}

void battery(benchmark::State& state, const std::vector<Geometry>& geometries) {
  vpc::resetMachine();
  vpc::HeadlessFrontEnd fe({}, "");
  vpc::setFrontEnd(&fe);
  resetConsoleState();
  BatteryCount n;
  for (auto _ : state) runBattery(geometries, n);
  vpc::setFrontEnd(nullptr);
  state.counters["runs"] = n.runs;
  state.counters["reached"] = n.reached;
  state.counters["falseConvergence"] = n.falseConvergence;
  state.counters["nearTruth"] = n.nearTruth;
  state.counters["exhausted"] = n.exhausted;
}

void BM_KgsAnisotropyFitBattery(benchmark::State& state) {
  battery(state, {{9.95f, 10.05f, 1.0f, false}, {9.5f, 10.5f, 0.1f, true}, {5.0f, 7.0f, 1.0f, false}});
}

void BM_KgsAnisotropyFitBatteryWide(benchmark::State& state) {
  battery(state, {{9.95f, 10.05f, 1.0f, true},
                  {9.95f, 10.05f, 0.1f, false},
                  {9.95f, 10.05f, 0.1f, true},
                  {9.5f, 10.5f, 1.0f, false},
                  {9.5f, 10.5f, 1.0f, true},
                  {9.5f, 10.5f, 0.1f, false},
                  {5.0f, 7.0f, 1.0f, true},
                  {5.0f, 7.0f, 0.1f, false},
                  {5.0f, 7.0f, 0.1f, true}});
}

}  // namespace

BENCHMARK(BM_KgsAnisotropyFitBattery)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KgsAnisotropyFitBatteryWide)->Unit(benchmark::kMillisecond)->Iterations(1);
