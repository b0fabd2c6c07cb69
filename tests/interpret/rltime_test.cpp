#include <gtest/gtest.h>

#include <cmath>

#include "interpret/rltime.h"
#include "plate/axes.h"
#include "platform/keyboard.h"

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
