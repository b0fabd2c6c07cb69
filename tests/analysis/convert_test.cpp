// CONVERT over every model type and a table of unit choices: the same
// aquifer before and after, and back again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/console.h"
#include "dataset/dataset.h"
#include "inversion/regression.h"
#include "analysis/forward.h"
#include "analysis/straightline.h"
#include "analysis/units.h"
#include "platform/frontend.h"

namespace {

struct Units { int16_t curveTime, curveLength, modelTime, modelLength, well; };

// From the start-up units (all metres and seconds) to these.
const Units kUnitCases[] = {
    {1, 1, 4, 3, 3},  // model ft/day, well ft
    {2, 2, 1, 1, 1},  // curve min and cm
    {4, 4, 2, 2, 4},
    {3, 3, 3, 3, 2},
    {1, 3, 4, 1, 4},
};

void setUnits(const Units& c) {
  UnitSettings& u = unitSettings;
  u.curveTimeUnit = c.curveTime;
  u.curveDistanceUnit = c.curveLength;
  u.modelTimeUnit = c.modelTime;
  u.modelDistanceUnit = c.modelLength;
  u.wellDistanceUnit = c.well;
}

void convertTo(const Units& c) {
  UnitSettings old = unitSettings;
  setUnits(c);
  convertStoredValues(old);
}

class ConvertTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    vpc::resetMachine();
    resetConsoleState();
    resetDatasetState();
    resetModelsState();
    ModelParameters& m = modelParams;
    m.modelType = int16_t(GetParam());
    if (m.modelType == 1) {
      m.param(1) = 1.0e-4f;
      m.param(2) = 5.0e-4f;
    } else if (m.modelType == kKgsModel) {
      m.paramCount = 3;
      m.param(1) = 1.0e-5f;
      m.param(2) = 1.0e-5f;
      m.param(3) = 1.0f;
      m.param(4) = 0.0f;
    }
    wellInfo.waterTable = 2.0f;  // every length of the header different from 0
  }
  void TearDown() override {
    resetDatasetState();
    resetModelsState();
  }

  // The quantity CONVERT must leave as it was: the fitting error for a
  // model with a forward calculation; for a straight line, K from the
  // converted readings and geometry.
  static float analyse() {
    if (modelParams.fitted()) {
      analysisWindow.setAll(activeObs.fitCount);
      computeForward();
      return fitError.percent;
    }
    std::vector<float> logs;
    for (int i = 5; i <= 15; ++i) logs.push_back(std::log10(activeObs.fitHead(i)));
    float b0, b1, fit;
    regressLine(&activeObs.fitTime(5), logs.data(), int16_t(logs.size()), b0, b1, fit);
    const float t1 = activeObs.fitTime(5), t2 = activeObs.fitTime(15);
    float K, T;
    const float y1 = std::pow(10.0f, b0 + b1 * t1), y2 = std::pow(10.0f, b0 + b1 * t2);
    const float h0 = std::pow(10.0f, b0);
    if (modelParams.modelType == 2)
      bouwerRiceConductivity(K, T, t1, t2, y1, y2, h0);
    else
      hvorslevConductivity(K, T, t1, t2, y1, y2, h0, modelParams.modelType == 3 ? 'G' : 'F');
    return K;
  }
};

// What the model gives after CONVERT is what it gave before.
TEST_P(ConvertTest, TheSameAquiferInTheNewUnits) {
  const ModelParameters& m = modelParams;
  for (const Units& c : kUnitCases) {
    resetDatasetState();
    resetModelsState();
    SetUp();
    const float before = analyse();
    const float K = m.param(1), T = m.param(2);
    convertTo(c);
    const float convertedK = m.param(1), convertedT = m.param(2);
    const float after = analyse();
    const std::string what = std::to_string(c.curveTime) + std::to_string(c.curveLength) +
                             std::to_string(c.modelTime) + std::to_string(c.modelLength) +
                             std::to_string(c.well);
    if (m.fitted()) {
      EXPECT_NEAR(after, before, 2e-5f * before) << what;
    } else {
      // K and T of the line as CONVERT left them are those of the
      // converted line: by the dimensions, not relabelled (within the
      // single-precision sums of the line fit).
      EXPECT_NEAR(after, convertedK, 1e-5f * after) << what;
      EXPECT_NEAR(m.param(2), convertedT, 1e-5f * convertedT) << what;
      float expectK;
      convertLength(expectK, c.modelLength, K, 1, 1);
      convertTime(expectK, c.modelTime, expectK, 1, -1);
      EXPECT_NEAR(convertedK, expectK, 1e-6f * expectK) << what;
      EXPECT_GT(T, 0.0f);
    }
  }
}

// There and back: every stored value within single-precision rounding.
TEST_P(ConvertTest, AConversionAndItsInverseGiveBackTheStoredValues) {
  const Units si{1, 1, 1, 1, 1};
  for (const Units& c : kUnitCases) {
    resetDatasetState();
    resetModelsState();
    SetUp();
    analyse();  // a current model: synthetic heads, a straight-line K
    ModelParameters& m = modelParams;
    m.lineFirst = 5;
    m.lineLast = 15;
    m.lineTime1 = activeObs.fitTime(5);
    m.lineTime2 = activeObs.fitTime(15);
    m.lineHead1 = 0.3f;
    m.lineHead2 = 0.1f;
    m.lineSlope = -0.02f;
    m.lineIntercept = -0.3f;
    m.readingNoise = 0.003f;
    const WellInfo w0 = wellInfo;
    const ActiveObservations a0 = activeObs;
    const ObservationTable o0 = obsTable;
    const ModelParameters m0 = modelParams;
    convertTo(c);
    EXPECT_TRUE(activeObs.fitHead(1) != a0.fitHead(1) || activeObs.fitTime(1) != a0.fitTime(1) ||
                wellInfo.casingRadius != w0.casingRadius || m.param(2) != m0.param(2));
    convertTo(si);
    auto near = [&](float back, float was, const char* name) {
      EXPECT_NEAR(back, was, 2.4e-7f * std::fabs(was)) << name << " " << c.curveTime << c.curveLength
                                                       << c.modelTime << c.modelLength << c.well;
    };
    for (int i = 1; i <= a0.fitCount; ++i) {
      near(activeObs.fitTime(i), a0.fitTime(i), "fitTime");
      near(activeObs.fitHead(i), a0.fitHead(i), "fitHead");
      near(activeObs.fitCalc(i), a0.fitCalc(i), "fitCalc");
      near(obsTable.obsTime(i), o0.obsTime(i), "obsTime");
      near(obsTable.obsHead(i), o0.obsHead(i), "obsHead");
    }
    near(wellInfo.initialHead, w0.initialHead, "initialHead");
    near(wellInfo.aquiferThickness, w0.aquiferThickness, "aquiferThickness");
    near(wellInfo.casingRadius, w0.casingRadius, "casingRadius");
    near(activeObs.intakeRadius, a0.intakeRadius, "intakeRadius");
    near(wellInfo.screenTop, w0.screenTop, "screenTop");
    near(wellInfo.screenBase, w0.screenBase, "screenBase");
    near(wellInfo.wellDepth, w0.wellDepth, "wellDepth");
    near(wellInfo.waterTable, w0.waterTable, "waterTable");
    for (int j = 1; j <= kMaxParams; ++j) near(m.param(j), m0.param(j), "param");
    near(m.readingNoise, m0.readingNoise, "readingNoise");
    near(m.lineTime1, m0.lineTime1, "lineTime1");
    near(m.lineTime2, m0.lineTime2, "lineTime2");
    near(m.lineHead1, m0.lineHead1, "lineHead1");
    near(m.lineHead2, m0.lineHead2, "lineHead2");
    near(m.lineSlope, m0.lineSlope, "lineSlope");
    EXPECT_NEAR(m.lineIntercept, m0.lineIntercept, 1e-6f);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModelType, ConvertTest, ::testing::Range(1, kModelTypes + 1));

// The heads of a line outside its pick stay marked as such.
TEST(Convert, MarksOfALinePickStayMarks) {
  resetDatasetState();
  resetModelsState();
  activeObs.fitCalc(1) = -1.0E20f;
  obsTable.obsCalc(1) = -1.0E20f;
  UnitSettings old = unitSettings;
  unitSettings.curveDistanceUnit = 3;
  convertStoredValues(old);
  EXPECT_EQ(activeObs.fitCalc(1), -1.0E20f);
  EXPECT_EQ(obsTable.obsCalc(1), -1.0E20f);
  resetDatasetState();
  resetModelsState();
}

}  // namespace
