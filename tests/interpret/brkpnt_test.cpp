#include <gtest/gtest.h>

#include <cmath>

#include "dataset/dataset.h"
#include "interpret/brkpnt.h"
#include "platform/keyboard.h"

namespace {

using vpc::key::DOWN;
using vpc::key::END;
using vpc::key::LEFT;
using vpc::key::PGDN;
using vpc::key::PGUP;
using vpc::key::RIGHT;
using vpc::key::UP;

TEST(LinePick, TwoPointsGiveTheLineThroughBoth) {
  const float times[] = {5, 10, 20, 40};
  const float logs[] = {0.0f, std::log10(0.5f), std::log10(0.25f), -1.5f};
  FittedLine l = fitLine(times, logs, 2, 3);
  EXPECT_NEAR(l.slope, -std::log10(2.0f) / 10.0f, 1e-6f);
  EXPECT_NEAR(l.intercept, 0.0f, 1e-6f);
  EXPECT_NEAR(l.h0, 1.0f, 1e-5f);
  EXPECT_NEAR(l.logHead1, logs[1], 1e-6f);
  EXPECT_NEAR(l.logHead2, logs[2], 1e-6f);
  EXPECT_LT(l.fit, 1e-3f);
}

TEST(LinePick, TimeLagOfTheHvorslevModels) {
  // Through (0, log10 1.0) falling 0.01 per second: 0.37 H0 after about 43.2 s.
  EXPECT_NEAR(timeLag(0.0f, -0.01f, 1.0f), 43.18f, 0.01f);
  // The same line with H0 = 0.5 reaches 0.185 later.
  EXPECT_NEAR(timeLag(0.0f, -0.01f, 0.5f), std::log10(0.185f) / -0.01f, 1e-3f);
}

TEST(LinePick, HeadsOfTheLineOnlyOverThePickedRun) {
  resetDatasetState();
  activeObs.fitCount = 5;
  for (int i = 1; i <= 5; ++i) activeObs.fitTime(i) = float(10 * i);
  modelParams.lineFirst = 2;
  modelParams.lineLast = 4;
  modelParams.lineSlope = -0.01f;
  modelParams.lineIntercept = 0.3f;
  fillLineHeads();
  EXPECT_EQ(activeObs.fitCalc(1), -1.0E20f);
  EXPECT_NEAR(activeObs.fitCalc(2), std::pow(10.0f, 0.1f), 1e-5f);
  EXPECT_NEAR(activeObs.fitCalc(3), 1.0f, 1e-5f);
  EXPECT_NEAR(activeObs.fitCalc(4), std::pow(10.0f, -0.1f), 1e-5f);
  EXPECT_EQ(activeObs.fitCalc(5), -1.0E20f);
  resetDatasetState();
}

class SlopeKeys : public ::testing::Test {
 protected:
  // Times rising, heads falling: the normal slug test.
  const float times[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const float logs[10] = {0, -0.1f, -0.2f, -0.3f, -0.4f, -0.5f, -0.6f, -0.7f, -0.8f, -0.9f};
  using P = SlopePicker;
};

TEST_F(SlopeKeys, ArrowsNeedAnAttachedEndpoint) {
  P p(times, logs, 10, 1, 10);
  EXPECT_EQ(p.key(0, RIGHT, 1), P::Refused);
  EXPECT_EQ(p.key('a', 0x1E, 1), P::Refused);
  EXPECT_EQ(p.key(0, 0x1F, 1), P::ToggleQuiet);
  EXPECT_EQ(p.key(0, END, 1), P::Confirm);
  EXPECT_EQ(p.key(11, 0x25, 1), P::Abort);
}

TEST_F(SlopeKeys, DownAndRightBothMoveToTheNextObservation) {
  P p(times, logs, 10, 1, 10);
  EXPECT_EQ(p.key(0, PGUP, 1), P::Recompute);
  EXPECT_TRUE(p.leftAttached);
  EXPECT_EQ(p.cursor, 1);
  EXPECT_EQ(p.key(0, RIGHT, 1), P::Recompute);
  EXPECT_EQ(p.cursor, 2);
  EXPECT_EQ(p.key(0, DOWN, 1), P::Recompute);
  EXPECT_EQ(p.cursor, 3);
  p.follow();
  EXPECT_EQ(p.first, 3);
  EXPECT_EQ(p.last, 10);
  EXPECT_EQ(p.key(0, UP, 1), P::Recompute);
  EXPECT_EQ(p.key(0, LEFT, 1), P::Recompute);
  EXPECT_EQ(p.cursor, 1);
  EXPECT_EQ(p.key(0, LEFT, 1), P::Refused);
}

TEST_F(SlopeKeys, AMovingEndpointNeverPassesTheOther) {
  // Left endpoint: stops one short of the right one, bursts included.
  P p(times, logs, 10, 1, 6);
  p.key(0, PGUP, 1);
  EXPECT_EQ(p.key(0, RIGHT, 9), P::Recompute);
  EXPECT_EQ(p.cursor, 5);
  p.follow();
  EXPECT_EQ(p.key(0, RIGHT, 1), P::Refused);
  EXPECT_EQ(p.first, 5);

  // Right endpoint: stops one past the left one, and at the last point.
  EXPECT_EQ(p.key(0, PGDN, 1), P::Recompute);
  EXPECT_TRUE(p.rightAttached);
  EXPECT_FALSE(p.leftAttached);
  EXPECT_EQ(p.cursor, 6);
  EXPECT_EQ(p.key(0, LEFT, 1), P::Refused);
  EXPECT_EQ(p.key(0, RIGHT, 2), P::Recompute);
  EXPECT_EQ(p.cursor, 8);
  EXPECT_EQ(p.key(0, RIGHT, 5), P::Recompute);
  EXPECT_EQ(p.cursor, 10);
  EXPECT_EQ(p.key(0, RIGHT, 1), P::Refused);
  EXPECT_EQ(p.key(0, LEFT, 20), P::Recompute);
  EXPECT_EQ(p.cursor, 6);
  p.follow();
  EXPECT_EQ(p.first, 5);
  EXPECT_EQ(p.last, 6);
}

TEST_F(SlopeKeys, TimesStoredBackwards) {
  const float back[10] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  const float rising[10] = {-0.9f, -0.8f, -0.7f, -0.6f, -0.5f, -0.4f, -0.3f, -0.2f, -0.1f, 0};
  P p(back, rising, 10, 1, 10);
  p.key(0, PGUP, 1);
  // An earlier time and a larger head are both the next point here.
  EXPECT_EQ(p.key(0, LEFT, 1), P::Recompute);
  EXPECT_EQ(p.cursor, 2);
  EXPECT_EQ(p.key(0, DOWN, 1), P::Recompute);
  EXPECT_EQ(p.cursor, 1);
  EXPECT_EQ(p.key(0, RIGHT, 1), P::Refused);
  EXPECT_EQ(p.key(0, UP, 1), P::Recompute);
  EXPECT_EQ(p.cursor, 2);
}

}  // namespace
