// Fitting the high-K models: K and Le recovered from oscillating heads made
// here from the under-damped closed form, with and without reading noise.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "inversion/fit.h"
#include "analysis/invert.h"

namespace {

// A 1.5 m screen of radius 0.05 m below 6 m of water, casing 0.025 m;
// metres and seconds. K = 2e-3 m/s, Le = 7 m: CD = 0.025^2 ln(15 + sqrt(226))
// / (2 * 1.5 * 2e-3) * sqrt(9.80665 / 7) = 0.4195, well under-damped.
constexpr double kK = 2e-3, kLe = 7.0, kH0 = 0.4;

double closedForm(double t) {
  const double shape = std::log(15 + std::sqrt(226.0));
  const double cd = 0.025 * 0.025 * shape / (2 * 1.5 * kK) * std::sqrt(9.80665 / kLe);
  const double td = t * std::sqrt(9.80665 / kLe), a = cd / 2, w = std::sqrt(1 - a * a);
  return kH0 * std::exp(-a * td) * (std::cos(w * td) + a / w * std::sin(w * td));
}

FitProblem problem(double noise, unsigned seed) {
  FitProblem pr;
  std::mt19937 rng(seed);
  std::normal_distribution<double> n(0.0, noise);
  for (int k = 1; k <= 60; ++k) {
    const double t = 0.25 * k;
    pr.times.push_back(float(t));
    pr.heads.push_back(float(closedForm(t) + (noise > 0 ? n(rng) : 0.0)));
  }
  pr.first = 1;
  pr.last = 60;
  pr.misfit = Misfit::Heads;
  pr.model.modelType = kHighKConfinedModel;
  pr.model.initialHead = float(kH0);
  pr.model.casingRadius = 0.025f;
  pr.model.intakeRadius = 0.05f;
  pr.model.waterTable = 2.0f;
  pr.model.screenTop = 8.0f;
  pr.model.screenBase = 9.5f;
  pr.model.aquiferThickness = 20.0f;
  pr.paramCount = 2;
  fitBounds(pr);
  return pr;
}

TEST(HighKFit, NoiseFreeHeadsGiveKAndLeFromStartsAFactorThreeOff) {
  ASSERT_LT(closedForm(3.0), 0.0);  // the test swings below the static level
  for (double f : {3.0, 1.0 / 3.0}) {
    for (double g : {3.0, 1.0 / 3.0}) {
      FitProblem pr = problem(0.0, 1);
      pr.model.param[0] = float(kK * f);
      pr.model.param[1] = float(kLe * g);
      const FitResult r = runFit(pr);
      EXPECT_NEAR(r.param[0], kK, 0.01 * kK) << f << " " << g;
      EXPECT_NEAR(r.param[1], kLe, 0.02 * kLe) << f << " " << g;
    }
  }
}

TEST(HighKFit, TwoMillimetreNoiseGivesKWithinFivePercentAndIntervalsAroundIt) {
  int covered = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    FitProblem pr = problem(0.002, seed);
    pr.model.param[0] = float(kK * 2);
    pr.model.param[1] = float(kLe / 2);
    const FitResult r = runFit(pr);
    EXPECT_NEAR(r.param[0], kK, 0.05 * kK) << seed;
    ASSERT_TRUE(r.hasInterval[0]);
    covered += r.intervalLow[0] <= kK && kK <= r.intervalHigh[0];
  }
  EXPECT_GE(covered, 8);
}

TEST(HighKFit, TheLogMisfitIsRefusedForAnOscillatingTest) {
  FitProblem pr = problem(0.0, 1);
  pr.model.param[0] = float(kK);
  pr.model.param[1] = float(kLe);
  pr.misfit = Misfit::Log;
  const FitResult r = runFit(pr);
  EXPECT_EQ(r.stop, FitStop::Refused);
  EXPECT_NE(r.refusal.find("OSCILLATING"), std::string::npos) << r.refusal;
}

}  // namespace
