// INVERT, FIX and the resolution listing for the partially penetrating well.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "dataset/dataset.h"
#include "analysis/invert.h"
#include "inversion/fit.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "reports/report.h"
#include "support/fresh_state.h"

namespace {

// B = 20 m, rc = rw = 0.05 m; by default b = 2 m, d = 5 m under a confined
// top, heads from 0.5 s to 100 s.
struct TestWell {
  float top = 0.0f;  // 1: water-table top
  float waterTable = 0.0f, screenTop = 5.0f, screenBase = 7.0f;
  double firstTime = 0.5, timeSpan = 200.0;
  float anisotropy = 1.0f;  // Kz/Kr
};

class KgsInvertTest : public FreshStateTest {
 protected:

  // 25 heads made by the model at Kr, Ss with the well's Kz/Kr held.
  static void synthesize(float kr, float ss, const TestWell& g = {}) {
    modelParams.modelType = kKgsModel;
    modelParams.paramCount = 3;
    modelParams.param(4) = g.top;
    WellInfo& w = wellInfo;
    w.waterTable = g.waterTable;
    w.screenTop = g.screenTop;
    w.screenBase = g.screenBase;
    w.aquiferThickness = 20.0f;
    w.casingRadius = activeObs.intakeRadius = 0.05f;
    w.initialHead = 1.0f;
    for (int k = 1; k <= 25; ++k)
      activeObs.fitTime(k) = float(g.firstTime * std::pow(g.timeSpan, (k - 1) / 24.0));
    activeObs.fitCount = 25;
    start(kr, ss);
    modelParams.param(3) = g.anisotropy;
    modelParams.paramFixed(3) = true;
    computeForward();
    for (int k = 1; k <= 25; ++k) activeObs.fitHead(k) = activeObs.fitCalc(k);
    statusFlags.modelCurrent = false;
  }
  static void start(float kr, float ss) {
    modelParams.param(1) = kr;
    modelParams.param(2) = ss;
    analysisWindow.setAll(activeObs.fitCount);
    statusFlags.modelCurrent = false;
  }
};

struct Start { float kr, ss; };

// INVERT 30 as the command runs it, from a factor of ten off either way.
TEST_F(KgsInvertTest, InvertThirtyRecoversFromAFactorOfTenOff) {
  const float kr = 1.0e-4f, ss = 1.0e-5f;
  synthesize(kr, ss);
  for (Start s : {Start{10 * kr, 10 * ss}, Start{kr / 10, ss / 10}, Start{10 * kr, ss / 10},
                  Start{kr / 10, 10 * ss}}) {
    start(s.kr, s.ss);
    runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
    EXPECT_NEAR(modelParams.param(1), kr, 0.01 * kr) << s.kr << " " << s.ss;
    EXPECT_NEAR(modelParams.param(2), ss, 0.1 * ss) << s.kr << " " << s.ss;
    EXPECT_EQ(modelParams.param(3), 1.0f);
  }
}

// Kz/Kr freed too, starts a factor 10 off in all three (the short version of
// the battery in bench/kgs_fit_bench.cpp): the fit reaches the heads' own
// parameters and says CONVERGENCE. The 1 m screen under a water table with
// Kz/Kr 0.1 is the long curved valley of Ss and Kz/Kr that a fit used to
// creep along for all its 30 iterations.
TEST_F(KgsInvertTest, AnisotropyFreedToo) {
  const float kr = 1.0e-4f, ss = 1.0e-5f;
  struct Start3 { float kr, ss, a; };
  struct Case { TestWell well; Start3 start; };
  const TestWell valley{1.0f, 0.0f, 9.5f, 10.5f, 0.5, 400.0, 0.1f};
  for (const Case& c : {Case{{}, {10 * kr, ss / 10, 10.0f}}, Case{{}, {kr / 10, 10 * ss, 0.1f}},
                        Case{valley, {10 * kr, ss / 10, 0.01f}}, Case{valley, {10 * kr, 10 * ss, 1.0f}}}) {
    resetAll();
    synthesize(kr, ss, c.well);
    const Start3 s = c.start;
    start(s.kr, s.ss);
    modelParams.param(3) = s.a;
    modelParams.paramFixed(3) = false;
    runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
    const float a = c.well.anisotropy;
    EXPECT_EQ(inversionEnd().find(" CONVERGENCE IN"), 0u) << inversionEnd();
    EXPECT_NEAR(modelParams.param(1), kr, 0.01 * kr) << s.kr << " " << a;
    EXPECT_NEAR(modelParams.param(2), ss, 0.1 * ss) << s.kr << " " << a;
    EXPECT_NEAR(modelParams.param(3), a, 0.1f * a) << s.kr << " " << a;
  }
}

// Heads with 1 % of noise on them: the 2 m screen's heads fix Kz/Kr within
// a decade, a screen through all but the top 0.5 m of a confined aquifer
// hardly feels it (its normal equations once stopped on a small pivot and
// gave no interval and no word), and INVERT's closing lines say so.
TEST_F(KgsInvertTest, AnAnisotropyTheHeadsHardlyFeelIsNamed) {
  const float kr = 1.0e-4f, ss = 1.0e-5f;
  for (bool deep : {false, true}) {
    resetAll();
    TestWell well;
    if (deep) well.screenTop = 0.5f, well.screenBase = 20.0f;
    synthesize(kr, ss, well);
    for (int k = 1; k <= 25; ++k) activeObs.fitHead(k) *= 1.0f + 0.01f * float(std::sin(2.3 * k));
    start(kr, ss);
    modelParams.paramFixed(3) = false;
    runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
    const bool named = inversionEnd().find("ANISOTROPY Kz/Kr NOT DETERMINED BY THE DATA") != std::string::npos;
    EXPECT_EQ(named, deep) << inversionEnd();
    EXPECT_EQ(inversionEnd().find("CONDUCTIVITY Kr NOT DETERMINED"), std::string::npos) << inversionEnd();
  }
}

// A water-table top with a start ten times too permeable: the late heads of
// the start are below what the Laplace inversion resolves, no trial step
// improves the misfit, and INVERT must not call the standstill a fit.
TEST_F(KgsInvertTest, AStandstillBeyondAnyFitIsNoConvergence) {
  // Water table 1 m, screen 6 to 8 m, heads from 0.1 s to 158 s.
  synthesize(1.0e-4f, 1.0e-5f, {1.0f, 1.0f, 6.0f, 8.0f, 0.1, 1580.0});

  start(1.0e-3f, 1.0e-6f);
  runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
  if (fitError.percent < 1.0e6f) {
    EXPECT_EQ(inversionEnd().find(" CONVERGENCE IN"), 0u) << inversionEnd();
  } else {
    EXPECT_EQ(inversionEnd().find(" NO CONVERGENCE IN"), 0u) << inversionEnd();
    EXPECT_NE(inversionEnd().find("FITTING ERROR TOO LARGE"), std::string::npos);
  }
}

// Heads so late that even the true parameters leave them below what the
// model resolves: whatever the fit does, it does not call that convergence.
TEST_F(KgsInvertTest, UnresolvedModelHeadsAreNoConvergence) {
  synthesize(1.0e-4f, 1.0e-5f, {1.0f, 0.0f, 5.0f, 7.0f, 1.0, 1.0e5});
  start(1.0e-4f, 1.0e-5f);
  runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
  EXPECT_GT(fitError.unresolved, 0);
  EXPECT_EQ(inversionEnd().find(" NO CONVERGENCE IN"), 0u) << inversionEnd();
}

TEST_F(KgsInvertTest, TheResolutionNamesTheModelsParameters) {
  synthesize(1.0e-4f, 1.0e-5f);
  start(2.0e-4f, 1.0e-5f);
  runInversion(2, 1.03f, 0.0f, false);
  ASSERT_TRUE(statusFlags.resolutionCurrent);
  EXPECT_EQ(lastFitResult().slots, 3);
  EXPECT_EQ(lastFitResult().res(2, 2), 0.0);
  clearScreen();
  openListing(5, activeObs.dataSetName);
  listResolution();
  closeListing();
  std::string screen = vpc::screenText();
  EXPECT_NE(screen.find("        A *  0.00  0.00  0.00"), std::string::npos) << screen;
  EXPECT_NE(screen.find("   K     S     A"), std::string::npos) << screen;
}

}  // namespace
