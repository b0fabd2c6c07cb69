#include <gtest/gtest.h>

#include "dataset/dataset.h"
#include "interpret/plotd.h"
#include "models/units.h"

namespace {

TEST(PlotLayout, AxisOffsetIsAQuarterRootOfTheAreaAtLeastOneAndAQuarter) {
  struct Case { int nx; float dx; int ny; float dy; float offset; };
  const Case cases[] = {
      {4, 2.0f, 4, 1.25f, 1.5811388f},  // 8 x 5 screen axes: sqrt(40) / 4
      {8, 2.0f, 5, 2.0f, 3.1622777f},   // 16 x 10: sqrt(160) / 4
      {2, 0.5f, 2, 0.5f, 1.25f},        // 1 x 1: 0.25, raised
      {4, 1.25f, 4, 1.25f, 1.25f},      // 5 x 5: exactly the floor
  };
  for (const Case& c : cases)
    EXPECT_NEAR(axisOffset(c.nx, c.dx, c.ny, c.dy), c.offset, 1e-5f) << c.nx << " x " << c.dx;
}

TEST(PlotLayout, ObservationShapes) {
  // Masked wins over the logarithmic-negative diamond.
  EXPECT_EQ(observationShape(false, 0.5f, false), 1);
  EXPECT_EQ(observationShape(false, -0.5f, false), 1);
  EXPECT_EQ(observationShape(true, 0.5f, false), 1);
  EXPECT_EQ(observationShape(true, -0.5f, false), 2);
  EXPECT_EQ(observationShape(true, -0.5f, true), 4);
  EXPECT_EQ(observationShape(false, 0.5f, true), 4);
}

TEST(PlotLayout, PointsOutsideTheAxisBoxAreSkipped) {
  struct Case { float x, y, w, h; bool inside; };
  const Case cases[] = {
      {4.0f, 2.5f, 8.0f, 5.0f, true},
      {8.08f, 2.5f, 8.0f, 5.0f, true},     // 0.99 x still within the width
      {8.09f, 2.5f, 8.0f, 5.0f, false},
      {-0.00099f, 2.5f, 8.0f, 5.0f, true},
      {-0.002f, 2.5f, 8.0f, 5.0f, false},
      {4.0f, 0.0f, 8.0f, 5.0f, true},
      {4.0f, -0.002f, 8.0f, 5.0f, false},
      {4.0f, 5.05f, 8.0f, 5.0f, true},
      {4.0f, 5.06f, 8.0f, 5.0f, false},
      // Downward axis hanging below the origin: limits H and -0.001.
      {4.0f, -2.5f, 8.0f, -5.0f, true},
      {4.0f, -4.9f, 8.0f, -5.0f, true},
      {4.0f, -5.2f, 8.0f, -5.0f, false},
      {4.0f, 0.5f, 8.0f, -5.0f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(insideAxisBox(c.x, c.y, c.w, c.h), c.inside) << c.x << "," << c.y << " in " << c.w
                                                           << "x" << c.h;
}

class PlotTitles : public ::testing::Test {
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

TEST_F(PlotTitles, AutomaticTitlesFollowTheCurveUnits) {
  const char* times[] = {"Time (seconds)", "Time (minutes)", "Time (hours)", "Time (days)"};
  const char* heads[] = {"Head (m)", "Head (cm)", "Head (feet)", "Head (inches)"};
  for (int16_t u = 1; u <= 4; ++u) {
    unitSettings.curveTimeUnit = u;
    unitSettings.curveDistanceUnit = u;
    EXPECT_EQ(automaticTimeTitle().trimmed(), times[u - 1]);
    EXPECT_EQ(automaticHeadTitle().trimmed(), heads[u - 1]);
  }
}

TEST_F(PlotTitles, NormalisedHeadsAreTitledHOverH0) {
  wellInfo.initialHead = 1.0f;
  EXPECT_EQ(automaticHeadTitle().str(), "H/H0            ");
  wellInfo.initialHead = 1.0001f;
  EXPECT_EQ(automaticHeadTitle().trimmed(), "Head (m)");
}

}  // namespace
