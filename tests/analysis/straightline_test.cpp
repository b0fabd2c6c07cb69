#include <gtest/gtest.h>

#include <cmath>

#include "dataset/dataset.h"
#include "analysis/straightline.h"
#include "analysis/units.h"

namespace {

class StraightLine : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDatasetState();
    resetModelsState();
    // Le = 1, rw = 0.1 (Le/rw = 10, log10 = 1), Lw = 2, rc = 0.05, H0 = 1.
    wellInfo.screenTop = 1.0f;
    wellInfo.screenBase = 2.0f;
    wellInfo.waterTable = 0.0f;
    activeObs.intakeRadius = 0.1f;
    wellInfo.casingRadius = 0.05f;
    wellInfo.initialHead = 1.0f;
  }
  // A line point giving s = ln(H0/y2)/t2 = 0.1 per second.
  const float t2 = 10.0f;
  const float y2 = std::exp(-1.0f);
};

// Coefficients at x = 1, interpolated by hand from the printed tables.
constexpr double kA1 = 1.866 + 0.056 * 0.086 / 0.120;    // between 0.944 and 1.064
constexpr double kB1 = 0.268 + 0.006 * 0.023 / 0.174;    // between 0.994 and 1.168
constexpr double kC1 = 1.004 + 0.155 * 0.208 / 0.159;    // between 0.845 and 1.004
const double kP = 1.1 / std::log(20.0);                  // 1.1 / ln(Lw/rw)

// K = rc^2 ln(Re/rw) s / (2 Le) with rc = 0.05, s = 0.1, Le = 1.
double bouwerRiceK(double lnRe) { return 0.0025 * lnRe * 0.1 / 2.0; }

TEST_F(StraightLine, BouwerRicePartiallyPenetrating) {
  wellInfo.aquiferThickness = 3.0f;  // ln((D - Lw)/rw) = ln 10
  float K = 0, T = 0;
  bouwerRiceConductivity(K, T, 0.0f, t2, 1.0f, y2, 1.0f);
  const double lnRe = 1.0 / ((kA1 + kB1 * std::log(10.0)) / 10.0 + kP);
  EXPECT_NEAR(K, bouwerRiceK(lnRe), 1e-5 * K);
  EXPECT_NEAR(T, 3.0 * K, 1e-6 * T);
  EXPECT_EQ(modelParams.param(1), K);
  EXPECT_EQ(modelParams.param(2), T);
  EXPECT_TRUE(statusFlags.modelCurrent);
}

TEST_F(StraightLine, BouwerRiceClampsTheLogAtSix) {
  wellInfo.aquiferThickness = 1002.0f;  // ln(1000/0.1) = 9.2, cut to 6
  float K = 0, T = 0;
  bouwerRiceConductivity(K, T, 0.0f, t2, 1.0f, y2, 1.0f);
  const double lnRe = 1.0 / ((kA1 + kB1 * 6.0) / 10.0 + kP);
  EXPECT_NEAR(K, bouwerRiceK(lnRe), 1e-5 * K);
}

TEST_F(StraightLine, BouwerRicePenetrationBoundary) {
  // Lw = 2 exactly; D - Lw just below and just above 1.0e-06 in single
  // precision (4 and 10 units of the last place of 2).
  const double lnFull = 1.0 / (kC1 / 10.0 + kP);
  struct Case {
    float D;
    double K;
  } cases[] = {
      {2.0f, bouwerRiceK(lnFull)},
      {2.00000095f, bouwerRiceK(lnFull)},
      {2.0000024f,
       bouwerRiceK(1.0 / ((kA1 + kB1 * std::log(double(2.0000024f - 2.0f) / 0.1)) / 10.0 + kP))},
  };
  for (const auto& c : cases) {
    wellInfo.aquiferThickness = c.D;
    float K = 0, T = 0;
    bouwerRiceConductivity(K, T, 0.0f, t2, 1.0f, y2, 1.0f);
    EXPECT_NEAR(K, c.K, 1e-4 * c.K) << "D = " << c.D;
  }
}

TEST(Terpol, InsideAndBeyondTheTables) {
  struct Case {
    const CoefficientTable* t;
    float x;
    double y;
  } cases[] = {
      {&kBouwerRiceA, 0.568f, 1.741},                              // first point
      {&kBouwerRiceA, 3.237f, 9.664},                              // last point
      {&kBouwerRiceA, 1.0f, kA1},
      {&kBouwerRiceA, 0.5f, 1.741 + 0.068 * 0.008 / 0.066},        // below: first segment
      {&kBouwerRiceA, 3.5f, 9.664 + 0.263 * 0.037 / 0.030},        // above: last segment
      {&kBouwerRiceB, 0.5f, 0.25 - 0.084 * 0.001 / 0.116},
      {&kBouwerRiceB, 3.5f, 3.215 + 0.293 * 0.181 / 0.120},        // B ends at 3.207
      {&kBouwerRiceC, 0.5f, 0.703 - 0.07 * 0.143 / 0.153},
      {&kBouwerRiceC, 3.5f, 12.87 + 0.308 * 0.128 / 0.053},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(interpolateTable(c.t->x, c.t->y, c.t->n, c.x), c.y, 2e-5 * std::fabs(c.y))
        << "x = " << c.x;
  }
  EXPECT_EQ(kBouwerRiceA.n, 21);
  EXPECT_EQ(kBouwerRiceB.n, 18);
  EXPECT_EQ(kBouwerRiceC.n, 21);
}

TEST_F(StraightLine, Hvorslev) {
  // L = 0.5, rw = 0.0625 (Dw = 0.125), rc = 0.125 (d^2 = 0.0625), D = 10.
  wellInfo.screenTop = 1.5f;
  wellInfo.screenBase = 2.0f;
  activeObs.intakeRadius = 0.0625f;
  wellInfo.casingRadius = 0.125f;
  wellInfo.aquiferThickness = 10.0f;
  auto k = [](double shape) { return 0.0625 * shape * 0.1 / (8.0 * 0.5); };
  const double at4 = std::log(4.0 + std::sqrt(17.0));  // x = 4 still takes this form
  struct Case {
    float m;
    char kind;
    double K;
  } cases[] = {
      {1.0f, 'G', k(at4)},
      {0.5f, 'F', k(at4)},  // doubled to 4
      {2.0f, 'G', k(std::log(16.0))},
      {1.0f, 'F', k(std::log(16.0))},
      {1.001f, 'G', k(std::log(8.008))},
      {0.25f, 'G', k(std::log(1.0 + std::sqrt(2.0)))},
  };
  for (const auto& c : cases) {
    wellInfo.anisotropyRatio = c.m;
    float K = 0, T = 0;
    hvorslevConductivity(K, T, 0.0f, t2, 1.0f, y2, 1.0f, c.kind);
    EXPECT_NEAR(K, c.K, 1e-5 * c.K) << c.m << c.kind;
    EXPECT_NEAR(T, 10.0 * c.K, 1e-5 * T) << c.m << c.kind;
  }
}

TEST_F(StraightLine, HvorslevUnits) {
  // Geometry in centimetres, conductivity wanted in metres per day.
  wellInfo.screenTop = 150.0f;
  wellInfo.screenBase = 200.0f;
  activeObs.intakeRadius = 6.25f;
  wellInfo.casingRadius = 12.5f;
  wellInfo.aquiferThickness = 1000.0f;
  wellInfo.initialHead = 100.0f;
  unitSettings.wellDistanceUnit = 2;
  unitSettings.modelTimeUnit = 4;
  float K = 0, T = 0;
  hvorslevConductivity(K, T, 0.0f, t2, 1.0f, y2, 1.0f, 'G');
  const double perSecond = 0.0625 * std::log(4.0 + std::sqrt(17.0)) * 0.1 / 4.0;
  EXPECT_NEAR(K, perSecond / 1.1574e-05, 1e-4 * K);
  EXPECT_NEAR(T, K * 10.0, 1e-4 * T);
}

// K from the line itself: h = h0 exp(-0.1 t) gives s = 0.1 per second
// whether the line starts at H0 = 1 or at 0.8 H0 (a delayed start), and
// whichever end is picked. The observed H0 in ln(H0/y2)/t2 would give 0.1 +
// ln(1.25)/t2 for the second line: 22 % high at t2 = 10, 11 % at t2 = 20.
TEST_F(StraightLine, ConductivityComesFromThePickedLine) {
  wellInfo.aquiferThickness = 3.0f;
  const double lnRe = 1.0 / ((kA1 + kB1 * std::log(10.0)) / 10.0 + kP);
  const double hvorslevG = 0.01 * std::log(10.0) / 8.0;  // d^2 ln(2x) / 8L, x = m L/Dw = 5
  struct Case { float h0, t1, t2; };
  for (Case c : {Case{1.0f, 2.0f, 10.0f}, Case{1.0f, 5.0f, 20.0f}, Case{0.8f, 2.0f, 10.0f},
                 Case{0.8f, 5.0f, 20.0f}, Case{0.8f, 0.0f, 30.0f}}) {
    const float y1 = c.h0 * std::exp(-0.1f * c.t1), y2 = c.h0 * std::exp(-0.1f * c.t2);
    float K = 0, T = 0;
    bouwerRiceConductivity(K, T, c.t1, c.t2, y1, y2, c.h0);
    EXPECT_NEAR(K, bouwerRiceK(lnRe), 1e-5 * K) << c.h0 << " " << c.t2;
    EXPECT_NEAR(T, 3.0 * bouwerRiceK(lnRe), 1e-5 * T) << c.h0 << " " << c.t2;
    hvorslevConductivity(K, T, c.t1, c.t2, y1, y2, c.h0, 'G');
    EXPECT_NEAR(K, hvorslevG * 0.1, 1e-5 * K) << c.h0 << " " << c.t2;
  }
  // With t2 = 0 (times falling) the other end gives the rate.
  float K = 0, T = 0;
  bouwerRiceConductivity(K, T, 10.0f, 0.0f, 0.8f * std::exp(-1.0f), 0.8f, 0.8f);
  EXPECT_NEAR(K, bouwerRiceK(lnRe), 1e-5 * K);
  EXPECT_NEAR(conductivityPerDecayRate(2) * 0.1f, bouwerRiceK(lnRe), 1e-5 * K);
  EXPECT_EQ(conductivityPerDecayRate(1), 0.0f);
}

TEST_F(StraightLine, LineThroughTheInitialHeadGivesZero) {
  wellInfo.aquiferThickness = 3.0f;
  float K = -1, T = -1;
  bouwerRiceConductivity(K, T, 0.0f, t2, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(K, 0.0f);
  EXPECT_EQ(T, 0.0f);
  K = T = -1;
  hvorslevConductivity(K, T, 0.0f, t2, 1.0f, 1.0f, 1.0f, 'F');
  EXPECT_EQ(K, 0.0f);
  EXPECT_EQ(T, 0.0f);
}

TEST_F(StraightLine, BadGeometryFlowsOnWithoutFault) {
  wellInfo.screenTop = wellInfo.screenBase;  // screen length 0
  float K = 0, T = 0;
  bouwerRiceConductivity(K, T, 0.0f, t2, 1.0f, y2, 1.0f);
  EXPECT_FALSE(std::isfinite(K));
  EXPECT_TRUE(statusFlags.modelCurrent);
}

}  // namespace
