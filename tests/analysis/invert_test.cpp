#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "dataset/dataset.h"
#include "analysis/invert.h"
#include "inversion/fit.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "console/field.h"
#include "reports/report.h"
#include "support/fresh_state.h"

namespace {

constexpr uint16_t kCtrlK = 0x250B;

class InvertTest : public FreshStateTest {
 protected:

  // Heads of the Cooper model at S, T for the built-in times, each scaled by
  // (1 + noise * z) with z standard normal from a fixed seed.
  static void synthesize(float S, float T, float noise) {
    modelParams.param(1) = S;
    modelParams.param(2) = T;
    analysisWindow.setAll(activeObs.fitCount);
    statusFlags.modelCurrent = false;
    computeForward();
    std::mt19937 gen(12345);
    for (int i = 1; i <= activeObs.fitCount; ++i) {
      // Box-Muller from the raw generator, the same on every platform.
      const double u1 = (gen() + 1.0) / 4294967297.0, u2 = gen() / 4294967296.0;
      const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
      activeObs.fitHead(i) = float(activeObs.fitCalc(i) * (1.0 + noise * z));
    }
    statusFlags.modelCurrent = false;
  }

  static void start(float S, float T) {
    modelParams.param(1) = S;
    modelParams.param(2) = T;
    analysisWindow.setAll(activeObs.fitCount);
    statusFlags.modelCurrent = false;
  }

  static std::string screen() { return vpc::screenText(); }
  static std::string row(int r) {
    std::istringstream in(screen());
    std::string line;
    for (int i = 0; i <= r && std::getline(in, line); ++i) {
    }
    return line;
  }
};

bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

// Noise-free reference heads: (S, T) -> (t, H/H0) at the built-in times.
std::map<std::pair<double, double>, std::vector<std::pair<double, double>>> referenceHeads() {
  std::ifstream in(std::string(VARNOK_SOURCE_DIR) + "/tests/inversion/data/cooper_heads.txt");
  std::map<std::pair<double, double>, std::vector<std::pair<double, double>>> m;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    double S, T, t, h;
    if (f >> S >> T >> t >> h) m[{S, T}].push_back({t, h});
  }
  return m;
}

// INVERT 30 with the settings of the INVERT command.
void invert30() {
  runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
}

TEST_F(InvertTest, RecoversTheReferenceParametersFromAFactorOf10Off) {
  const auto heads = referenceHeads();
  ASSERT_EQ(heads.size(), 10u);
  int cases = 0;
  for (const auto& [st, points] : heads) {
    const auto [S, T] = st;
    if (S == 5.153e-4) continue;  // the fit of the built-in data, below
    ASSERT_EQ(points.size(), 21u);
    for (auto [fS, fT] : {std::pair{10.0, 10.0}, {0.1, 0.1}, {10.0, 0.1}, {0.1, 10.0}}) {
      resetAll();
      for (int i = 1; i <= 21; ++i) {
        activeObs.fitTime(i) = float(points[std::size_t(i - 1)].first);
        activeObs.fitHead(i) = float(0.56 * points[std::size_t(i - 1)].second);
      }
      activeObs.fitCount = 21;
      start(float(S * fS), float(T * fT));
      invert30();
      const std::string where = std::to_string(S) + " " + std::to_string(T) + " from " +
                                std::to_string(fS) + " " + std::to_string(fT);
      EXPECT_NEAR(modelParams.param(2), T, 0.005 * T) << where;
      EXPECT_NEAR(modelParams.param(1), S, 0.05 * S) << where;
      EXPECT_TRUE(contains(screen(), " CONVERGENCE IN ")) << where << screen();
      ++cases;
    }
  }
  EXPECT_EQ(cases, 36);
}

TEST_F(InvertTest, BuiltInDataSetLandsOnTheIndependentFit) {
  // S = 5.153e-4, T = 5.521e-4 m2/s: an independent least-squares fit; its
  // misfit from the mpmath heads in tests/inversion/data is 2.2675 %.
  start(3.9e-5f, 0.002f);
  invert30();
  EXPECT_NEAR(modelParams.param(1), 5.153e-4, 0.02 * 5.153e-4);
  EXPECT_NEAR(modelParams.param(2), 5.521e-4, 0.005 * 5.521e-4);
  EXPECT_LE(fitError.percent, 2.2680f);
  EXPECT_GE(fitError.percent, 2.2660f);
  EXPECT_TRUE(contains(screen(), " CONVERGENCE IN ")) << screen();
}

// Half-width of the interval of parameter j, in log10.
double halfWidth(int j) {
  const ParameterIntervals& c = parameterIntervals;
  return std::log10(double(c.high[j - 1]) / double(c.low[j - 1])) / 2;
}

TEST_F(InvertTest, ConfidenceIntervalsAtTheFit) {
  // Built-in data set: the same intervals computed independently from
  // mpmath heads at the independent fit (tests/inversion/data).
  std::map<std::string, std::pair<double, double>> want;
  {
    std::ifstream in(std::string(VARNOK_SOURCE_DIR) + "/tests/inversion/data/builtin_intervals.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream f(line);
      std::string name;
      double lo, hi;
      if (f >> name >> lo >> hi) want[name] = {lo, hi};
    }
  }
  ASSERT_EQ(want.size(), 2u);
  start(3.9e-5f, 0.002f);
  invert30();
  const ParameterIntervals& c = parameterIntervals;
  ASSERT_EQ(c.np, 2);
  EXPECT_EQ(c.dof, 19);
  EXPECT_NEAR(c.t, 2.093, 1e-6);
  EXPECT_TRUE(c.free[0] && c.free[1]);
  EXPECT_NEAR(c.low[0], want["S"].first, 0.02 * want["S"].first);
  EXPECT_NEAR(c.high[0], want["S"].second, 0.02 * want["S"].second);
  EXPECT_NEAR(c.low[1], want["T"].first, 0.002 * want["T"].first);
  EXPECT_NEAR(c.high[1], want["T"].second, 0.002 * want["T"].second);

  // Noisy heads: the truth inside; twice the noise, about twice the width.
  const float S = 5e-5f, T = 1.5e-3f;
  double width[2];
  for (int k = 0; k < 2; ++k) {
    resetAll();
    synthesize(S, T, 0.01f * float(k + 1));
    start(3.9e-5f, 0.002f);
    invert30();
    ASSERT_EQ(c.np, 2);
    EXPECT_LE(c.low[0], S);
    EXPECT_GE(c.high[0], S);
    EXPECT_LE(c.low[1], T);
    EXPECT_GE(c.high[1], T);
    width[k] = halfWidth(2);
  }
  EXPECT_NEAR(width[1] / width[0], 2.0, 0.3);

  // A fixed storage coefficient has none; T then has a narrower one.
  resetAll();
  synthesize(S, T, 0.02f);
  start(S, 0.002f);
  modelParams.paramFixed(1) = true;
  invert30();
  EXPECT_FALSE(c.free[0]);
  EXPECT_TRUE(c.free[1]);
  EXPECT_LT(halfWidth(2), width[1]);
  EXPECT_EQ(c.dof, 20);
}

TEST_F(InvertTest, RecoversKnownParametersFromNoisyHeads) {
  const float S = 5e-5f, T = 1.5e-3f;
  synthesize(S, T, 0.01f);
  // The error of the true parameters: the best fit can only be as good.
  start(S, T);
  computeForward();
  const float trueRms = fitError.logRms;

  start(3.9e-5f, 0.002f);
  runInversion(10, 1.03f, 0.0f, false);
  EXPECT_LE(fitError.logRms, trueRms * 1.01f);
  EXPECT_TRUE(contains(screen(), "CONVERGENCE IN"));

  // Standard errors of log10 S and log10 T from the misfit and the normal
  // matrix at the fit: sigma^2 * diag((J'J)^-1), sigma^2 = sum r^2 / dof.
  const FitResult& r = lastFitResult();
  ASSERT_EQ(r.slots, 2);
  ASSERT_EQ(r.dof, 19);
  const double sdS = std::sqrt(r.cov(0, 0)), sdT = std::sqrt(r.cov(1, 1));
  EXPECT_NEAR(r.quantile * sdS, halfWidth(1), 1e-6);
  EXPECT_LE(std::fabs(std::log10(modelParams.param(1) / S)), 3 * sdS);
  EXPECT_LE(std::fabs(std::log10(modelParams.param(2) / T)), 3 * sdT);
  // T is the well-determined one: within a few percent.
  EXPECT_NEAR(modelParams.param(2), T, 0.05 * T);
  // Synthetic heads and error belong to the parameters found.
  EXPECT_TRUE(statusFlags.modelCurrent);
  const float found = fitError.logRms;
  statusFlags.modelCurrent = false;
  computeForward();
  EXPECT_EQ(fitError.logRms, found);
}

TEST_F(InvertTest, FixedParameterNeverMovesAndShowsInTheResolution) {
  synthesize(5e-5f, 1.5e-3f, 0.01f);
  start(3.9e-5f, 0.002f);
  modelParams.paramFixed(1) = true;
  runInversion(5, 1.03f, 0.0f, false);
  EXPECT_EQ(modelParams.param(1), 3.9e-5f);
  EXPECT_NE(modelParams.param(2), 0.002f);
  ASSERT_TRUE(statusFlags.resolutionCurrent);
  EXPECT_EQ(lastFitResult().res(0, 0), 0.0);
  EXPECT_EQ(lastFitResult().res(0, 1), 0.0);
  EXPECT_EQ(lastFitResult().res(1, 0), 0.0);
  EXPECT_GT(lastFitResult().res(1, 1), 0.9);

  clearScreen();
  openListing(5, activeObs.dataSetName);
  listResolution();
  closeListing();
  const std::string s = screen();
  EXPECT_TRUE(contains(s, "         PARAMETER RESOLUTION MATRIX:\n")) << s;
  EXPECT_TRUE(contains(s, "         \"*\" INDICATES FIXED PARAMETER\n")) << s;
  EXPECT_TRUE(contains(s, "         S *  0.00  0.00\n")) << s;
  EXPECT_TRUE(contains(s, "         T    0.00  ")) << s;
  EXPECT_TRUE(contains(s, "\n                S     T\n")) << s;
}

TEST_F(InvertTest, ResolutionNotAvailable) {
  clearScreen();
  openListing(5, activeObs.dataSetName);
  listResolution();
  closeListing();
  EXPECT_TRUE(contains(screen(), "         CURRENT RESOLUTION MATRIIX NOT AVAILABLE"));
}

TEST_F(InvertTest, TrialStepIsClampedToAFactorOf10To1Point5) {
  // A = I, g = (10, -10): the undamped step (10, -10) is cut to +-1.5; a
  // held slot gets none.
  const double A[4] = {1, 0, 0, 1}, g[2] = {10, -10};
  const bool none[2] = {false, false}, first[2] = {true, false};
  double d[2];
  dampedStep(A, g, 2, none, 0.0, d);
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], -1.5);
  dampedStep(A, g, 2, first, 0.0, d);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1], -1.5);

  // A whole step from far off moves each parameter by at most that factor.
  synthesize(5e-5f, 1.5e-3f, 0.0f);
  start(1e-8f, 1e-5f);
  runInversion(1, 1.0f, 0.0f, false);
  const double dS = std::log10(modelParams.param(1) / 1e-8), dT = std::log10(modelParams.param(2) / 1e-5);
  EXPECT_LE(std::fabs(dS), 1.5 + 1e-6);
  EXPECT_LE(std::fabs(dT), 1.5 + 1e-6);
  EXPECT_NEAR(std::max(std::fabs(dS), std::fabs(dT)), 1.5, 1e-6);
}

TEST_F(InvertTest, NoIterationMakesTheFitWorse) {
  // Every iteration keeps the best point met, the start among them: the
  // error never rises, and an iteration that finds nothing better leaves
  // the parameters exactly as they were.
  synthesize(5e-5f, 1.5e-3f, 0.01f);
  for (auto [S, T] : {std::pair{1.99f, 1e-5f}, {1e-8f, 1e-5f}, {5e-5f, 1.5e-3f}}) {
    start(S, T);
    FitProblem pr;
    fitProblemOfDataSet(pr);
    pr.maxIterations = 8;
    pr.convergedStep = 1.0f;
    double previous = 1e300;
    float before[2] = {S, T};
    int calls = 0;
    runFit(pr, [&](int, const FitResult& r) {
      ++calls;
      EXPECT_LE(r.error.rms(), previous) << S << " " << T;
      if (r.error.rms() == previous) {
        EXPECT_EQ(r.param[0], before[0]);
        EXPECT_EQ(r.param[1], before[1]);
      }
      previous = r.error.rms();
      before[0] = r.param[0];
      before[1] = r.param[1];
    });
    EXPECT_GE(calls, 1);
  }
}

TEST_F(InvertTest, NothingToAdjust) {
  struct Case {
    const char* what;
    bool fixS, fixT;
    int16_t points;
  } cases[] = {
      {"every parameter fixed", true, true, 21},
      {"no observation in the window", false, false, 0},
  };
  for (const auto& c : cases) {
    resetAll();
    modelParams.paramFixed(1) = c.fixS;
    modelParams.paramFixed(2) = c.fixT;
    activeObs.fitCount = c.points;
    start(3.9e-5f, 0.002f);
    runInversion(5, 1.03f, 1.0f, false);
    const std::string s = screen();
    EXPECT_TRUE(contains(s, "\n NO PARAMETER COULD BE ADJUSTED\n")) << c.what << "\n" << s;
    EXPECT_EQ(modelParams.param(1), 3.9e-5f) << c.what;
    EXPECT_EQ(modelParams.param(2), 0.002f) << c.what;
    EXPECT_TRUE(contains(s, " CONVERGENCE IN   1 ITERATIONS")) << c.what;
  }
  // Nothing is resolved.
  EXPECT_TRUE(statusFlags.resolutionCurrent);
  EXPECT_EQ(lastFitResult().res(0, 0), 0.0);
  EXPECT_EQ(lastFitResult().res(1, 1), 0.0);
}

TEST_F(InvertTest, NoIterations) {
  start(3.9e-5f, 0.002f);
  runInversion(0, 1.03f, 1.0f, false);
  const std::string s = screen();
  EXPECT_TRUE(contains(s, "\n   0 ITERATIONS EXHAUSTED\n")) << s;
  EXPECT_TRUE(statusFlags.modelCurrent);  // the current error was computed
  EXPECT_EQ(modelParams.param(1), 3.9e-5f);
  EXPECT_EQ(modelParams.param(2), 0.002f);
  // Rows 22 and 23 were cleared before the closing lines scrolled up.
  EXPECT_FALSE(contains(s, "DATA SET:"));
  EXPECT_FALSE(contains(s, "ctrl-K"));
  // The parameter display, before it scrolled away.
  resetAll();
  runInversion(0, 1.03f, 1.0f, false);
  EXPECT_EQ(workingRow, 1);
  EXPECT_EQ(workingCol, 70);
}

TEST_F(InvertTest, ParameterDisplay) {
  // Graphics-screen runs do not scroll: the layout stays where it was put.
  vpc::HeadlessFrontEnd fe(vpc::parseKeyScript("x"), "");
  vpc::setFrontEnd(&fe);
  synthesize(5e-5f, 1.5e-3f, 0.01f);
  start(3.9e-5f, 0.002f);
  int updates = 0;
  std::string errorLine;
  runInversion(1, 1.03f, 0.0f, true, [&](const float*) {
    ++updates;
    errorLine = row(22);
  });
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(errorLine.substr(0, 29), " DATA SET: DEFAULT, ERROR = :");
  EXPECT_EQ(row(1).substr(20, 17), "   STORAGE COEFF:");
  EXPECT_EQ(row(2).substr(20, 17), "  TRANSMISSIVITY:");
  EXPECT_EQ(row(2).substr(47), "square   m/sec");
  EXPECT_EQ(row(1).substr(37, 8), realFieldText(modelParams.param(1), 8));
  EXPECT_EQ(row(2).substr(37, 8), realFieldText(modelParams.param(2), 8));
  // One iteration of one allowed, not converged: rows 22 and 23 cleared,
  // no key wanted.
  EXPECT_EQ(row(22), "");
  EXPECT_FALSE(fe.exhausted());
}

TEST_F(InvertTest, SmallFirstImprovementConverges) {
  synthesize(5e-5f, 1.5e-3f, 0.01f);
  start(3.9e-5f, 0.002f);
  runInversion(10, 1.03f, 0.0f, false);
  const float S = modelParams.param(1), T = modelParams.param(2);
  // From the fitted point a further step gains less than a factor 1.03.
  clearScreen();
  runInversion(5, 1.03f, 0.0f, false);
  EXPECT_TRUE(contains(screen(), "\n CONVERGENCE IN   1 ITERATIONS\n")) << screen();
  EXPECT_NEAR(modelParams.param(1), S, 0.05 * S);
  EXPECT_NEAR(modelParams.param(2), T, 0.01 * T);

  // An error already below the target still gets one iteration.
  synthesize(5e-5f, 1.5e-3f, 0.005f);
  start(5e-5f, 1.5e-3f);
  computeForward();
  ASSERT_LT(fitError.percent, 1.0f);
  clearScreen();
  runInversion(5, 0.0f, 1.0f, false);
  EXPECT_TRUE(contains(screen(), "\n CONVERGENCE IN   1 ITERATIONS\n")) << screen();
  EXPECT_NE(modelParams.param(2), 1.5e-3f);
}

TEST_F(InvertTest, IterationLimit) {
  synthesize(5e-5f, 1.5e-3f, 0.01f);
  start(1e-8f, 1e-5f);
  runInversion(2, 1.03f, 0.0f, false);
  EXPECT_TRUE(contains(screen(), "\n   2 ITERATIONS EXHAUSTED\n")) << screen();
}

TEST_F(InvertTest, SizeLimit) {
  for (int i = 1; i <= 60; ++i) {
    activeObs.fitTime(i) = float(i);
    activeObs.fitHead(i) = 0.5f / float(i);
  }
  activeObs.fitCount = 60;
  modelParams.paramCount = 15;
  start(3.9e-5f, 0.002f);
  runInversion(1, 1.03f, 0.0f, false);
  const std::string s = screen();
  EXPECT_TRUE(contains(s, "\n NUMBER OF PARAMETERS TIMES NUMBER OF OBSERVATIONS\nMUST BE .LE. 890\n")) << s;
  EXPECT_EQ(modelParams.param(1), 3.9e-5f);
  EXPECT_EQ(modelParams.param(2), 0.002f);
  EXPECT_FALSE(statusFlags.resolutionCurrent);
}

TEST_F(InvertTest, CtrlKStopsTheRun) {
  synthesize(5e-5f, 1.5e-3f, 0.01f);
  start(3.9e-5f, 0.002f);
  vpc::keyboard().push(vpc::key::word(0x1E, 'a'));
  vpc::keyboard().push(kCtrlK);
  runInversion(5, 1.03f, 0.0f, false);
  // Seen at the first trial of the first step: nothing was changed.
  EXPECT_EQ(modelParams.param(1), 3.9e-5f);
  EXPECT_EQ(modelParams.param(2), 0.002f);
  EXPECT_TRUE(contains(screen(), "\n CONVERGENCE IN   1 ITERATIONS\n")) << screen();
  EXPECT_FALSE(vpc::keyboard().waiting());  // the other key went too
  EXPECT_TRUE(statusFlags.resolutionCurrent);
}

TEST_F(InvertTest, CtrlKOnTheGraphicsScreenKeepsTheLastStep) {
  vpc::HeadlessFrontEnd fe(vpc::parseKeyScript("x"), "");
  vpc::setFrontEnd(&fe);
  synthesize(5e-5f, 1.5e-3f, 0.01f);
  start(3.9e-5f, 0.002f);
  float S1 = 0, T1 = 0;
  std::vector<float> calc1;
  int updates = 0;
  // Ctrl-K typed while the curve of the first iteration is drawn.
  runInversion(5, 1.03f, 0.0f, true, [&](const float*) {
    ++updates;
    S1 = modelParams.param(1);
    T1 = modelParams.param(2);
    calc1.assign(activeObs.fitCalc.data(), activeObs.fitCalc.data() + activeObs.fitCount);
    vpc::keyboard().push(kCtrlK);
  });
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(modelParams.param(1), S1);
  EXPECT_EQ(modelParams.param(2), T1);
  // The heads the screen shows: those of the start of the interrupted step.
  EXPECT_EQ(std::vector<float>(activeObs.fitCalc.data(), activeObs.fitCalc.data() + activeObs.fitCount), calc1);
  EXPECT_EQ(row(23).substr(5), "PRESS ANY KEY TO CONTINUE");
  EXPECT_TRUE(fe.exhausted());  // the key was waited for
}

TEST_F(InvertTest, ErrorDisplay) {
  int col = 1;
  showFitError(Text<8>("WELL7"), 0, 22, col);
  EXPECT_EQ(col, 1 + 10 + 5 + 11);
  EXPECT_EQ(row(22), " DATA SET: WELL7, ERROR = :");
  struct Case {
    float percent;
    const char* shown;
  } cases[] = {
      {2.345f, " 2.3%"},      {0.04f, " 0.0%"},         {99999.0f, " 99999.0%"},
      {123456.0f, " 1.23E+05%"}, {12345.67f, " 12345.7%"},
  };
  for (const auto& c : cases) {
    putString(22, col, std::string(30, 'x'));
    fitError.percent = c.percent;
    showFitError(Text<8>("WELL7"), 3, 22, col);
    const std::string shown = c.shown;
    EXPECT_EQ(row(22).substr(std::size_t(col)), shown + std::string(20 - shown.size(), ' ') + "xxxxxxxxxx")
        << c.percent;
  }

  // The other misfits in their own measure, in the summary BATCH writes too.
  struct Other {
    Misfit misfit;
    float value;
    const char* summary;
  } others[] = {
      {Misfit::Heads, 0.0040598f, "DATA SET: WELL7, ERROR = : 0.00406 m RMS REPLACE"},
      {Misfit::Weighted, 1.234f, "DATA SET: WELL7, ERROR = : 1.23 CHI2/DF REPLACE"},
      {Misfit::Log, 2.345f, "DATA SET: WELL7, ERROR = : 2.3%     REPLACE"},
  };
  fitError.percent = 2.345f;
  for (const Other& o : others) {
    fitError.misfit = o.misfit;
    fitError.value = o.value;
    EXPECT_EQ(errorSummary(Text<8>("WELL7"), true), o.summary);
  }
}

}  // namespace
