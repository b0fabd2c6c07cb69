#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "console/console.h"
#include "dataset/dataset.h"
#include "analysis/forward.h"
#include "analysis/kgs_forward.h"
#include "analysis/units.h"
#include "platform/frontend.h"

namespace {

class KgsForwardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::resetMachine();
    resetConsoleState();
    resetDatasetState();
    resetModelsState();
    modelParams.modelType = kKgsModel;
    modelParams.paramCount = 3;
  }
  void TearDown() override {
    resetDatasetState();
    resetModelsState();
  }
  static void observe(const double* times, int n) {
    for (int k = 1; k <= n; ++k) {
      activeObs.fitTime(k) = float(times[k - 1]);
      activeObs.fitHead(k) = 1.0f;
    }
    activeObs.fitCount = int16_t(n);
    analysisWindow.setAll(activeObs.fitCount);
    statusFlags.modelCurrent = false;
  }
};

// A screen through the whole confined aquifer is the Cooper et al. well:
// CALC for model 5 gives the reference response at S = Ss B, T = Kr B, with
// the well in feet, heads in centimetres and minutes, parameters in metres
// and seconds. Reference: the 30-digit grid at alpha = 0.01.
TEST_F(KgsForwardTest, FullScreenInOtherUnitsIsTheCooperReference) {
  unitSettings.wellDistanceUnit = 3;
  unitSettings.curveDistanceUnit = 2;
  unitSettings.curveTimeUnit = 2;
  wellInfo.waterTable = 10.0f;  // aquifer top, ft below ground
  wellInfo.screenTop = 10.0f;
  wellInfo.screenBase = 60.0f;
  wellInfo.aquiferThickness = 50.0f;  // 15.24 m, 1524 cm
  wellInfo.casingRadius = 0.2f;       // 6.096 cm
  activeObs.intakeRadius = 0.2f;
  wellInfo.initialHead = 1.0f;  // 30.48 cm
  modelParams.param(1) = 1.0e-4f;             // Kr, m/s: 0.6 cm/min
  modelParams.param(2) = 0.01f / 15.24f;      // Ss, 1/m: Ss B = 0.01
  modelParams.param(3) = 3.0f;                // no vertical flow to a full screen
  const double rate = 0.6 * 1524.0 / (6.096 * 6.096);  // beta per minute
  const double beta[] = {0.00015, 0.005, 0.15, 0.5, 1.5, 5, 15, 50};
  const double expected[] = {0.9970957897, 0.9798169495, 0.8245570843, 0.6277050977,
                             0.3522298061, 0.0984740274, 0.0220930445, 0.0054601994};
  double times[8];
  for (int k = 0; k < 8; ++k) times[k] = beta[k] / rate;
  observe(times, 8);
  computeForward();
  EXPECT_TRUE(statusFlags.modelCurrent);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(activeObs.fitCalc(k + 1), 30.48 * expected[k], 30.48 * 1.2e-4) << beta[k];
}

// Casing above the aquifer top or screen past its base counts only the
// part in the aquifer; a screen wholly outside keeps the initial head.
// Out-of-range parameters are replaced and stay so.
TEST_F(KgsForwardTest, OnlyTheScreenInsideTheAquiferDrains) {
  wellInfo.waterTable = 2.0f;
  wellInfo.aquiferThickness = 20.0f;
  wellInfo.casingRadius = activeObs.intakeRadius = 0.05f;
  wellInfo.initialHead = 1.0f;
  modelParams.param(1) = 1.0e-4f;
  modelParams.param(2) = 1.0e-5f;
  modelParams.param(3) = 1.0f;
  const double times[] = {1, 5, 20, 60};
  auto heads = [&](float top, float base) {
    wellInfo.screenTop = top;
    wellInfo.screenBase = base;
    observe(times, 4);
    computeForward();
    std::array<float, 4> h{};
    for (int k = 0; k < 4; ++k) h[k] = activeObs.fitCalc(k + 1);
    return h;
  };
  EXPECT_EQ(heads(0.0f, 4.0f), heads(2.0f, 4.0f));
  EXPECT_EQ(heads(15.0f, 30.0f), heads(15.0f, 22.0f));
  for (float h : heads(22.0f, 30.0f)) EXPECT_EQ(h, 1.0f);
  EXPECT_LT(heads(2.0f, 4.0f)[3], 0.9f);

  modelParams.param(1) = -1.0f;
  modelParams.param(2) = 5.0f;
  modelParams.param(3) = NAN;
  heads(2.0f, 4.0f);
  EXPECT_EQ(modelParams.param(1), 1.0e-4f);
  EXPECT_EQ(modelParams.param(2), 1.0e-5f);
  EXPECT_EQ(modelParams.param(3), 1.0f);
}

// The skin of the data set (conductivity and outer radius in model units,
// here cm/s and cm against a well in metres) reaches the model as ratios
// to Kr and rw; a skin radius inside the intake radius is no skin.
TEST_F(KgsForwardTest, TheSkinParametersReachTheModel) {
  unitSettings.modelDistanceUnit = 2;
  wellInfo.waterTable = 0.0f;
  wellInfo.screenTop = 5.0f;
  wellInfo.screenBase = 7.0f;
  wellInfo.aquiferThickness = 20.0f;
  wellInfo.casingRadius = activeObs.intakeRadius = 0.05f;
  wellInfo.initialHead = 1.0f;
  modelParams.paramCount = 6;
  modelParams.param(1) = 1.0e-2f;  // cm/s
  modelParams.param(2) = 1.0e-7f;  // per cm
  modelParams.param(3) = 1.0f;
  const double times[] = {2, 10, 40};
  kgs::Well w;
  w.alpha = 1.0e-5 * 20.0;
  w.radius = 0.05 / 20.0;
  w.depth = 0.25;
  w.length = 0.1;
  const double rate = 1.0e-4 * 20.0 / (0.05 * 0.05);
  for (float skinRadius : {15.0f, 4.0f}) {
    modelParams.param(5) = 2.0e-3f;  // a fifth of Kr
    modelParams.param(6) = skinRadius;
    observe(times, 3);
    computeForward();
    kgs::Well s = w;
    if (skinRadius > 5.0f) {
      s.skinRadius = 3.0;
      s.skinConductivity = 0.2;
    }
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(activeObs.fitCalc(k + 1), kgs::head(s, rate * times[k]), 2.0e-6) << skinRadius << " " << times[k];
  }
}

// Heads so late that the model computes them only to its absolute accuracy
// are kept as computed (no stand-in value) and counted as unresolved; their
// misfit term is the observed head against that floor.
TEST_F(KgsForwardTest, HeadsBeyondTheModelsAccuracyAreCountedNotReplaced) {
  wellInfo.waterTable = 0.0f;
  wellInfo.screenTop = 5.0f;
  wellInfo.screenBase = 7.0f;
  wellInfo.aquiferThickness = 20.0f;
  wellInfo.casingRadius = activeObs.intakeRadius = 0.05f;
  wellInfo.initialHead = 1.0f;
  modelParams.param(1) = 1.0e-4f;
  modelParams.param(2) = 1.0e-5f;
  modelParams.param(3) = 1.0f;
  modelParams.param(4) = 1.0f;  // water table: the head dies out fast
  const double times[] = {10, 100, 1.0e5, 1.0e6};
  observe(times, 4);
  computeForward();
  EXPECT_EQ(fitError.unresolved, 2);
  EXPECT_GT(activeObs.fitCalc(2), 1.0e-6f);
  for (int k = 3; k <= 4; ++k) {
    EXPECT_NE(activeObs.fitCalc(k), 1.0e-20f);
    EXPECT_LT(std::fabs(activeObs.fitCalc(k)), float(kgs::kResolvedHead));
  }
  // Observed 1: the two resolved points miss by their own logs, the
  // unresolved by at least log10(1 / floor) = 6 each.
  const double e1 = std::log10(activeObs.fitCalc(1)), e2 = std::log10(activeObs.fitCalc(2));
  EXPECT_NEAR(fitError.logRms, std::sqrt((e1 * e1 + e2 * e2 + 72.0) / 4.0), 1.0e-4);
}

}  // namespace
