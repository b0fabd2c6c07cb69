#include <gtest/gtest.h>

#include <algorithm>

#include "console/console_fixture.h"
#include "dataset/dataset.h"
#include "interpret/plot_fixture.h"
#include "interpret/plotd.h"
#include "analysis/forward.h"
#include "analysis/units.h"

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

TEST(PlotLayout, PlateTitleClearOfTheTitleBlockAndItsLabel) {
  // The default plate: title block 1.4 high on the border at 0.2, so its top
  // at 1.6, 1.2 below the axes at (2.0, 2.8); log numbers down to -0.735.
  // The title (h 0.225) would sit at -0.735 - 1.5 h = -1.0725 with its
  // descenders (2/7 h) and half its height below: 0.1768, to -1.249. Raised
  // to a quarter letter (0.05625) above the block: -1.2 + 0.05625 + 0.1768.
  resetPlateState();
  plate.borderLeft = 0.5f;  // as the plate form shows it around 8 by 5 inch axes
  plate.borderRight = 10.5f;
  plate.borderBottom = 0.2f;
  plate.titleBlockHeight = 1.4f;
  const Text<16> title("Time (seconds)");
  float x = 4.0f, y = -1.0725f;
  clearOfTitleBlock(title, 0.225f, 2.0f, 2.8f, -0.735f, x, y);
  EXPECT_FLOAT_EQ(x, 4.0f);
  EXPECT_NEAR(y, -0.966964f, 1e-5f);

  // With "PLATE: ..." on the right box (from 10.5 - 10 / 3, 5.1667 from the
  // axes) the 14 letters (half width 14 x 0.46 x 0.225 = 1.449) move left.
  plate.labelPlate = true;
  x = 4.0f, y = -1.0725f;
  clearOfTitleBlock(title, 0.225f, 2.0f, 2.8f, -0.735f, x, y);
  EXPECT_NEAR(x, 5.166667f - 0.05625f - 1.449f, 1e-5f);
  EXPECT_NEAR(y, -0.966964f, 1e-5f);

  // Never into the numbers; no title block, no change.
  x = 4.0f, y = -1.0725f;
  clearOfTitleBlock(title, 0.225f, 2.0f, 2.8f, -1.0f, x, y);
  EXPECT_NEAR(y, -1.0f - 0.05625f - 0.080357f, 1e-5f);
  plate.titleBlockHeight = 0.0f;
  x = 4.0f, y = -1.0725f;
  clearOfTitleBlock(title, 0.225f, 2.0f, 2.8f, -0.735f, x, y);
  EXPECT_EQ(y, -1.0725f);
  resetPlateState();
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

// ---------------------------------------------------------------- plotData

namespace {

// Heads 0.2 .. 1.9 make a linear axis from 0 in steps of 0.5, 4 divisions.
void linearHeads() {
  ObservationTable& t = obsTable;
  t.obsCount = 4;
  const float times[] = {10, 20, 30, 40}, heads[] = {1.9f, 1.2f, 0.6f, 0.2f};
  for (int i = 1; i <= 4; ++i) {
    t.obsTime(i) = times[i - 1];
    t.obsHead(i) = heads[i - 1];
  }
  rebuildActive();
}

using PlotD = PlotTest;

TEST_F(PlotD, NothingRequestedChangesNothing) {
  keys("");
  const AxisSettings before = axisSettings;
  plotData(false, false, true, true, 0.0f);
  EXPECT_EQ(axisSettings, before);
  EXPECT_FALSE(vpc::video().graphics());
  EXPECT_EQ(screenDevice.videoMode, 0);
}

TEST_F(PlotD, HandSetAxesAreDrawnAtScreenSizeAndGivenBack) {
  AxisSettings& a = axisSettings;
  a.fixedScaling = true;
  a.xLog = a.yLog = false;
  a.xDivisions = 5, a.xDivLength = 1.0f, a.xStart = 0.0f, a.xIncrement = 20.0f, a.xMinor = 2;
  a.yDivisions = 4, a.yDivLength = 0.75f, a.yStart = 0.0f, a.yIncrement = 0.2f, a.yMinor = 2;
  axisGeometry.xAxisLength = 5.0f;
  axisGeometry.yAxisLength = 3.0f;
  const AxisSettings user = a;
  PagesSeen& seen = keys(" ");
  plotData(false, true, true, true, 0.0f);

  ASSERT_EQ(seen.pages.size(), 1u);
  // 8 by 5 inches from the offset 0.25 * sqrt(40).
  const float m = 0.25f * std::sqrt(40.0f);
  const auto& page = seen.pages[0];
  auto at = [&](float x, float y) { return page[std::size_t(row(y) * kWidth + column(x))]; };
  EXPECT_EQ(at(m, m + 2.6f), kFrameColour);         // left edge
  EXPECT_EQ(at(m + 8.0f, m + 2.6f), kFrameColour);  // right edge
  EXPECT_EQ(at(m + 3.7f, m + 5.0f), kFrameColour);  // top edge
  EXPECT_NE(at(m + 5.0f, m + 3.0f + 0.1f), kFrameColour);

  EXPECT_EQ(axisSettings, user);
  EXPECT_EQ(axisGeometry.xAxisLength, 5.0f);
  EXPECT_EQ(axisGeometry.yAxisLength, 3.0f);
  EXPECT_FALSE(vpc::video().graphics());
}

TEST_F(PlotD, ReservedRowsLiftTheAxesAboveTheTextBand) {
  keys("");
  plotData(false, true, false, false, 5.0f);
  // Screen 349 / 46.9 inches high; five rows of 25 are a fifth of it.
  const float band = 5.0f * (349.0f / 46.9f) / 25.0f;
  const AxisSettings& a = axisSettings;
  EXPECT_NEAR(float(a.yDivisions) * a.yDivLength, 5.0f - band, 1e-5f);
  EXPECT_NEAR(float(a.xDivisions) * a.xDivLength, 8.0f, 1e-5f);
  const float m = std::max(1.25f, 0.25f * std::sqrt(8.0f * (5.0f - band)));
  EXPECT_NEAR(axisGeometry.axisOriginX, m, 1e-5f);
  EXPECT_NEAR(axisGeometry.axisOriginY, m + band, 1e-5f);
  // Left open in graphics for the caller.
  EXPECT_TRUE(vpc::video().graphics());
}

TEST_F(PlotD, DownwardLinearAxisCarriesTheLargestValueAtTheOrigin) {
  linearHeads();
  axisSettings.yLog = false;
  axisSettings.yDownward = true;
  keys("");
  plotData(false, true, false, false, 0.0f);
  const AxisSettings& a = axisSettings;
  ASSERT_EQ(a.yDivisions, 4);
  EXPECT_EQ(a.yStart, 0.0f);
  EXPECT_FLOAT_EQ(a.yIncrement, 0.5f);  // positive again after the plot
  EXPECT_FLOAT_EQ(axisGeometry.plotYStart, 2.0f);
  // 2.0 at the origin, 0.0 at the top of the 5-inch axis.
  EXPECT_NEAR(toPlotInches(2.0f, a.yDivLength, a.yOffset, a.yScale, false), 0.0f, 1e-5f);
  EXPECT_NEAR(toPlotInches(0.0f, a.yDivLength, a.yOffset, a.yScale, false), 5.0f, 1e-5f);
}

TEST_F(PlotD, AHangingAxisStandsInTheSamePlaceAsAnUprightOne) {
  // A downward logarithmic axis hangs from the origin; the frame still sits
  // above the text band with its caption over it, not off the page.
  axisSettings.yDownward = true;
  PagesSeen& seen = keys(" ");
  plotData(false, true, true, true, 5.0f);
  ASSERT_EQ(seen.pages.size(), 1u);
  const auto& page = seen.pages[0];
  auto at = [&](float x, float y) { return page[std::size_t(row(y) * kWidth + column(x))]; };
  const float band = 5.0f * (349.0f / 46.9f) / 25.0f;
  const float m = axisGeometry.axisOriginX, bottom = axisGeometry.axisOriginY;
  EXPECT_NEAR(bottom, m + band, 1e-5f);
  const float top = bottom + 5.0f - band;
  EXPECT_EQ(at(m + 3.7f, bottom), kFrameColour);
  EXPECT_EQ(at(m + 3.7f, top), kFrameColour);
  EXPECT_EQ(at(m, (bottom + top) / 2.0f), kFrameColour);
  // The caption just above the frame, inside the page.
  EXPECT_GT(count(page, kFrameColour, top + 0.1f, top + 1.0f), 0);
  // The observations inside the frame.
  EXPECT_EQ(count(page, kObservationColour, -1e9f, bottom - 0.05f), 0);
  EXPECT_GT(count(page, kObservationColour, bottom, top), 0);
}

TEST_F(PlotD, SymbolsRedrawnAfterAPlotLandOnThoseDrawn) {
  // Rubbing the symbols out after the plot must clear every one of them,
  // on an upright and on a hanging logarithmic axis.
  for (bool downward : {false, true}) {
    SetUp();
    axisSettings.yDownward = downward;
    keys("");
    plotData(false, true, false, false, 3.0f);
    ASSERT_GT(count(kObservationColour), 0) << downward;
    EXPECT_GT(axisSettings.yDivLength, 0.0f);
    screenDevice.eraseMode = true;
    plotObservations(obsTable.obsTime.data(), obsTable.obsHead.data(), obsTable.obsMasked.data(),
           obsTable.obsCount);
    screenDevice.eraseMode = false;
    EXPECT_EQ(count(kObservationColour), 0) << downward;
  }
}

TEST_F(PlotD, MaskedObservationsAreDrawnWithTheirOwnSymbol) {
  keys("");
  plotData(false, true, false, false, 0.0f);
  const std::vector<uint8_t> plain = vpc::video().pixels();
  obsTable.obsMasked(5) = true;
  plotData(false, true, false, false, 0.0f);
  EXPECT_NE(vpc::video().pixels(), plain);
  EXPECT_GT(count(kObservationColour), 0);
}

TEST_F(PlotD, TitlesUnderAutomaticScaling) {
  wellInfo.initialHead = 1.0f;
  unitSettings.curveTimeUnit = 2;
  keys("");
  plotData(false, true, false, false, 0.0f);
  EXPECT_EQ(wellInfo.xAxisTitle.trimmed(), "Time (minutes)");
  EXPECT_EQ(wellInfo.yAxisTitle.str(), "H/H0            ");

  // Hand-set axes keep the titles typed for them.
  SetUp();
  axisSettings.fixedScaling = true;
  wellInfo.initialHead = 1.0f;
  wellInfo.yAxisTitle = Text<16>("Drawdown (ft)");
  keys("");
  plotData(false, true, false, false, 0.0f);
  EXPECT_EQ(wellInfo.yAxisTitle.trimmed(), "Drawdown (ft)");
}

TEST_F(PlotD, CaptionOnlyForANamedBarePlotThatAsksForIt) {
  struct Case { const char* name; bool caption; bool draft; bool drawn; };
  const Case cases[] = {
      {"DEFAULT", true, false, true},
      {"DEFAULT", false, false, false},
      {"        ", true, false, false},
      {"DEFAULT", true, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    activeObs.dataSetName = Text<8>(c.name);
    plate.draftCopy = c.draft;
    keys("");
    plotData(false, true, false, c.caption, 0.0f);
    // Nothing else reaches above the top edge of the axes.
    const float top = axisGeometry.axisOriginY + 5.0f;
    EXPECT_EQ(count(vpc::video().pixels(), kFrameColour, top + 0.1f) > 0, c.drawn)
        << c.name << " caption " << c.caption << " draft " << c.draft;
  }
}

TEST_F(PlotD, FittedLineOfTheStraightLineModelsOnlyOutsideTheLoops) {
  modelParams.modelType = 2;
  modelParams.lineFirst = 2;
  modelParams.lineLast = 8;
  for (int i = 1; i <= activeObs.fitCount; ++i) activeObs.fitCalc(i) = 0.5f * activeObs.fitHead(i);
  for (float rows : {0.0f, 1.0f, 4.0f}) {
    statusFlags.modelCurrent = true;
    keys("");
    plotData(false, true, false, false, rows);
    EXPECT_EQ(count(kModelColour) > 0, rows <= 1.0f) << rows;
  }
  statusFlags.modelCurrent = false;
  plotData(false, true, false, false, 0.0f);
  EXPECT_EQ(count(kModelColour), 0);
}

}  // namespace

namespace {

TEST_F(PlotD, CtrlKStopsThePictureAndStillEndsThePlot) {
  PagesSeen& seen = keys(" ");
  seen.ctrlKInGraphics = true;
  plotData(false, true, true, true, 0.0f);
  ASSERT_EQ(seen.pages.size(), 1u);
  EXPECT_GT(count(seen.pages[0], kFrameColour), 0);       // the frame was under way
  EXPECT_EQ(count(seen.pages[0], kObservationColour), 0);  // nothing after it
  EXPECT_TRUE(seen.exhausted());
  EXPECT_FALSE(vpc::video().graphics());
}

TEST_F(PlotD, PlateLeftWithEscapeDrawsNothing) {
  plate.plateMode = true;
  PagesSeen& seen = keys("{ESC}");
  plotData(false, true, true, true, 0.0f);
  EXPECT_TRUE(seen.pages.empty());
  EXPECT_FALSE(vpc::video().graphics());
  EXPECT_EQ(screenRow(0), "");
  EXPECT_EQ(screenRow(24), "");
}

TEST_F(PlotD, PlateAxesSitInThePlotWindow) {
  plate.plateMode = true;
  // The editor's units prompt, its "Use <Ctrl-K>" box, the end of the plot.
  PagesSeen& seen = keys("{END}  ");
  plotData(false, true, true, true, 0.0f);
  ASSERT_EQ(seen.pages.size(), 1u);
  EXPECT_TRUE(seen.exhausted());
  // Default plate around 8 by 5 inch axes: window from (2.0, 2.8).
  EXPECT_FLOAT_EQ(axisGeometry.axisOriginX, 2.0f);
  EXPECT_FLOAT_EQ(axisGeometry.axisOriginY, 2.8f);
  EXPECT_TRUE(axisSettings.fixedScaling);  // the plate's axes hold from now on
  // Shrunk to the screen: the lower-left corner of the axes on the page.
  const float s = plate.plateScale;
  ASSERT_GT(s, 0.0f);
  ASSERT_LT(s, 1.0f);
  const int c = int(2.0f * 62.16f * s + 0.5f), r = kHeight - 1 - int((2.8f + 2.5f) * 46.9f * s + 0.5f);
  EXPECT_EQ(seen.pages[0][std::size_t(r * kWidth + c)], kFrameColour);
}

}  // namespace

namespace {

TEST_F(PlotD, HardcopyKeepsHandSetAxesAsTheyAre) {
  AxisSettings& a = axisSettings;
  a.fixedScaling = true;
  a.xDivisions = 5, a.xDivLength = 1.0f;
  a.yDivisions = 4, a.yDivLength = 0.75f;
  // Esc in the plotter menu: the null device takes the picture.
  PagesSeen& seen = keys("{ESC}");
  plotData(true, true, true, true, 0.0f);
  EXPECT_TRUE(seen.exhausted());
  EXPECT_TRUE(seen.pages.empty());  // the screen is not drawn on
  EXPECT_EQ(a.xDivLength, 1.0f);
  EXPECT_EQ(a.yDivLength, 0.75f);
  EXPECT_FLOAT_EQ(axisGeometry.axisOriginX, 1.25f);  // 0.25 * sqrt(15) raised
  EXPECT_FLOAT_EQ(axisGeometry.axisOriginY, 1.25f);  // no text band on paper
}

}  // namespace
