#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "dataset/dataset.h"
#include "models/cooper.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"

namespace {

class ForwardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::resetMachine();
    resetConsoleState();
    resetDatasetState();
    resetModelsState();
  }
  void TearDown() override {
    resetDatasetState();
    resetModelsState();
  }

  // Active points at the given times and heads, window over all of them.
  static void observe(std::initializer_list<std::pair<float, float>> points) {
    int n = 0;
    for (auto [t, h] : points) {
      ++n;
      activeObs.fitTime(n) = t;
      activeObs.fitHead(n) = h;
    }
    activeObs.fitCount = int16_t(n);
    analysisWindow.setAll(activeObs.fitCount);
    statusFlags.modelCurrent = false;
  }
};

TEST_F(ForwardTest, SyntheticHeadsAreTheReferenceResponseInCurveUnits) {
  // alpha = S = 0.001 (rs = rc); beta = T t / rc^2 = t after conversion:
  // T = 60 m^2/min is 10000 * 60 / 60 cm^2/s, rc = 1 m = 100 cm.
  modelParams.param(1) = 0.001f;
  modelParams.param(2) = 60.0f;
  wellInfo.casingRadius = 1.0f;
  activeObs.intakeRadius = 1.0f;
  wellInfo.initialHead = 1.0f;  // 100 cm
  unitSettings.modelTimeUnit = 2;
  unitSettings.curveDistanceUnit = 2;
  // 100 H/H0 from tests/models/data/cooper_four.txt (mpmath reference).
  const double truth[3] = {91.83276709, 57.29025695, 4.82147516};
  // The old algorithm's own values (single precision, NB = 5 spline).
  const double old[3] = {91.75, 57.26, 4.82};
  for (bool oldAlgorithm : {false, true}) {
    for (bool spline : {false, true}) {
      cooperSettings.oldAlgorithm = oldAlgorithm;
      cooperSettings.useSpline = spline;
      observe({{0.1f, 91.75f}, {1.0f, 57.26f}, {10.0f, 4.82f}});
      computeForward();
      for (int k = 1; k <= 3; ++k) {
        const double want = oldAlgorithm ? old[k - 1] : truth[k - 1];
        const double tol = oldAlgorithm ? (spline ? 1.0 : 0.01) * (k == 3 ? 0.2 : 1.0) : 1e-3;
        EXPECT_NEAR(activeObs.fitCalc(k), want, tol) << oldAlgorithm << spline << k;
      }
      EXPECT_TRUE(statusFlags.modelCurrent);
    }
  }
}

TEST_F(ForwardTest, SecondCallReturnsAtOnce) {
  analysisWindow.setAll(activeObs.fitCount);
  computeForward();
  float calc5 = activeObs.fitCalc(5);
  FitError err = fitError;
  modelParams.param(2) = 0.02f;  // changed behind the flag's back
  computeForward();
  EXPECT_EQ(activeObs.fitCalc(5), calc5);
  EXPECT_EQ(fitError.logRms, err.logRms);
  EXPECT_EQ(fitError.percent, err.percent);
}

TEST_F(ForwardTest, OutOfRangeInputsAreReplacedAndStayReplaced) {
  struct Case { float* field; float bad, replacement; };
  for (Case c : {Case{&modelParams.param(1), 3.0f, 1.0e-05f},
                 Case{&modelParams.param(1), NAN, 1.0e-05f},
                 Case{&modelParams.param(1), 0.0f, 1.0e-05f},
                 Case{&modelParams.param(2), INFINITY, 1000.0f},
                 Case{&modelParams.param(2), -0.002f, 1000.0f},
                 Case{&wellInfo.casingRadius, 0.0f, 0.1f},
                 Case{&wellInfo.casingRadius, -0.076f, 0.1f},
                 Case{&activeObs.intakeRadius, 2.0e+10f, 0.1f},
                 Case{&wellInfo.initialHead, 0.0f, 1.0f}}) {
    *c.field = c.bad;
    analysisWindow.setAll(activeObs.fitCount);
    statusFlags.modelCurrent = false;
    computeForward();
    EXPECT_EQ(*c.field, c.replacement) << c.bad;
    EXPECT_TRUE(std::isfinite(fitError.logRms)) << c.bad;
    for (int k = 1; k <= activeObs.fitCount; ++k) EXPECT_GT(activeObs.fitCalc(k), 0.0f);
  }
  float keep = 1.0e-11f;  // the lower limit itself is accepted
  modelParams.param(1) = keep;
  statusFlags.modelCurrent = false;
  computeForward();
  EXPECT_EQ(modelParams.param(1), keep);
}

TEST_F(ForwardTest, NonPositiveTimesCountInTheDivisor) {
  observe({{0.0f, 0.5f}, {3.0f, 0.457f}, {-6.0f, 0.392f}, {9.0f, 0.345f}});
  activeObs.fitCalc(1) = activeObs.fitCalc(3) = 9.0f;
  computeForward();
  EXPECT_EQ(activeObs.fitCalc(1), 0.0f);
  EXPECT_EQ(activeObs.fitCalc(3), 0.0f);
  double sum = 0;
  for (int k : {2, 4}) {
    double e = std::log10(activeObs.fitCalc(k) / activeObs.fitHead(k));
    sum += e * e;
  }
  EXPECT_NEAR(fitError.logRms, std::sqrt(sum / 4), 1e-5);
  EXPECT_NEAR(fitError.percent, (std::pow(10.0, std::sqrt(sum / 4)) - 1) * 100, 1e-3);
}

TEST_F(ForwardTest, ZeroSyntheticIsStoredAsTinyHead) {
  cooperSettings.oldAlgorithm = true;
  cooperSettings.DIFACT = 1.0f;  // every integral 0
  cooperSettings.useSpline = false;
  observe({{3.0f, 0.457f}, {6.0f, 0.392f}});
  computeForward();
  EXPECT_EQ(activeObs.fitCalc(1), 1.0e-20f);
  EXPECT_EQ(activeObs.fitCalc(2), 1.0e-20f);
  EXPECT_TRUE(std::isfinite(fitError.logRms));
}

TEST_F(ForwardTest, MisfitTermsAtTheirLimits) {
  cooperSettings.useSpline = false;
  observe({{3.0f, 1.0f}});
  computeForward();
  float s = activeObs.fitCalc(1);
  // Observed equal to synthetic: no misfit.
  observe({{3.0f, s}});
  computeForward();
  EXPECT_EQ(fitError.logRms, 0.0f);
  EXPECT_EQ(fitError.percent, 0.0f);
  // Observed head of 0: huge but finite.
  observe({{3.0f, 0.0f}});
  computeForward();
  EXPECT_TRUE(std::isfinite(fitError.logRms));
  EXPECT_GT(fitError.logRms, 20.0f);
  EXPECT_TRUE(std::isfinite(fitError.percent));
}

TEST_F(ForwardTest, WindowLimitsTheWork) {
  analysisWindow.setAll(activeObs.fitCount);
  analysisWindow.fitFirst = 3;
  analysisWindow.fitLast = 5;
  analysisWindow.fitSpan = 3;
  activeObs.fitCalc(2) = -7.0f;
  activeObs.fitCalc(6) = -7.0f;
  computeForward();
  EXPECT_EQ(activeObs.fitCalc(2), -7.0f);
  EXPECT_EQ(activeObs.fitCalc(6), -7.0f);
  EXPECT_GT(activeObs.fitCalc(3), 0.0f);
}

TEST_F(ForwardTest, BadWindowsAndTimesNeverStopTheProgram) {
  fitError.percent = 12.5f;
  // Empty window: logRms undefined, percent kept.
  observe({});
  computeForward();
  EXPECT_FALSE(std::isfinite(fitError.logRms));
  EXPECT_EQ(fitError.percent, 12.5f);
  EXPECT_TRUE(statusFlags.modelCurrent);

  // A window beyond the table's capacity is cut to it.
  analysisWindow.fitFirst = -5;
  analysisWindow.fitLast = 500;
  analysisWindow.fitSpan = 0;
  statusFlags.modelCurrent = false;
  computeForward();

  // Times that are not numbers or too large for the table.
  for (bool spline : {false, true}) {
    cooperSettings.useSpline = spline;
    observe({{NAN, 0.3f}, {3.0f, 0.457f}, {INFINITY, 0.2f}, {1.0e+20f, 0.1f}});
    computeForward();
    if (!spline) {
      EXPECT_TRUE(std::isnan(activeObs.fitCalc(1)));
    }
    EXPECT_GT(activeObs.fitCalc(2), 0.0f);
  }
}

TEST_F(ForwardTest, OldAlgorithmIgnoresASmallTable) {
  // Very late times: every table value is below 0.001, so each point is
  // evaluated directly and the result equals the run without the table.
  cooperSettings.oldAlgorithm = true;
  modelParams.param(2) = 5000.0f;
  observe({{300.0f, 0.001f}, {600.0f, 0.0005f}, {900.0f, 0.0002f}});
  cooperSettings.useSpline = true;
  computeForward();
  float largest = 0;
  for (int k = 1; k <= responseTable.n; ++k) largest = std::max(largest, responseTable.value(k));
  ASSERT_GT(responseTable.n, 0);
  ASSERT_LE(largest, 0.001f);
  float withTable[3] = {activeObs.fitCalc(1), activeObs.fitCalc(2), activeObs.fitCalc(3)};
  cooperSettings.useSpline = false;
  statusFlags.modelCurrent = false;
  computeForward();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(activeObs.fitCalc(k), withTable[k - 1]) << k;
}

TEST_F(ForwardTest, OldAlgorithmReportsABetaBeyondItsFullTable) {
  // Times over 21 decades: the table stops at its capacity (NB = 5 points
  // a decade) short of the latest beta, which CALC reports on the console
  // through the data set's setup (below row 0, where "WORKING" blinks).
  cooperSettings.oldAlgorithm = true;
  cooperSettings.useSpline = true;
  modelParams.param(1) = 0.001f;
  modelParams.param(2) = 1.0f;
  wellInfo.casingRadius = 1.0f;
  activeObs.intakeRadius = 1.0f;
  observe({{1.0e-8f, 1.0f}, {1.0f, 0.5f}, {1.0e13f, 0.001f}});
  placeCursor(5, 0);
  computeForward();
  ASSERT_EQ(responseTable.n, kSplinePoints);
  ASSERT_LT(responseTable.beta(kSplinePoints), 1.0e13f);
  const std::string screen = vpc::screenText();
  EXPECT_NE(screen.find(" SPLINU:   1.0000E+13 NOT BETWEEN"), std::string::npos) << screen;
}

}  // namespace
