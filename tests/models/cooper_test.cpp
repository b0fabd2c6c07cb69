#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/format.h"
#include "models/cooper.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "analysis/forward.h"
#include "analysis/units.h"

namespace {

class CooperTest : public ::testing::Test {
 protected:
  void SetUp() override { resetModelsState(); }
  void TearDown() override { resetModelsState(); }

  static double normalized(float alpha, float beta) {
    cooperSettings.alpha = alpha;
    return 8.0 * alpha / (M_PI * M_PI) * oldCooperHead(beta);
  }
};

struct RefPoint {
  double alpha, beta, value;
};

// "alpha beta H/H0" lines of a file under tests/models/data ("#" comments).
std::vector<RefPoint> readPoints(const std::string& name) {
  std::ifstream in(std::string(VARNOK_SOURCE_DIR) + "/tests/models/data/" + name);
  std::vector<RefPoint> v;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    RefPoint p;
    if (f >> p.alpha >> p.beta >> p.value) v.push_back(p);
  }
  return v;
}

// Every point of the reference grid, directly and through a table around
// it (the point in the middle of a piece), and the four early values.
TEST(CooperResponseTest, MatchesTheReferenceGridTo1e5) {
  std::vector<RefPoint> grid = readPoints("cooper_grid.txt");
  ASSERT_EQ(grid.size(), 84u);
  for (const RefPoint& p : readPoints("cooper_four.txt")) grid.push_back(p);
  ASSERT_EQ(grid.size(), 88u);
  for (const RefPoint& p : grid) {
    CooperResponse r(p.alpha);
    EXPECT_NEAR(r.head(p.beta), p.value, 1e-5) << p.alpha << " " << p.beta;
    HeadTable t;
    t.build(r, p.beta / 1.7, p.beta * 2.9);
    ASSERT_GE(t.n, 10);
    EXPECT_NEAR(t.head(p.beta), p.value, 1e-5) << "table " << p.alpha << " " << p.beta;
  }
}

// The direct response to 1e-7 everywhere on the grid and on both sides of
// each alpha where the rule changes its step.
TEST(CooperResponseTest, DirectResponseWithin1e7OfTheReferences) {
  std::vector<RefPoint> points = readPoints("cooper_grid.txt");
  for (const RefPoint& p : readPoints("cooper_steps.txt")) points.push_back(p);
  ASSERT_EQ(points.size(), 84u + 36u);
  for (const RefPoint& p : points) {
    CooperResponse r(p.alpha);
    EXPECT_NEAR(r.head(p.beta), p.value, 1e-7) << p.alpha << " " << p.beta;
  }
}

TEST(CooperResponseTest, StaysBetweenZeroAndOneAndFollowsItsEnds) {
  for (double alpha : {1e-14, 1e-10, 1e-5, 0.1, 2.0, 50.0}) {
    CooperResponse r(alpha);
    double prev = 1.0;
    for (double beta = 1e-9; beta < 1e7; beta *= 3) {
      const double h = r.head(beta);
      EXPECT_GE(h, 0.0) << alpha << " " << beta;
      EXPECT_LE(h, 1.0) << alpha << " " << beta;
      EXPECT_LE(h, prev + 1e-9) << alpha << " " << beta;  // recovery never turns back
      prev = h;
    }
    EXPECT_EQ(r.head(0.0), 1.0);
    EXPECT_EQ(r.head(-1.0), 1.0);
    EXPECT_EQ(r.head(INFINITY), 0.0);
    EXPECT_TRUE(std::isnan(r.head(NAN)));
  }
  EXPECT_TRUE(std::isnan(CooperResponse(NAN).head(1.0)));
  // beta / alpha beyond the doubles either way.
  EXPECT_EQ(CooperResponse(1e10).head(1e-320), 1.0);
  EXPECT_EQ(CooperResponse(1e-300).head(1e300), 0.0);
}

TEST(CooperResponseTest, TableEvaluatesDirectlyOutsideItsKnots) {
  CooperResponse r(1e-4);
  HeadTable t;
  t.build(r, 1.0, 10.0);
  // 20 knots a decade and one beyond each end.
  EXPECT_EQ(t.n, 23);
  EXPECT_NEAR(std::exp(t.lnBeta[0]), 1.0 / std::pow(10.0, 0.05), 1e-12);
  for (double beta : {1e-3, 0.5, 20.0, 1e3}) EXPECT_EQ(t.head(beta), r.head(beta)) << beta;
  EXPECT_NE(t.head(3.3), r.head(3.3));  // inside: the cubic piece
  // A range of more decades than the capacity holds: the rest is direct too.
  t.build(r, 1e-4, 1e4);
  EXPECT_EQ(t.n, kSplinePoints);
  EXPECT_EQ(t.head(5e3), r.head(5e3));
}

TEST(CooperResponseTest, SlopeIsTheDerivativeInLnBeta) {
  CooperResponse r(1e-6);
  for (double beta : {1e-3, 0.3, 5.0, 60.0}) {
    double slope;
    r.head(beta, slope);
    const double d = 1e-4;
    const double numeric = (r.head(beta * std::exp(d)) - r.head(beta * std::exp(-d))) / (2 * d);
    EXPECT_NEAR(slope, numeric, 1e-7) << beta;
  }
}

// The old algorithm, kept for reproducing its reports.
TEST_F(CooperTest, ReferenceValuesOfTheNormalizedResponse) {
  struct Case { float alpha, beta; double expected; };
  for (Case c : {Case{0.001f, 0.1f, 0.9175}, Case{0.001f, 1.0f, 0.5726},
                 Case{0.001f, 10.0f, 0.0482}, Case{1.0e-05f, 0.001f, 0.9998}}) {
    EXPECT_NEAR(normalized(c.alpha, c.beta), c.expected, 0.00005) << c.alpha << " " << c.beta;
    EXPECT_FLOAT_EQ(cooperSettings.betaInUse, c.beta);
  }
}

TEST_F(CooperTest, IntervalRatioOfOneOrMoreGivesZero) {
  for (float difact : {1.0f, 2.0f}) {
    cooperSettings.DIFACT = difact;
    EXPECT_EQ(normalized(0.001f, 1.0f), 0.0) << difact;
  }
}

TEST_F(CooperTest, TooSmallToleranceIsReplaced) {
  cooperSettings.convergenceTolerance = 1.0e-07f;
  normalized(0.001f, 1.0f);
  EXPECT_FLOAT_EQ(cooperSettings.convergenceTolerance, 1.0e-07f);
  cooperSettings.convergenceTolerance = 0.9e-07f;
  normalized(0.001f, 1.0f);
  EXPECT_FLOAT_EQ(cooperSettings.convergenceTolerance, 1.0e-04f);
}

TEST_F(CooperTest, NonFiniteArgumentsEndTheSum) {
  // These used to be able to loop for ever: a NaN part never meets the tolerance.
  for (float beta : {NAN, 0.0f, INFINITY}) {
    cooperSettings.alpha = 0.001f;
    float i = oldCooperHead(beta);
    if (beta == INFINITY) {
      EXPECT_EQ(i, 0.0f);
    } else {
      EXPECT_FALSE(std::isfinite(i)) << beta;
    }
  }
  cooperSettings.alpha = INFINITY;
  oldCooperHead(1.0f);
  cooperSettings.alpha = NAN;
  oldCooperHead(1.0f);
}

TEST_F(CooperTest, BesselFunctionsMatchTheLibrary) {
  for (float x : {0.0001f, 0.0002f, 0.05f, 0.5f, 1.0f, 2.0f, 2.999f, 3.0f, 3.001f, 5.0f, 12.0f, 80.0f}) {
    float j0, y0, j1, y1;
    besselJY0(j0, y0, x);
    besselJY1(j1, y1, x);
    auto tol = [](double v) { return 2e-7 + 1e-6 * std::fabs(v); };
    double rj0 = std::cyl_bessel_j(0.0, double(x)), ry0 = std::cyl_neumann(0.0, double(x));
    double rj1 = std::cyl_bessel_j(1.0, double(x)), ry1 = std::cyl_neumann(1.0, double(x));
    EXPECT_NEAR(j0, rj0, tol(rj0)) << x;
    EXPECT_NEAR(y0, ry0, tol(ry0) * 5) << x;
    EXPECT_NEAR(j1, rj1, tol(rj1)) << x;
    EXPECT_NEAR(y1, ry1, tol(ry1) * 5) << x;
  }
}

TEST_F(CooperTest, QuadratureIsExactForQuinticsAndCallsInOrder) {
  static std::vector<double> calls;
  calls.clear();
  auto quintic = [](double x) {
    calls.push_back(x);
    return 6 * x * x * x * x * x - x * x + 1;
  };
  double r = gaussLegendre6(0.0, 2.0, +quintic);
  EXPECT_NEAR(r, 64.0 - 8.0 / 3.0 + 2.0, 1e-12);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_LT(calls[0], 1.0);  // m - h x1 first, then m + h x1
  EXPECT_GT(calls[1], 1.0);
  EXPECT_NEAR(calls[0] + calls[1], 2.0, 1e-12);
  EXPECT_LT(calls[4], calls[2]);  // x3 lies outside x2
}

TEST_F(CooperTest, SplineFollowsDirectEvaluationOverRealisticTimes) {
  // Default data set: alpha 3.9e-5, beta per second 0.002 / 0.076^2, times 3..63 s.
  cooperSettings.alpha = 3.9e-05f;
  float b = 0.002f / (0.076f * 0.076f);
  float largest = buildResponseTable(b * 3.0f, b * 63.0f);
  const ResponseTable& t = responseTable;
  ASSERT_GE(t.n, 3);
  EXPECT_GT(largest, 0.001f);
  float f = std::pow(10.0f, 1.0f / 5.0f);
  EXPECT_NEAR(t.beta(1), b * 3.0f / f, 1e-5);
  EXPECT_GT(t.beta(t.n), b * 63.0f * f);
  EXPECT_LE(t.beta(t.n - 1), b * 63.0f * f);
  for (int k = 1; k <= t.n; ++k) EXPECT_FLOAT_EQ(splineCooperHead(t.beta(k)), t.value(k)) << k;
  for (int i = 0; i <= 60; ++i) {
    float beta = b * (3.0f + i);
    float direct = oldCooperHead(beta);
    EXPECT_NEAR(splineCooperHead(beta), direct, 0.02 * direct) << beta;
  }
}

TEST_F(CooperTest, SplineIsNaturalAndRefusesShortTables) {
  ResponseTable& t = responseTable;
  // y = x^2 on 0, 1, 2: natural end conditions pull the ends straight.
  t.n = 3;
  t.beta(1) = 0; t.beta(2) = 1; t.beta(3) = 2;
  t.value(1) = 0; t.value(2) = 1; t.value(3) = 4;
  float w1[100], w2[100];
  buildSpline(0.0f, 0, 0.0f, 0.0f, w1, w2);
  EXPECT_EQ(t.n, 3);
  EXPECT_NEAR(t.C(1), 0.0f, 1e-6);                 // second derivative 0 at the start
  EXPECT_NEAR(t.C(2) + 3 * t.D(2), 0.0f, 1e-6);    // and at the end
  EXPECT_NEAR(splineCooperHead(1.0f), 1.0f, 1e-6);
  EXPECT_NEAR(splineCooperHead(0.5f), 0.25f, 0.1f);

  t.n = 2;
  buildSpline(0.0f, 0, 0.0f, 0.0f, w1, w2);
  EXPECT_EQ(t.n, -2);
  t.n = 3;
  buildSpline(-1.0f, 0, 0.0f, 0.0f, w1, w2);
  EXPECT_EQ(t.n, -3);
  t.n = 3;
  buildSpline(0.0f, 2, 0.0f, 0.0f, w1, w2);
  EXPECT_EQ(t.n, -3);
}

TEST_F(CooperTest, SplineOutsideItsTableGivesTheNearestEnd) {
  cooperSettings.alpha = 0.001f;
  buildResponseTable(1.0f, 10.0f);
  const ResponseTable& t = responseTable;
  vpc::resetMachine();
  EXPECT_EQ(splineCooperHead(t.beta(1) / 2, splineRangeLine), t.value(1));
  EXPECT_EQ(splineCooperHead(t.beta(t.n) * 2, splineRangeLine), t.value(t.n));
  std::string screen = vpc::screenText();
  EXPECT_NE(screen.find(" SPLINU:" + fmtE(t.beta(1) / 2, 13, 4) + " NOT BETWEEN" +
                        fmtE(t.beta(1), 13, 4) + " AND" + fmtE(t.beta(t.n), 13, 4)),
            std::string::npos)
      << screen;
}

TEST_F(CooperTest, TableStopsAtItsCapacity) {
  cooperSettings.alpha = 0.001f;
  cooperSettings.NB = 19;
  buildResponseTable(1.0e-6f, 1.0e+6f);  // 12 decades: more than 100 points
  EXPECT_EQ(responseTable.n, 100);
}

}  // namespace
