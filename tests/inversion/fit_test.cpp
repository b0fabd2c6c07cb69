// The fit library on its own: explicit problems, no records.
#include "inversion/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "analysis/invert.h"
#include "models/cooper.h"
#include "analysis/forward.h"

namespace {

const std::vector<float> kBuiltInTimes = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 60, 63};
const std::vector<float> kBuiltInHeads = {0.457f, 0.392f, 0.345f, 0.308f, 0.28f, 0.252f, 0.224f,
                                          0.205f, 0.187f, 0.168f, 0.149f, 0.14f,  0.131f, 0.112f,
                                          0.108f, 0.093f, 0.089f, 0.082f, 0.075f, 0.071f, 0.065f};

// The Cooper model with rc = rs = 0.076 m, metres and seconds, from (S, T).
FitProblem cooperProblem(const std::vector<float>& t, const std::vector<float>& h, float h0, float S, float T) {
  FitProblem pr;
  pr.times = t;
  pr.heads = h;
  pr.first = 1;
  pr.last = int(t.size());
  pr.model.modelType = 1;
  pr.model.param[0] = S;
  pr.model.param[1] = T;
  pr.model.initialHead = h0;
  pr.model.casingRadius = pr.model.intakeRadius = 0.076f;
  pr.paramCount = 2;
  fitBounds(pr);
  return pr;
}

std::map<std::string, std::vector<double>> referenceFits() {
  std::ifstream in(std::string(VARNOK_SOURCE_DIR) + "/tests/inversion/data/reference_fits.txt");
  std::map<std::string, std::vector<double>> m;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    std::string name;
    double S, T, rms;
    if (f >> name >> S >> T >> rms) m[name] = {S, T, rms};
  }
  return m;
}

// Noise-free reference heads H/H0 at (S, T) for the built-in times.
std::vector<float> referenceRatios(double S, double T) {
  std::ifstream in(std::string(VARNOK_SOURCE_DIR) + "/tests/inversion/data/cooper_heads.txt");
  std::vector<float> r;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    double s, tr, t, h;
    if (f >> s >> tr >> t >> h && s == S && tr == T) r.push_back(float(h));
  }
  return r;
}

class FitTest : public ::testing::Test {
 protected:
  void SetUp() override { cooperSettings = CooperSettings{}; }
};

TEST_F(FitTest, EachMisfitLandsOnItsIndependentOptimum) {
  const auto ref = referenceFits();
  ASSERT_EQ(ref.size(), 2u);
  for (auto [misfit, name] : {std::pair{Misfit::Log, "LOG"}, {Misfit::Heads, "HEADS"}}) {
    FitProblem pr = cooperProblem(kBuiltInTimes, kBuiltInHeads, 0.56f, 3.9e-5f, 0.002f);
    pr.misfit = misfit;
    const FitResult r = runFit(pr);
    const std::vector<double>& want = ref.at(name);
    EXPECT_EQ(r.stop, FitStop::Converged) << name;
    EXPECT_NEAR(r.param[0], want[0], 0.01 * want[0]) << name;
    EXPECT_NEAR(r.param[1], want[1], 0.002 * want[1]) << name;
    EXPECT_NEAR(r.error.rms(), want[2], 1e-4 * want[2]) << name;
  }
  // HEADS in its own measure: the RMS of h - s in the curve length unit.
  FitProblem pr = cooperProblem(kBuiltInTimes, kBuiltInHeads, 0.56f, 3.9e-5f, 0.002f);
  pr.misfit = Misfit::Heads;
  const FitResult r = runFit(pr);
  EXPECT_NEAR(r.error.value, ref.at("HEADS")[2], 1e-3 * ref.at("HEADS")[2]);
}

TEST_F(FitTest, WeightedIntervalsScaleWithTheGivenNoise) {
  // The covariance is sigma^2 (J'J)^-1 with the sigma given: the same fit
  // with twice the noise has the same parameters and intervals twice as
  // wide in log10; chi-square per degree of freedom falls by four.
  FitResult r[2];
  for (int k = 0; k < 2; ++k) {
    FitProblem pr = cooperProblem(kBuiltInTimes, kBuiltInHeads, 0.56f, 3.9e-5f, 0.002f);
    pr.misfit = Misfit::Weighted;
    pr.readingNoise = 0.004f * float(k + 1);
    r[k] = runFit(pr);
    ASSERT_TRUE(r[k].hasInterval[0] && r[k].hasInterval[1]);
    EXPECT_NEAR(r[k].quantile, 1.96, 1e-3);  // the noise is known: normal, not Student
  }
  EXPECT_NEAR(r[1].param[0], r[0].param[0], 1e-3 * r[0].param[0]);
  EXPECT_NEAR(r[1].param[1], r[0].param[1], 1e-4 * r[0].param[1]);
  for (int j = 0; j < 2; ++j) {
    EXPECT_NEAR(r[1].cov(j, j) / r[0].cov(j, j), 4.0, 0.01);
    const double w0 = std::log10(r[0].intervalHigh[j] / r[0].intervalLow[j]);
    const double w1 = std::log10(r[1].intervalHigh[j] / r[1].intervalLow[j]);
    EXPECT_NEAR(w1 / w0, 2.0, 0.01);
  }
  EXPECT_NEAR(r[0].error.value / r[1].error.value, 4.0, 0.01);
  EXPECT_EQ(r[0].error.dof, 19);
  // The weighted optimum is the heads' one.
  const auto ref = referenceFits();
  EXPECT_NEAR(r[0].param[0], ref.at("HEADS")[0], 0.01 * ref.at("HEADS")[0]);
  // Correlation of log S and log T: symmetric, 1 on the diagonal, strong.
  EXPECT_NEAR(r[0].corr(0, 0), 1.0, 1e-12);
  EXPECT_EQ(r[0].corr(0, 1), r[0].corr(1, 0));
  EXPECT_LT(r[0].corr(0, 1), -0.5);
}

TEST_F(FitTest, RefusalsSayWhy) {
  struct Case {
    Misfit misfit;
    float noise;
    int params;
    const char* why;
  } cases[] = {
      {Misfit::Weighted, 0.0f, 2, "WEIGHTED MISFIT WITHOUT A READING NOISE: GIVE ONE IN EDIT MODEL"},
      {Misfit::Weighted, -0.01f, 2, "WEIGHTED MISFIT WITHOUT A READING NOISE: GIVE ONE IN EDIT MODEL"},
      {Misfit::Weighted, NAN, 2, "WEIGHTED MISFIT WITHOUT A READING NOISE: GIVE ONE IN EDIT MODEL"},
      {Misfit::Log, 0.0f, 9, "NUMBER OF PARAMETERS MUST BE .LE.6"},
      {Misfit::Heads, 0.0f, 2, ""},
  };
  for (const Case& c : cases) {
    FitProblem pr = cooperProblem(kBuiltInTimes, kBuiltInHeads, 0.56f, 3.9e-5f, 0.002f);
    pr.misfit = c.misfit;
    pr.readingNoise = c.noise;
    pr.paramCount = c.params;
    EXPECT_EQ(fitRefusal(pr), c.why);
    if (*c.why) {
      const FitResult r = runFit(pr);
      EXPECT_EQ(r.stop, FitStop::Refused);
      EXPECT_EQ(r.param[0], 3.9e-5f);  // the start, untouched
    }
  }
}

TEST_F(FitTest, AFreeInitialHeadUndoesASplashBiasedFirstReading) {
  // Noise-free heads at S = 1e-4, T = 5e-4 m2/s for H0 = 0.56 m, with the
  // initial head taken 8 % high from a splash.
  const std::vector<float> ratio = referenceRatios(1e-4, 5e-4);
  ASSERT_EQ(ratio.size(), 21u);
  std::vector<float> h;
  for (float q : ratio) h.push_back(0.56f * q);
  for (Misfit m : {Misfit::Log, Misfit::Heads}) {
    FitProblem pr = cooperProblem(kBuiltInTimes, h, 0.6048f, 3.9e-5f, 0.002f);
    pr.misfit = m;
    const FitResult fixed = runFit(pr);
    EXPECT_GT(std::fabs(fixed.param[1] / 5e-4 - 1.0), 0.02) << "a fixed H0 biases T";
    pr.initialHeadFixed = false;
    const FitResult free = runFit(pr);
    EXPECT_NEAR(free.param[1], 5e-4, 0.02 * 5e-4);
    EXPECT_NEAR(free.initialHead, 0.56f, 0.005f);
    EXPECT_TRUE(free.free[kInitialHeadSlot]);
    EXPECT_TRUE(free.hasInterval[kInitialHeadSlot]);
    EXPECT_LT(free.intervalLow[kInitialHeadSlot], free.initialHead);
    EXPECT_GT(free.intervalHigh[kInitialHeadSlot], free.initialHead);
    EXPECT_EQ(free.error.dof, 21 - 3);
  }
}

TEST_F(FitTest, ABoundIsKeptNotReplaced) {
  // The heads want S = 1e-4: with its upper bound at 2e-5 the fit ends on
  // that bound exactly, says so, and gives S no interval; T still gets one.
  const std::vector<float> ratio = referenceRatios(1e-4, 5e-4);
  std::vector<float> h;
  for (float q : ratio) h.push_back(0.56f * q);
  for (float startS : {3.9e-6f, 1.0f}) {  // a start beyond the bound begins on it
    FitProblem pr = cooperProblem(kBuiltInTimes, h, 0.56f, startS, 0.002f);
    pr.high[0] = 2e-5f;
    const FitResult r = runFit(pr);
    EXPECT_EQ(r.param[0], 2e-5f) << startS;
    EXPECT_TRUE(r.atBound[0]);
    EXPECT_FALSE(r.atLowerBound[0]);
    EXPECT_FALSE(r.hasInterval[0]);
    EXPECT_TRUE(r.hasInterval[1]);
    EXPECT_GT(r.intervalHigh[1], r.intervalLow[1]);
  }
  FitResult r;
  r.atBound[0] = r.atLowerBound[0] = true;
  r.atBound[1] = true;
  modelParams.modelType = 1;
  const std::vector<std::string> lines = boundMessages(r);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " STORAGE COEFF. AT ITS LOWER BOUND 1E-11: NOT DETERMINED BY THE DATA");
  EXPECT_EQ(lines[1], " TRANSMISSIVITY AT ITS UPPER BOUND 1E+10: NOT DETERMINED BY THE DATA");
  r = FitResult{};
  r.atBound[kInitialHeadSlot] = true;
  EXPECT_EQ(boundMessages(r).at(0), " INITIAL HEAD AT ITS UPPER BOUND 1E+10: NOT DETERMINED BY THE DATA");
  modelParams = ModelParameters{};
}

// Heads the model made at its own parameters, fitted from there: every
// residual 0, the noise estimated from them 0. Each parameter is then
// determined to the point, never reported as not determined by the data.
TEST_F(FitTest, AnExactFitIsDetermined) {
  FitProblem pr = cooperProblem(kBuiltInTimes, kBuiltInHeads, 0.56f, 3.9e-5f, 0.002f);
  std::vector<float> own;
  evaluateCurve(pr, pr.model.param, pr.model.initialHead, own);
  pr.heads = own;
  const FitResult r = runFit(pr);
  ASSERT_EQ(r.error.sumSquares, 0.0);
  for (int j = 0; j < 2; ++j) {
    ASSERT_TRUE(r.hasInterval[j]) << j;
    EXPECT_EQ(r.intervalLow[j], r.param[j]) << j;
    EXPECT_EQ(r.intervalHigh[j], r.param[j]) << j;
  }
  modelParams.modelType = 1;
  EXPECT_TRUE(boundMessages(r).empty());
  modelParams = ModelParameters{};
}

TEST_F(FitTest, AbortKeepsTheStartAndIterationsAreReported) {
  FitProblem pr = cooperProblem(kBuiltInTimes, kBuiltInHeads, 0.56f, 3.9e-5f, 0.002f);
  int polls = 0;
  pr.abortRequested = [&] { return ++polls > 3; };
  std::vector<int> seen;
  const FitResult r = runFit(pr, [&](int k, const FitResult&) { seen.push_back(k); });
  EXPECT_EQ(r.stop, FitStop::Aborted);
  EXPECT_TRUE(seen.empty());  // stopped inside the first iteration
  EXPECT_TRUE(r.resolved);
  EXPECT_EQ(r.iterations, 1);
  // The best of the trials before the stop, or the start.
  EXPECT_LE(r.error.rms(), 0.2);
  pr.abortRequested = {};
  pr.maxIterations = 3;
  pr.convergedStep = 1.0f;
  seen.clear();
  const FitResult three = runFit(pr, [&](int k, const FitResult&) { seen.push_back(k); });
  EXPECT_EQ(three.stop, FitStop::Exhausted);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

}  // namespace

namespace {

// Model 5 with the skin conductivity free but no skin radius: nothing the
// heads show depends on it. The fit keeps it free without an interval,
// never one of "0 TO Inf", and INVERT's closing lines name it.
TEST_F(FitTest, AParameterTheHeadsDoNotFeelHasNoInterval) {
  FitProblem pr = cooperProblem(kBuiltInTimes, kBuiltInHeads, 0.56f, 3.9e-5f, 0.002f);
  pr.model.modelType = kKgsModel;
  pr.model.aquiferThickness = 122.0f;
  pr.model.screenTop = 24.0f;
  pr.model.screenBase = 122.0f;
  const float start[kMaxParams] = {1.6e-5f, 3.2e-7f, 1.0f, 0.0f, 1.0e-4f, 0.0f};
  for (int j = 0; j < kMaxParams; ++j) pr.model.param[j] = start[j];
  pr.paramCount = 6;
  pr.fixed[2] = pr.fixed[3] = pr.fixed[5] = true;
  fitBounds(pr);
  const FitResult r = runFit(pr);
  ASSERT_TRUE(r.free[4]);
  EXPECT_FALSE(r.atBound[4]);
  EXPECT_FALSE(r.hasInterval[4]);
  for (int j = 0; j < kFitSlots; ++j) {
    if (!r.hasInterval[j]) continue;
    EXPECT_GT(r.intervalLow[j], 0.0f) << j;
    EXPECT_TRUE(std::isfinite(r.intervalHigh[j])) << j;
  }
  modelParams.modelType = kKgsModel;
  bool named = false;
  for (const std::string& l : boundMessages(r)) named = named || l == " SKIN CONDUCTIVITY NOT DETERMINED BY THE DATA: NO INTERVAL";
  EXPECT_TRUE(named);
}

}  // namespace
