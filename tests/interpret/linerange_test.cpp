// The straight-line methods over the recommended range of normalized heads:
// which readings lie in it, the least-squares line through them with K's
// 95 % interval, the listing of the line, the band and the pick's start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "interpret/brkpnt.h"
#include "interpret/crosshair.h"
#include "interpret/linerange.h"
#include "interpret/plot_fixture.h"
#include "analysis/straightline.h"
#include "analysis/units.h"
#include "reports/report.h"
#include "reports/results.h"

namespace fs = std::filesystem;

namespace {

// Bouwer & Rice for Le = 1, rw = 0.1, Lw = 2, rc = 0.05, D = 3 (as in the
// straight-line model tests): ln(Re/rw) from the A and B tables at
// log10(Le/rw) = 1 interpolated by hand, K = rc^2 ln(Re/rw) s / (2 Le).
constexpr double kA1 = 1.866 + 0.056 * 0.086 / 0.120;
constexpr double kB1 = 0.268 + 0.006 * 0.023 / 0.174;
double bouwerRiceK(double s) {
  const double lnRe = 1.0 / ((kA1 + kB1 * std::log(10.0)) / 10.0 + 1.1 / std::log(20.0));
  return 0.0025 * lnRe * s / 2.0;
}

// Heads h0 exp(-0.1 t) at t = 1 .. 30 s, H0 = 1 m, the well above.
void lineData(float h0, int modelType) {
  resetDatasetState();
  resetModelsState();
  resetReportsState();
  WellInfo& w = wellInfo;
  w.screenTop = 1.0f;
  w.screenBase = 2.0f;
  w.waterTable = 0.0f;
  w.casingRadius = 0.05f;
  w.aquiferThickness = 3.0f;
  w.initialHead = 1.0f;
  activeObs.intakeRadius = 0.1f;
  ObservationTable& o = obsTable;
  o.obsCount = 30;
  for (int i = 1; i <= 30; ++i) {
    o.obsTime(i) = float(i);
    o.obsHead(i) = h0 * std::exp(-0.1f * float(i));
  }
  rebuildActive();
  modelParams.modelType = int16_t(modelType);
}

class LineRange : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("varnok_linerange_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    setenv("VARNOK_DRIVE_C", dir_.c_str(), 1);
    vpc::resetMachine();
    resetConsoleState();
  }
  void TearDown() override {
    resetDatasetState();
    resetModelsState();
    resetReportsState();
    unsetenv("VARNOK_DRIVE_C");
    fs::remove_all(dir_);
  }
  // The model listing as the printer gets it.
  std::string listedModel() {
    printerName = "MODEL.PRN";
    EXPECT_TRUE(openPrinter());
    openListing(4, activeObs.dataSetName);
    listModel();
    closeListing();
    closePrinter();
    std::ifstream in(dir_ / "MODEL.PRN", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
};

TEST_F(LineRange, ReadingsInsideTheRecommendedRange) {
  // 0.8 exp(-0.1 t) is 0.30 at t = 9.8 and 0.20 at 13.9; 0.25 at 11.6 and
  // 0.15 at 16.7.
  struct Case { int model; bool found; int first, last, inside; };
  for (Case c : {Case{2, true, 10, 13, 4}, Case{3, true, 12, 16, 5}, Case{4, true, 12, 16, 5},
                 Case{1, false, 0, 0, 0}}) {
    lineData(0.8f, c.model);
    int first = 0, last = 0, inside = -1;
    EXPECT_EQ(readingsInRange(first, last, inside), c.found) << c.model;
    EXPECT_EQ(first, c.first) << c.model;
    EXPECT_EQ(last, c.last) << c.model;
    EXPECT_EQ(inside, c.inside) << c.model;
  }
  // The initial head in another unit than the heads: 100 cm is 1 m.
  lineData(0.8f, 2);
  wellInfo.initialHead = 100.0f;
  unitSettings.wellDistanceUnit = 2;
  int first = 0, last = 0, inside = 0;
  EXPECT_TRUE(readingsInRange(first, last, inside));
  EXPECT_EQ(first, 10);
}

// INVERT's line for a line through H0 and one that starts at 0.8 H0: K of
// the slope, s = 0.1 per second, worked by hand; the listing gives where
// the line stands at time 0 and warns below 0.9 H0.
TEST_F(LineRange, TheLineThroughTheRangeGivesTheKOfItsSlope) {
  // exp(-0.1 t) lies between 0.20 and 0.30 over t = 13 .. 16, 0.8 exp(-0.1 t)
  // over 10 .. 13.
  struct Case { float h0; const char* listed; bool warned; };
  for (Case c : {Case{1.0f, "1.000 H0, THROUGH READINGS 13 TO 16", false},
                 Case{0.8f, "0.800 H0, THROUGH READINGS 10 TO 13", true}}) {
    lineData(c.h0, 2);
    std::string done, why;
    ASSERT_TRUE(fitLineInRange(done, why)) << why;
    EXPECT_NEAR(modelParams.param(1), bouwerRiceK(0.1), 2e-5 * bouwerRiceK(0.1)) << c.h0;
    EXPECT_NEAR(modelParams.param(2), 3.0 * bouwerRiceK(0.1), 2e-5 * 3.0 * bouwerRiceK(0.1));
    EXPECT_TRUE(statusFlags.modelCurrent);
    EXPECT_NEAR(lineInterval.headFraction, c.h0, 1e-5);
    // Exact heads: an interval of (nearly) no width around K.
    EXPECT_TRUE(lineIntervalCurrent());
    EXPECT_NEAR(lineInterval.low, modelParams.param(1), 1e-4 * modelParams.param(1));
    EXPECT_NEAR(lineInterval.high, modelParams.param(1), 1e-4 * modelParams.param(1));
    // The line's heads over the readings it went through, none outside.
    const int f = modelParams.lineFirst, l = modelParams.lineLast;
    EXPECT_EQ(activeObs.fitCalc(f - 1), -1.0E20f);
    EXPECT_NEAR(activeObs.fitCalc(f), activeObs.fitHead(f), 1e-5);
    EXPECT_EQ(activeObs.fitCalc(l + 1), -1.0E20f);

    const std::string screen = listedModel();
    EXPECT_NE(screen.find("LINE AT T = 0:     " + std::string(c.listed)), std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("WARNING: LINE STARTS BELOW 0.9 H0") != std::string::npos, c.warned) << screen;
    EXPECT_NE(screen.find("95 % INTERVAL:"), std::string::npos);
  }
}

TEST_F(LineRange, TooFewReadingsInTheRangeFitNoLine) {
  lineData(0.8f, 2);
  // Only one reading left between 0.20 and 0.30.
  for (int i = 11; i <= 13; ++i) obsTable.obsMasked(i) = true;
  rebuildActive();
  const float K = modelParams.param(1);
  std::string done, why;
  EXPECT_FALSE(fitLineInRange(done, why));
  EXPECT_EQ(why, " FEWER THAN 2 READINGS AT DIFFERENT TIMES BETWEEN 0.20 AND 0.30 H0: NO LINE FITTED");
  EXPECT_EQ(modelParams.param(1), K);
  wellInfo.initialHead = 0.0f;
  EXPECT_FALSE(fitLineInRange(done, why));
  EXPECT_EQ(why, " INITIAL HEAD NOT POSITIVE: NO RANGE OF NORMALIZED HEADS");
}

// Heads with 2 % noise in their logarithm (200 replicates, fixed seed):
// the 95 % interval of K holds the true K 90 to 99 % of the time.
TEST_F(LineRange, TheIntervalHoldsTheTrueConductivity) {
  std::mt19937 random(20261229);
  std::normal_distribution<double> noise(0.0, 0.02 / std::log(10.0));
  int held = 0, replicates = 200;
  const double trueK = bouwerRiceK(0.1);
  for (int k = 0; k < replicates; ++k) {
    lineData(0.8f, 2);
    ObservationTable& o = obsTable;
    o.obsCount = 60;
    for (int i = 1; i <= 60; ++i) {
      o.obsTime(i) = 0.5f * float(i);
      o.obsHead(i) = float(0.8 * std::exp(-0.05 * i) * std::pow(10.0, noise(random)));
    }
    rebuildActive();
    std::string done, why;
    ASSERT_TRUE(fitLineInRange(done, why)) << why;
    ASSERT_GE(lineInterval.dof, 1);
    held += lineInterval.low <= trueK && trueK <= lineInterval.high;
  }
  EXPECT_GE(held, 180);
  EXPECT_LE(held, 198);
}

// ---------------------------------------------------------------- on the screen

class LineBand : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    resetFieldState();
    resetInterpretState();
    crosshairQuiet = true;
    lineData(0.8f, 2);
  }
  void TearDown() override {
    PlotTest::TearDown();
    resetInterpretState();
    resetDatasetState();
    resetModelsState();
    resetReportsState();
  }
};

// A fresh pick starts on the readings inside the range, drawn as a band
// whose edges run across the plot at 0.20 and 0.30 H0.
TEST_F(LineBand, AFreshPickStartsOnTheBand) {
  PagesSeen& seen = keys("{END}Y\n ");
  pickStraightLine();
  EXPECT_EQ(modelParams.lineFirst, 10);
  EXPECT_EQ(modelParams.lineLast, 13);
  EXPECT_NEAR(modelParams.param(1), bouwerRiceK(0.1), 2e-4 * bouwerRiceK(0.1));
  EXPECT_TRUE(lineIntervalCurrent());
  ASSERT_FALSE(seen.pages.empty());
  const AxisSettings& a = seen.waits[0];
  const float width = float(a.xDivisions) * a.xDivLength;
  for (float head : {0.2f, 0.3f}) {
    const float y = axisGeometry.axisOriginY + a.yDivLength * std::log10(head) + a.yOffset;
    // The edge's row, give or take a pixel of rounding: most of the width
    // in the frame's colour.
    const int edge = count(seen.pages[0], kFrameColour, y - 0.5f / 46.9f, y + 0.5f / 46.9f);
    EXPECT_GT(edge, int(0.8f * width * 62.16f)) << head;
  }
}

}  // namespace
