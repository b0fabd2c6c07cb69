// Axis numbering, tick lengths, placement and the curve pen breaks.
#include "plate/axisdraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(AxisNumbers, JsigChoosesDecimalsBySize) {
  struct Case {
    float v;
    int decimals;
  } cases[] = {
      {0.0f, -1}, {3.0f, -1}, {-40.0f, -1}, {1.0e10f, -1}, {100.5f, 0},  {-250.25f, 0},
      {12.5f, 1}, {10.1f, 1}, {2.5f, 2},    {-1.5f, 2},    {0.5f, 3},    {0.001f, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(JSIG(c.v), c.decimals) << c.v;
}

TEST(AxisNumbers, MaknumWritesFixedPointAndCountsCharacters) {
  struct Case {
    float v;
    int decimals;
    const char* text;
  } cases[] = {
      {2.5f, 2, "2.50"},   {100.0f, -1, "100"},  {7.0f, 0, "7."},  {0.001f, 3, "0.001"},
      {-12.0f, -1, "-12"}, {1.5f, 12, "1.500000000"},  // at most 9 decimals
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MAKNUMText(c.v, c.decimals), c.text) << c.v;
    char buf[12];
    int n = c.decimals;
    MAKNUM(c.v, buf, 12, n);
    EXPECT_EQ(n, int(std::string(c.text).size()));
    EXPECT_EQ(std::string(buf, 12), (std::string(c.text) + "            ").substr(0, 12));
  }
  // A field too short keeps the front of the number.
  char small[3];
  int n = 2;
  MAKNUM(123.456f, small, 3, n);
  EXPECT_EQ(std::string(small, 3), "123");
  EXPECT_EQ(n, 3);
}

TEST(AxisNumbers, LinearAxisNumbersLoseTrailingZerosAndPoint) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {2.5f, "2.5"},   {100.0f, "100"}, {0.0f, "0"},      {20.0f, "20"},   {0.5f, "0.5"},
      {1.25f, "1.25"}, {-5.0f, "-5"},   {0.025f, "0.025"}, {12.5f, "12.5"}, {150.0f, "150"},
  };
  for (const Case& c : cases) EXPECT_EQ(linearAxisNumber(c.v), c.text) << c.v;
}

TEST(AxisNumbers, GeometricNumberingAndEveryOtherTick) {
  // Minor count 0 numbers 1, 2, 4, 8 from 1 in steps of 2.
  std::vector<float> got;
  for (int k = 0; k < 4; ++k) got.push_back(linearAxisValue(1.0f, 2.0f, 0, k));
  EXPECT_EQ(got, (std::vector<float>{1, 2, 4, 8}));
  EXPECT_FLOAT_EQ(linearAxisValue(1.0f, 2.0f, 5, 3), 7.0f);

  // More than nine geometric divisions: only the first, third, ... tick.
  EXPECT_TRUE(linearAxisNumbered(0, 10, 0));
  EXPECT_FALSE(linearAxisNumbered(0, 10, 1));
  EXPECT_TRUE(linearAxisNumbered(0, 10, 2));
  EXPECT_TRUE(linearAxisNumbered(0, 9, 1));
  EXPECT_TRUE(linearAxisNumbered(5, 10, 1));
}

TEST(AxisNumbers, PlainDecades) {
  EXPECT_EQ(decadeNumber(0), "1");
  EXPECT_EQ(decadeNumber(3), "1000");
  EXPECT_EQ(decadeNumber(-1), "0.1");
  EXPECT_EQ(decadeNumber(-3), "0.001");
}

TEST(AxisGeometry, TickLengthFromFrameAreaCapAndDivisions) {
  resetAxisDrawState();
  // 8 by 5 inches: 0.025 * sqrt(40).
  EXPECT_NEAR(gridTickLength(8, 5, 2, 1.25f), 0.1581f, 1e-4);
  axisTextExtent.textSizeCap = 0.15f;
  EXPECT_NEAR(gridTickLength(8, 5, 2, 1.25f), 0.1581f, 1e-4);  // cap not in force
  axisTextExtent.textSizeCapSet = true;
  EXPECT_FLOAT_EQ(gridTickLength(8, 5, 2, 1.25f), 0.15f);
  // A fifth of the shorter division wins.
  EXPECT_FLOAT_EQ(gridTickLength(8, 5, 0.5f, 1.25f), 0.1f);
  EXPECT_FLOAT_EQ(gridTickLength(8, 5, 2, -0.4f), 0.08f);
  resetAxisDrawState();
}

TEST(AxisGeometry, CentredTextStart) {
  float sx = 0, sy = 0;
  // Ten letters 0.2 high: half width 0.92.
  centredStart(5, 1, 0.2f, 10, 0, sx, sy);
  EXPECT_FLOAT_EQ(sx, 4.08f);
  EXPECT_FLOAT_EQ(sy, 0.9f);
  // Upwards: the string is centred vertically on y and sits right of x by
  // half a letter, its base line facing the axis.
  centredStart(5, 1, 0.2f, 10, 90, sx, sy);
  EXPECT_FLOAT_EQ(sx, 5.1f);
  EXPECT_NEAR(sy, 0.08f, 1e-6);
  centredStart(5, 1, 0.2f, 10, 45, sx, sy);
  const float a = 45.0f / 57.293f;
  EXPECT_NEAR(sx, 5 - 0.92f * std::cos(a) + 0.1f * std::sin(a), 1e-6);
  EXPECT_NEAR(sy, 1 - 0.92f * std::sin(a) - 0.1f * std::cos(a), 1e-6);
}

TEST(AxisGeometry, FindasCoefficients) {
  float offset = 0, scale = 0;
  FINDAS(offset, scale, 0.0f, 1.25f, 0.0f, -2, true);
  EXPECT_FLOAT_EQ(scale, 1.0f);
  EXPECT_FLOAT_EQ(offset, 2.5f);  // 10^-2 at the origin
  FINDAS(offset, scale, 10.0f, 2.0f, 5.0f, 5, false);
  EXPECT_FLOAT_EQ(scale, 0.4f);
  EXPECT_FLOAT_EQ(offset, -4.0f);  // 10 at the origin, 15 two inches on
}

TEST(CurveBreaks, TurningPointsEqualTimesAndSignChanges) {
  struct Case {
    std::vector<float> x, y;
    bool yLog;
    std::vector<int> breaks;  // points after which the pen is lifted
  } cases[] = {
      // Rising overall: the peak breaks, the trough after it does not.
      {{1, 2, 3, 2.5f, 4}, {1, 1, 1, 1, 1}, false, {3}},
      // Falling overall: the trough breaks.
      {{4, 3, 2, 2.5f, 1}, {1, 1, 1, 1, 1}, false, {3}},
      // Back where it began: either turn breaks.
      {{1, 3, 2, 0, 1}, {1, 1, 1, 1, 1}, false, {2, 4}},
      // Two equal times in a row.
      {{1, 2, 2, 3}, {1, 1, 1, 1}, false, {2}},
      // A change of sign matters only on a logarithmic axis.
      {{1, 2, 3, 4}, {1, 1, -1, -1}, true, {2}},
      {{1, 2, 3, 4}, {1, 1, -1, -1}, false, {}},
  };
  for (const Case& c : cases) {
    const int n = int(c.x.size());
    std::vector<int> got;
    for (int i = 1; i <= n; ++i)
      if (curveBreakAfter(c.x.data(), c.y.data(), n, i, c.yLog)) got.push_back(i);
    EXPECT_EQ(got, c.breaks);
  }
}

}  // namespace
