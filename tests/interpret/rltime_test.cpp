#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dataset/dataset.h"
#include "console/field.h"
#include "interpret/crosshair.h"
#include "interpret/plot_fixture.h"
#include "interpret/plotd.h"
#include "interpret/rltime.h"
#include "analysis/invert.h"
#include "analysis/forward.h"
#include "plate/axes.h"
#include "platform/keyboard.h"
#include "plot/pens.h"

namespace {

using vpc::key::DOWN;
using vpc::key::END;
using vpc::key::LEFT;
using vpc::key::RIGHT;
using vpc::key::UP;

TEST(WindowPick, ArrowsFollowTheDirectionOfTheData) {
  struct Case { bool timesFalling, headsFalling; int scan; int step; };
  const Case cases[] = {
      // The usual slug test: times rising, heads falling.
      {false, true, RIGHT, +1}, {false, true, DOWN, +1},
      {false, true, LEFT, -1},  {false, true, UP, -1},
      // Rising heads.
      {false, false, UP, +1},   {false, false, DOWN, -1},
      // Times stored backwards.
      {true, true, RIGHT, -1},  {true, true, LEFT, +1},
      {true, false, DOWN, -1},
      // Not an arrow.
      {false, true, END, 0},    {false, true, 0x19, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(arrowStep(c.scan, c.timesFalling, c.headsFalling), c.step)
        << c.timesFalling << c.headsFalling << " scan " << c.scan;
}

TEST(WindowPick, HeldKeysMoveSeveralPointsAndStopAtTheEnds) {
  struct Case { bool forward; int from, count, presses; bool ok; int to; };
  const Case cases[] = {
      {true, 3, 10, 1, true, 4},
      {true, 3, 10, 5, true, 8},    // five presses waiting: five points
      {true, 8, 10, 5, true, 10},   // stops at the last
      {true, 10, 10, 1, false, 10}, // refused at the end
      {false, 8, 10, 5, true, 3},
      {false, 5, 10, 5, true, 2},   // the extra presses stop at the second
      {false, 2, 10, 1, true, 1},   // a single press still reaches the first
      {false, 1, 10, 1, false, 1},
  };
  for (const Case& c : cases) {
    int i = c.from;
    bool ok = c.forward ? stepToNext(i, c.count, c.presses) : stepToPrevious(i, c.presses);
    EXPECT_EQ(ok, c.ok) << c.forward << " from " << c.from << " x" << c.presses;
    EXPECT_EQ(i, c.to) << c.forward << " from " << c.from << " x" << c.presses;
  }
}

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAxesState();
    // Linear axes, one inch per time unit from 0: x is the time.
    axisSettings.xLog = axisSettings.yLog = false;
    axisSettings.xScale = 1.0f;
    axisSettings.xOffset = 0.0f;
    axisSettings.yScale = 10.0f;
    axisSettings.yOffset = 0.0f;
  }
  void TearDown() override { resetAxesState(); }
  const float times[5] = {1, 2, 3, 4, 5};
  const float heads[5] = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
};

TEST_F(PickerTest, EdgesComeBackInOrderWhicheverIsPickedFirst) {
  for (bool rightFirst : {false, true}) {
    PointPicker p(times, heads, 5);
    if (rightFirst) {
      EXPECT_EQ(p.key(0, RIGHT, 3), PointPicker::Moved);
    }
    EXPECT_EQ(p.key('p', 0x19, 1), PointPicker::Picked);
    EXPECT_EQ(p.key(0, rightFirst ? LEFT : RIGHT, 1), PointPicker::Moved);
    EXPECT_EQ(p.key(0, rightFirst ? UP : DOWN, 1), PointPicker::Moved);
    EXPECT_EQ(p.key('P', 0x19, 1), PointPicker::Done);
    EXPECT_EQ(p.first, rightFirst ? 2 : 1);
    EXPECT_EQ(p.last, rightFirst ? 4 : 3);
    EXPECT_FLOAT_EQ(p.leftX, rightFirst ? 2.0f : 1.0f);
    EXPECT_FLOAT_EQ(p.rightX, rightFirst ? 4.0f : 3.0f);
  }
}

TEST_F(PickerTest, TheSamePointTwiceIsAWindowOfOne) {
  PointPicker p(times, heads, 5);
  p.key(0, RIGHT, 1);
  p.key('P', 0x19, 1);
  EXPECT_EQ(p.key('P', 0x19, 1), PointPicker::Done);
  EXPECT_EQ(p.first, 2);
  EXPECT_EQ(p.last, 2);
  EXPECT_EQ(p.leftX, p.rightX);
}

TEST_F(PickerTest, OtherKeys) {
  PointPicker p(times, heads, 5);
  EXPECT_EQ(p.key(11, 0x25, 1), PointPicker::Ignored);  // Ctrl-K: no abort here
  EXPECT_EQ(p.key(0, 0x1F, 1), PointPicker::ToggleQuiet);
  EXPECT_EQ(p.key('s', 0x1F, 1), PointPicker::Ignored);   // plain S is not Alt-S
  EXPECT_EQ(p.key(0, LEFT, 1), PointPicker::Refused);     // already at the first
  EXPECT_EQ(p.key('x', 0x2D, 1), PointPicker::Ignored);
  p.key('P', 0x19, 1);
  EXPECT_EQ(p.key(0, END, 1), PointPicker::Abandoned);
}

TEST_F(PickerTest, CrosshairSitsOnTheLogarithmsOnLogAxes) {
  // Decades of 2 inches from 10^-1 (time) and 1.25 inches from 10^-2 (head).
  axisSettings.xLog = axisSettings.yLog = true;
  axisSettings.xDivLength = 2.0f;
  axisSettings.xOffset = 2.0f;
  axisSettings.yDivLength = 1.25f;
  axisSettings.yOffset = 2.5f;
  axisSettings.xScale = axisSettings.yScale = 7.0f;  // not used on log axes
  float x, y;
  crosshairPosition(100.0f, 0.1f, x, y);
  EXPECT_NEAR(x, 6.0f, 1e-5f);
  EXPECT_NEAR(y, 1.25f, 1e-5f);
}

TEST_F(PickerTest, OnADownwardLogAxisTheCrosshairHangsBelowTheOrigin) {
  // First decade 10^-2 at the origin, decades 1.25 inches downwards: the
  // plot's offset was made for the negative decade length.
  axisSettings.yLog = true;
  axisSettings.yDownward = true;
  axisSettings.yDivLength = 1.25f;
  axisSettings.yOffset = -2.5f;
  float x, y;
  crosshairPosition(3.0f, 0.1f, x, y);
  EXPECT_NEAR(y, -1.25f, 1e-5f);
}

TEST(Crosshair, TickCalibration) {
  struct Case { double e; bool ok; int cycles, halfPeriod; };
  const Case cases[] = {
      {0.0625, true, 8, 11520},  // f = 5.76, halved twice to 1.44
      {0.36, true, 2, 8000},     // already a third of a second
      {0.45, true, 2, 6400},     // slower than wanted: shorter ticks
      {0.12, true, 4, 12000},    // f = 3, halved once
      {0.0, false, 2, 8000},     // the clock did not move: try again
      {0.5, false, 2, 8000},
      {-3.0, false, 2, 8000},    // midnight passed
  };
  for (const Case& c : cases) {
    int cycles = 2, half = 8000;
    EXPECT_EQ(calibrateTick(c.e, cycles, half), c.ok) << c.e;
    EXPECT_EQ(cycles, c.cycles) << c.e;
    EXPECT_NEAR(half, c.halfPeriod, 1) << c.e;
  }
}

}  // namespace

// ---------------------------------------------------------------- on the screen

namespace {

// The curve-matching loop over the default data set (21 points, model 1).
class CurveMatching : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    resetFieldState();
    resetInversionState();
    resetInterpretState();
  }
  void TearDown() override {
    PlotTest::TearDown();
    resetInterpretState();
  }
  static constexpr int kEdgeColour = 8;  // colour index 13 on the EGA card

  // Pixels of a colour in one screen column of a page.
  static int inColumn(const std::vector<uint8_t>& page, int col, int colour) {
    int n = 0;
    for (int r = 0; r < kHeight; ++r) n += page[std::size_t(r * kWidth + col)] == colour;
    return n;
  }
  // Screen columns holding an edge line (a long vertical run of its colour).
  static std::vector<int> edgeColumns(const std::vector<uint8_t>& page) {
    std::vector<int> cols;
    for (int c = 0; c < kWidth; ++c)
      if (inColumn(page, c, kEdgeColour) > 100) cols.push_back(c);
    return cols;
  }
  // Screen column of active observation i against the axes as drawn.
  static int columnOf(int i, const AxisSettings& drawn) {
    const AxisSettings user = axisSettings;
    axisSettings = drawn;
    float x, y;
    crosshairPosition(activeObs.fitTime(i), activeObs.fitHead(i), x, y);
    axisSettings = user;
    return column(x + axisGeometry.axisOriginX);
  }
};

TEST_F(CurveMatching, ANarrowWindowOnEntryIsGivenUpForAllPoints) {
  analysisWindow.fitFirst = 3;
  analysisWindow.fitLast = analysisWindow.fitSpan = 10;
  statusFlags.modelCurrent = true;
  keys("Q ");
  curveMatching();
  EXPECT_EQ(analysisWindow.fitFirst, 1);
  EXPECT_EQ(analysisWindow.fitLast, 21);
  EXPECT_EQ(analysisWindow.fitSpan, 21);
  EXPECT_TRUE(statusFlags.modelCurrent);
  const float percent = fitError.percent;
  statusFlags.modelCurrent = false;
  computeForward();
  EXPECT_EQ(fitError.percent, percent);
}

TEST_F(CurveMatching, MenuAndStatusRows) {
  PagesSeen& seen = keys("Q ");
  curveMatching();
  const auto& t = seen.texts[0];
  EXPECT_EQ(t[0].substr(20), "DEFAULT   FIT: " + realFieldText(fitError.percent, 8));
  EXPECT_EQ(t[1].substr(20), "   STORAGE COEFF:" + realFieldText(3.9e-05f, 8));
  EXPECT_EQ(t[2].substr(20), "  TRANSMISSIVITY:" + realFieldText(0.002f, 8) + "  square   m/sec");
  EXPECT_EQ(t[21], "      <E> --> Edit model parameters <F> --> Fix model parameters");
  EXPECT_EQ(t[22], "      <I> --> Invert                <P> --> Replot");
  EXPECT_EQ(t[23], "      <W> --> Window                <D> --> Delete Window");
  EXPECT_EQ(t[24], "      <Q> --> Quit");
  EXPECT_EQ(seen.texts[1][23], "          PRESS ANY KEY TO CONTINUE");
  EXPECT_FALSE(vpc::video().graphics());
  // The calculations of the loop show "WORKING" beside the parameters.
  EXPECT_EQ(workingRow, 1);
  EXPECT_EQ(workingCol, 70);
}

TEST_F(CurveMatching, KeysOutsideTheMenuBeepAndDeleteWithoutAWindowIsIgnored) {
  PagesSeen& seen = keys("XDdQ ");
  curveMatching();
  ASSERT_EQ(seen.beeps.size(), 5u);
  EXPECT_EQ(seen.beeps[1] - seen.beeps[0], 1u);  // X
  EXPECT_EQ(seen.beeps[3] - seen.beeps[1], 0u);  // D, d
}

TEST_F(CurveMatching, PickedWindowNarrowsTheCalculation) {
  struct Case { const char* pick; int first, last; };
  const Case cases[] = {
      {"{RIGHT*2}P{RIGHT*5}P", 3, 8},
      {"{RIGHT*7}P{LEFT*5}P", 3, 8},  // the right edge first
      {"{DOWN*4}PP", 5, 5},           // one point twice: a window of one
  };
  for (const Case& c : cases) {
    SetUp();
    crosshairQuiet = true;
    PagesSeen& seen = keys(std::string("W") + c.pick + "Q ");
    curveMatching();
    EXPECT_EQ(analysisWindow.fitFirst, c.first) << c.pick;
    EXPECT_EQ(analysisWindow.fitLast, c.last) << c.pick;
    EXPECT_EQ(analysisWindow.fitSpan, c.last - c.first + 1) << c.pick;
    EXPECT_TRUE(statusFlags.modelCurrent);
    // The menu back, with the edges drawn through the two observations.
    const auto& page = seen.pages[seen.pages.size() - 2];
    const AxisSettings& drawn = seen.waits[seen.waits.size() - 2];
    std::vector<int> expected{columnOf(c.first, drawn), columnOf(c.last, drawn)};
    if (c.first == c.last) expected.clear();  // drawn twice by exclusive or
    EXPECT_EQ(edgeColumns(page), expected) << c.pick;
    EXPECT_EQ(seen.texts[seen.texts.size() - 2][21].substr(0, 10), "      <E> ");
  }
}

TEST_F(CurveMatching, EdgesSurviveAReplotAndGoWithDelete) {
  crosshairQuiet = true;
  PagesSeen& seen = keys("W{RIGHT*2}P{RIGHT*5}P" "P " "D" "Q ");
  curveMatching();
  const size_t n = seen.pages.size();
  ASSERT_GE(n, 4u);
  const std::vector<int> edges{columnOf(3, seen.waits[0]), columnOf(8, seen.waits[0])};
  EXPECT_EQ(edgeColumns(seen.pages[n - 4]), edges);  // menu after the pick
  EXPECT_EQ(edgeColumns(seen.pages[n - 3]), edges);  // menu after the replot
  EXPECT_TRUE(edgeColumns(seen.pages[n - 2]).empty());  // after D
  EXPECT_EQ(analysisWindow.fitFirst, 1);
  EXPECT_EQ(analysisWindow.fitSpan, 21);
  // The curve over all points, as a fresh plot draws it.
  EXPECT_GT(count(seen.pages[n - 2], kModelColour), 0);
}

TEST_F(CurveMatching, EndDuringAPickKeepsTheWindow) {
  crosshairQuiet = true;
  PagesSeen& seen = keys("W{RIGHT*2}P{RIGHT*5}P" "W{RIGHT}P{END}" "Q ");
  curveMatching();
  EXPECT_EQ(analysisWindow.fitFirst, 3);
  EXPECT_EQ(analysisWindow.fitLast, 8);
  // No half pick left behind, the old edges shown again.
  const size_t n = seen.pages.size();
  EXPECT_EQ(edgeColumns(seen.pages[n - 2]), (std::vector<int>{columnOf(3, seen.waits[0]), columnOf(8, seen.waits[0])}));
}

TEST_F(CurveMatching, OnAHangingAxisTheCurveIsRubbedOutAndRedrawnWhereItIs) {
  // A downward head axis hangs below the origin; the loop's own curve
  // drawing must land where the plot drew the curve, or the old one stays
  // and the new one is missing.
  for (const char* k : {"W{RIGHT*2}P{RIGHT*5}P" "Q ", "I Q "}) {
    SetUp();
    axisSettings.yDownward = true;
    crosshairQuiet = true;
    PagesSeen& seen = keys(k);
    curveMatching();
    const size_t n = seen.pages.size();
    ASSERT_GE(n, 2u) << k;
    const std::vector<uint8_t> shown = seen.pages[n - 2];
    // The new curve alone, against the axis as it hangs on the screen.
    axisSettings = seen.waits[n - 2];
    const float hang = float(axisSettings.yDivisions) * axisSettings.yDivLength;
    axisSettings.yDivLength = -axisSettings.yDivLength;
    keys("");
    PLOTXY(1.0f, 0.0f, kPlotStart);
    PLOTXY(axisGeometry.axisOriginX, axisGeometry.axisOriginY + hang, kOriginPenUp);
    setPenColour(9);
    const AnalysisWindow& w = analysisWindow;
    plotPolyline(&activeObs.fitTime(w.fitFirst), &activeObs.fitCalc(w.fitFirst), w.fitSpan, false);
    const std::vector<uint8_t>& alone = vpc::video().pixels();
    ASSERT_GT(count(alone, kModelColour), 50) << k;
    // Above the menu rows, which are written in the curve's colour.
    const std::size_t menuTop = std::size_t(21 * 14 * kWidth);
    int stray = 0, missing = 0;
    // The curve goes by exclusive or: where it crosses a symbol or an axis
    // the pixel mixes both colours, and a point where two of its segments
    // meet is drawn twice, so off again.
    for (std::size_t i = 0; i < menuTop; ++i) {
      stray += shown[i] == kModelColour && alone[i] != kModelColour;
      missing += shown[i] == 0 && alone[i] == kModelColour;
    }
    EXPECT_EQ(stray, 0) << k;
    EXPECT_LT(missing, count(alone, kModelColour) / 10) << k;
  }
}

TEST_F(CurveMatching, TheUsersAxesComeBackAfterSeveralReplots) {
  AxisSettings& a = axisSettings;
  a.xLog = false;
  a.yDownward = true;
  a.fixedScaling = true;
  a.xDivisions = 6;
  a.xDivLength = 1.5f;
  axisGeometry.xAxisLength = 9.0f;
  axisGeometry.yAxisLength = 5.0f;
  const AxisSettings user = a;
  PagesSeen& seen = keys("P P P Q ");
  curveMatching();
  EXPECT_EQ(axisSettings, user);
  EXPECT_EQ(axisGeometry.xAxisLength, 9.0f);
  EXPECT_EQ(axisGeometry.yAxisLength, 5.0f);
  // Every picture forced automatic log-log axes.
  for (const AxisSettings& w : seen.waits)
    if (w.fixedScaling) ADD_FAILURE() << "hand scaling inside the loop";
}

TEST_F(CurveMatching, InvertRedrawsTheCurveForTheNewParameters) {
  PagesSeen& seen = keys("I Q ");
  curveMatching();
  ASSERT_GE(seen.pages.size(), 3u);
  EXPECT_NE(modelParams.param(2), 0.002f);
  EXPECT_TRUE(statusFlags.modelCurrent);
  // What the menu shows after the inversion is the new curve and nothing
  // of the old one: the model pixels of the new curve alone on the axes.
  const std::vector<uint8_t> after = seen.pages[seen.pages.size() - 2];
  axisSettings = seen.waits[seen.waits.size() - 2];
  keys("");
  PLOTXY(1.0f, 0.0f, kPlotStart);
  PLOTXY(axisGeometry.axisOriginX, axisGeometry.axisOriginY, kOriginPenUp);
  setPenColour(9);
  plotPolyline(activeObs.fitTime.data(), activeObs.fitCalc.data(), activeObs.fitCount, false);
  const std::vector<uint8_t>& alone = vpc::video().pixels();
  ASSERT_GT(count(alone, kModelColour), 100);
  // Above the menu rows, which are written in the curve's colour.
  const std::size_t menuTop = std::size_t(21 * 14 * kWidth);
  // By exclusive or: crossing a symbol or an axis the curve mixes colours,
  // and the points where its segments meet are drawn twice, so off.
  int stray = 0, missing = 0;
  for (std::size_t i = 0; i < menuTop; ++i) {
    stray += after[i] == kModelColour && alone[i] != kModelColour;
    missing += after[i] == 0 && alone[i] == kModelColour;
  }
  EXPECT_EQ(stray, 0);
  EXPECT_LT(missing, count(alone, kModelColour) / 10);
}

TEST_F(CurveMatching, EditTakesTheNewParametersIntoThePicture) {
  // E, the key after the plot, a new storage coefficient, End.
  PagesSeen& seen = keys("E 0.0001\n{END}Q ");
  curveMatching();
  EXPECT_EQ(modelParams.param(1), 0.0001f);
  EXPECT_TRUE(statusFlags.modelCurrent);
  const float percent = fitError.percent;
  statusFlags.modelCurrent = false;
  computeForward();
  EXPECT_EQ(fitError.percent, percent);
  EXPECT_EQ(seen.texts[seen.texts.size() - 2][1].substr(20), "   STORAGE COEFF:" + realFieldText(0.0001f, 8));
}

TEST_F(CurveMatching, NewParametersOrFlagsOutdateTheResolution) {
  struct Case { const char* keys; bool current; };
  const Case cases[] = {{"P Q ", true}, {"E {END}Q ", false}, {"F {END}Q ", false}};
  for (const Case& c : cases) {
    SetUp();
    statusFlags.resolutionCurrent = true;
    keys(c.keys);
    curveMatching();
    EXPECT_EQ(statusFlags.resolutionCurrent, c.current) << c.keys;
  }
}

TEST(CrosshairBlink, OnWhileShownOffAfterwardsArmsClampedToTheScreen) {
  struct Watch : vpc::FrontEnd {
    void present() override { shown.push_back(vpc::video().pixels()); }
    void waitForInput() override {}
    std::vector<std::vector<uint8_t>> shown;
  };
  struct Case { float x, y; int lit; };
  const Case cases[] = {
      // 0.3 inch arms: 19 pixels each side across, 14 up and down; the
      // centre is flipped twice and stays dark.
      {3.0f, 3.0f, 2 * 19 + 2 * 14},
      // In the lower-left corner only the arms inside the screen.
      {0.0f, 0.0f, 19 + 14},
  };
  for (const Case& c : cases) {
    vpc::resetMachine();
    resetScreenState();
    resetPlotCallsState();
    resetInterpretState();
    screenDevice = ScreenDevice{62.16f, 46.9f, 639, 349, 16, 3};
    vpc::video().setMode(16);
    Watch w;
    vpc::setFrontEnd(&w);
    const uint64_t beeps = vpc::speaker::beepCount();
    blinkCrosshair(c.x, c.y);
    vpc::setFrontEnd(nullptr);
    ASSERT_EQ(w.shown.size(), 2u);
    EXPECT_EQ(std::count(w.shown[0].begin(), w.shown[0].end(), 7), c.lit) << c.x;
    EXPECT_EQ(std::count(w.shown[1].begin(), w.shown[1].end(), 7), 0) << c.x;
    EXPECT_EQ(std::count(vpc::video().pixels().begin(), vpc::video().pixels().end(), 0),
              640 * 350);
    EXPECT_EQ(vpc::speaker::beepCount() - beeps, 2u);  // two ticks
    crosshairQuiet = true;
    blinkCrosshair(c.x, c.y);
    EXPECT_EQ(vpc::speaker::beepCount() - beeps, 2u);  // silent
  }
  resetInterpretState();
}

}  // namespace
