#include <gtest/gtest.h>

#include <cmath>

#include "dataset/dataset.h"
#include "analysis/units.h"

namespace {

class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDatasetState();
    resetModelsState();
  }
  void TearDown() override {
    resetDatasetState();
    resetModelsState();
  }
};

// 1 ft = 0.3048 m, 1 in = 0.0254 m, 1 day = 86,400 s exactly.
TEST_F(UnitsTest, FactorsFromTheExactDefinitions) {
  struct Case { bool length; int16_t from, to, power; float value; double expected; };
  for (Case c : {Case{true, 4, 2, 1, 2.0f, 5.08}, Case{true, 2, 4, 1, 1.0f, 1.0 / 2.54},
                 Case{true, 1, 2, 2, 1.0f, 10000.0}, Case{true, 1, 3, 1, 1.0f, 1.0 / 0.3048},
                 Case{true, 3, 1, 1, 1.0f, 0.3048}, Case{true, 4, 3, 1, 6.0f, 0.5},
                 Case{true, 1, 4, -1, 1.0f, 0.0254}, Case{true, 3, 4, 2, 1.0f, 144.0},
                 Case{false, 4, 1, 1, 1.0f, 86400.0}, Case{false, 1, 4, 1, 1.0f, 1.0 / 86400.0},
                 Case{false, 2, 1, -1, 60.0f, 1.0}, Case{false, 3, 2, 1, 0.5f, 30.0},
                 Case{false, 1, 2, 1, 90.0f, 1.5}}) {
    float r;
    if (c.length) convertLength(r, c.to, c.value, c.from, c.power);
    else convertTime(r, c.to, c.value, c.from, c.power);
    EXPECT_FLOAT_EQ(r, float(c.expected)) << c.length << " " << c.from << "->" << c.to;
  }
  EXPECT_FLOAT_EQ(kLengthFactor[0][2], float(1.0 / 0.3048));
  EXPECT_FLOAT_EQ(kTimeFactor[0][3], float(1.0 / 86400.0));
}

// Any unit to any other and back, at every power the program uses: the
// value comes back within the rounding of single precision.
TEST_F(UnitsTest, ConversionAndItsInverseGiveTheValueBack) {
  for (bool length : {true, false}) {
    for (int16_t from = 1; from <= 4; ++from) {
      for (int16_t to = 1; to <= 4; ++to) {
        for (int16_t power : {-1, 1, 2}) {
          for (float v : {0.56f, 122.0f, 3.9e-05f, 1.47e-5f, 513.5f}) {
            float there, back;
            if (length) {
              convertLength(there, to, v, from, power);
              convertLength(back, from, there, to, power);
            } else {
              convertTime(there, to, v, from, power);
              convertTime(back, from, there, to, power);
            }
            EXPECT_NEAR(back, v, 1.2e-7f * std::fabs(v))
                << length << " " << from << "->" << to << " ^" << power << " " << v;
          }
        }
      }
    }
  }
}

TEST_F(UnitsTest, EqualUnitsKeepTheValue) {
  for (int16_t power : {-1, 1, 2}) {
    for (int16_t u = 1; u <= 4; ++u) {
      float r;
      convertTime(r, u, 0.123f, u, power);
      EXPECT_EQ(r, 0.123f);
      convertLength(r, u, 0.123f, u, power);
      EXPECT_EQ(r, 0.123f);
    }
  }
  // Not a number stays one, whatever the power.
  float r;
  convertTime(r, 2, NAN, 2, 2);
  EXPECT_TRUE(std::isnan(r));
}

TEST_F(UnitsTest, LabelsFollowTheCurveUnits) {
  Text<10> t;
  Text<20> h;
  unitLabels(t, h);
  EXPECT_EQ(t.str(), "   (secs) ");
  EXPECT_EQ(h.str(), "   Head, H (m)      ");
  unitSettings.curveTimeUnit = 3;
  unitSettings.curveDistanceUnit = 4;
  unitLabels(t, h);
  EXPECT_EQ(t.str(), "  (hours) ");
  EXPECT_EQ(h.str(), "   Head, H (in)     ");
}

TEST_F(UnitsTest, ConversionRescalesObservationsAndParameters) {
  UnitSettings old = unitSettings;
  unitSettings.curveTimeUnit = 2;      // sec -> min
  unitSettings.curveDistanceUnit = 2;  // m -> cm
  unitSettings.modelDistanceUnit = 3;  // m -> ft
  unitSettings.modelTimeUnit = 4;      // sec -> day
  activeObs.fitCalc(1) = 0.5f;
  convertStoredValues(old);
  EXPECT_FLOAT_EQ(activeObs.fitTime(1), 3.0f / 60.0f);
  EXPECT_FLOAT_EQ(activeObs.fitHead(1), 45.7f);
  EXPECT_FLOAT_EQ(activeObs.fitCalc(1), 50.0f);
  // The table follows, so a later rebuild keeps the new units.
  EXPECT_FLOAT_EQ(obsTable.obsHead(1), 45.7f);
  EXPECT_FLOAT_EQ(modelParams.param(1), 3.9e-05f);  // storage coefficient has no unit
  EXPECT_FLOAT_EQ(modelParams.param(2), float(0.002 / (0.3048 * 0.3048) * 86400.0));
  EXPECT_FLOAT_EQ(modelParams.param(3), float(2.5 / 0.3048 * 86400.0));
}

// Model 5: Kr a length per time, Ss per length, Kz/Kr and the top as they are.
TEST_F(UnitsTest, ConversionOfThePartiallyPenetratingWellsParameters) {
  modelParams.modelType = kKgsModel;
  modelParams.param(1) = 1.0e-4f;
  modelParams.param(2) = 1.0e-5f;
  modelParams.param(3) = 2.0f;
  modelParams.param(4) = 1.0f;
  UnitSettings old = unitSettings;
  unitSettings.modelDistanceUnit = 3;  // m -> ft
  unitSettings.modelTimeUnit = 2;      // sec -> min
  convertStoredValues(old);
  EXPECT_FLOAT_EQ(modelParams.param(1), float(1.0e-4 / 0.3048 * 60.0));
  EXPECT_FLOAT_EQ(modelParams.param(2), float(1.0e-5 * 0.3048));
  EXPECT_EQ(modelParams.param(3), 2.0f);
  EXPECT_EQ(modelParams.param(4), 1.0f);
}

TEST_F(UnitsTest, ConversionWithoutActiveObservationsConvertsOnlyParameters) {
  for (int i = 1; i <= obsTable.obsCount; ++i) obsTable.obsMasked(i) = true;
  rebuildActive();
  ASSERT_EQ(activeObs.fitCount, 0);
  activeObs.fitTime(1) = 7.0f;  // stale contents beyond the count stay as they are
  UnitSettings old = unitSettings;
  unitSettings.curveTimeUnit = 2;
  unitSettings.modelDistanceUnit = 2;
  convertStoredValues(old);
  EXPECT_EQ(activeObs.fitTime(1), 7.0f);
  EXPECT_FLOAT_EQ(modelParams.param(2), 20.0f);
}

}  // namespace
