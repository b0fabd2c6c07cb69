#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_fixture.h"
#include "dataset/dataset.h"
#include "analysis/forward.h"
#include "analysis/invert.h"
#include "analysis/units.h"
#include "platform/keyboard.h"
#include "inversion/fit.h"
#include "reports/report.h"

namespace fs = std::filesystem;

namespace {

class ReportTest : public ConsoleTest {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("varnok_report_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    setenv("VARNOK_DRIVE_C", dir_.c_str(), 1);
    ConsoleTest::SetUp();
    resetDatasetState();
    resetModelsState();
    resetReportsState();
  }
  void TearDown() override {
    resetReportsState();
    resetDatasetState();
    resetModelsState();
    ConsoleTest::TearDown();
    unsetenv("VARNOK_DRIVE_C");
    fs::remove_all(dir_);
  }

  // Run a printer report and give back its lines (without line ends).
  template <class F>
  std::vector<std::string> printed(F body) {
    printerName = "REPORT.PRN";
    EXPECT_TRUE(openPrinter());
    openListing(4, activeObs.dataSetName);
    body();
    closeListing();
    closePrinter();
    std::ifstream in(dir_ / "REPORT.PRN", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string all = ss.str();
    std::vector<std::string> lines;
    std::size_t p = 0, q;
    while ((q = all.find("\r\n", p)) != std::string::npos) {
      lines.push_back(all.substr(p, q - p));
      p = q + 2;
    }
    if (p < all.size()) lines.push_back(all.substr(p));  // the closing form feed
    EXPECT_TRUE(all.empty() || all.back() == '\f');
    return lines;
  }

  // Column col (1-based, as the listings place text) of a line whose
  // leading blank has been cut.
  static std::string at(const std::string& s, int col, int n) {
    return col - 1 < int(s.size()) ? s.substr(std::size_t(col - 1), std::size_t(n)) : "";
  }

  fs::path dir_;
};

TEST_F(ReportTest, ShortPrinterReportIsPaddedAndEndsWithFormFeed) {
  auto lines = printed([] {
    for (int i = 0; i < 10; ++i) listingLine("X", 1);
  });
  ASSERT_EQ(lines.size(), 1u + 3 + 10 + 37 + 3 + 1);  // 12 counted: 48 - 12 + 1 padding
  EXPECT_EQ(lines[0], "        --------------------     DEFAULT      -------------------- PAGE 1");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lines[std::size_t(i)], "");
  EXPECT_EQ(lines[4], " X");
  EXPECT_EQ(lines[13], " X");
  for (std::size_t i = 14; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_EQ(lines.back(), "\f");
}

TEST_F(ReportTest, LaterPrinterPagesStartWithFormFeedAndTheirNumber) {
  auto lines = printed([] {
    for (int i = 0; i < 49; ++i) listingLine("Y", 1);
  });
  ASSERT_GT(lines.size(), 56u);
  EXPECT_EQ(lines[52], "\f        --------------------     DEFAULT      -------------------- PAGE 2");
  EXPECT_EQ(lines[56], " Y");
  EXPECT_EQ(lines.back(), "\f");
}

TEST_F(ReportTest, ReportWithoutLinesHasNoPageHeader) {
  auto lines = printed([] {});
  EXPECT_EQ(lines, (std::vector<std::string>{"", "", "", "\f"}));
}

TEST_F(ReportTest, ScreenPausesBeforeThe23rdLine) {
  vpc::keyboard().push(vpc::key::word(vpc::key::ENTER, 13));
  openListing(5, activeObs.dataSetName);
  for (int i = 0; i < 22; ++i) listingLine("LINE", 4);
  EXPECT_EQ(vpc::keyboard().size(), 1u);  // no pause on the first page
  listingLine("LINE 23", 7);
  EXPECT_EQ(vpc::keyboard().size(), 0u);  // the pause took the key
  for (int i = 0; i < 21; ++i) listingLine("LINE", 4);
  // The next page pauses again: with no key left the (script-less) run ends.
  EXPECT_THROW(listingLine("LINE 45", 7), vpc::ProgramExit);
  closeListing();
}

TEST_F(ReportTest, HeaderListingColumns) {
  wellInfo.client = "ACME";
  unitSettings.wellDistanceUnit = 3;  // " ft" shown as "ft "
  auto all = printed([] { listHeader(); });
  // After the page header: three empty lines, the name, an empty line, the rest.
  std::vector<std::string> b;
  for (std::size_t i = 4; i < 4 + 3 + 10 && i < all.size(); ++i) b.push_back(all[i].substr(1));
  ASSERT_EQ(b.size(), 13u);
  EXPECT_EQ(b[3].size(), 78u);
  EXPECT_EQ(at(b[3], 25, 18), "DATA SET: DEFAULT ");
  EXPECT_EQ(at(b[5], 11, 12), "CLIENT: ACME");
  EXPECT_EQ(at(b[5], 59, 15), "DATE: 13-MAR-63");
  EXPECT_EQ(at(b[6], 9, 25), "LOCATION: Dawsonville, GA");
  EXPECT_EQ(at(b[6], 55, 15), "WELL NO.: R75-A");
  EXPECT_EQ(at(b[7], 11, 13), "COUNTY: Macon");
  EXPECT_EQ(at(b[7], 53, 11), "WELL DEPTH:");
  EXPECT_EQ(at(b[7], 65, 11), " 122.00 ft ");
  EXPECT_EQ(at(b[8], 10, 8), "PROJECT:");
  EXPECT_EQ(at(b[8], 52, 24), "WATER TABLE:   0.000 ft ");
  EXPECT_EQ(at(b[9], 54, 22), "THICKNESS:  122.00 ft ");
  EXPECT_EQ(at(b[10], 4, 26), "INTAKE RADIUS:   0.076 ft ");
  EXPECT_EQ(at(b[10], 50, 26), "CASING RADIUS:   0.076 ft ");
  EXPECT_EQ(at(b[11], 7, 23), "SCREEN TOP:  24.000 ft ");
  EXPECT_EQ(at(b[11], 52, 24), "SCREEN BASE:  122.00 ft ");
  EXPECT_EQ(at(b[12], 5, 25), "INITIAL HEAD:   0.560 ft ");
  EXPECT_EQ(at(b[12], 51, 21), "TRANS. RATIO:  1.0000");
  EXPECT_EQ(all[4 + 13], "");  // no fitting error: the model is not current
}

TEST_F(ReportTest, FittingErrorOnlyForACurrentCooperModel) {
  fitError.percent = 12.3456f;
  statusFlags.modelCurrent = true;
  auto all = printed([] { listHeader(); });
  ASSERT_GT(all.size(), 18u);
  EXPECT_EQ(all[17], " ");
  EXPECT_EQ(all[18].substr(1), std::string(24, ' ') + "FITTING ERROR:     12.346 PERCENT" + std::string(21, ' '));
  modelParams.modelType = 2;
  all = printed([] { listHeader(); });
  EXPECT_EQ(all[17], "");
}

TEST_F(ReportTest, ModelListingColumns) {
  modelParams.paramFixed(2) = true;
  unitSettings.modelTimeUnit = 3;  // " hr" shown as "hr "
  auto all = printed([] { listModel(); });
  std::vector<std::string> b;
  for (std::size_t i = 4; i < 12; ++i) b.push_back(all[i].substr(1));
  EXPECT_EQ(b[0], "");
  EXPECT_EQ(at(b[1], 32, 17), "MODEL PARAMETERS:");
  EXPECT_EQ(at(b[3], 10, 15), "STORAGE COEFF.:");
  EXPECT_EQ(at(b[3], 28, 10), "3.90E-5   ");
  EXPECT_EQ(at(b[3], 70, 5), "FREE ");
  EXPECT_EQ(at(b[5], 8, 15), "TRANSMISSIVITY:");
  EXPECT_EQ(at(b[5], 28, 24), "0.00200    square  m/hr ");
  EXPECT_EQ(at(b[5], 70, 5), "FIXED");
  EXPECT_EQ(b[5].size(), 78u);
  EXPECT_EQ(b[7], "    MODEL TYPE: CONFINED AQUIFER  (Cooper et al.)" + std::string(22, ' '));
}

TEST_F(ReportTest, StraightLineModelListing) {
  modelParams.modelType = 3;
  modelParams.param(1) = 2.5f;
  for (float t : {0.0f, -1.0f, 1234.5f}) {
    modelParams.param(2) = t;
    auto all = printed([] { listModel(); });
    std::string tr = all[7].substr(1), k = all[9].substr(1);
    EXPECT_EQ(at(tr, 8, 15), "TRANSMISSIVITY:");
    if (t > 0) {
      EXPECT_EQ(at(tr, 27, 24), "1234       square  m/sec") << t;
    } else {
      EXPECT_EQ(at(tr, 27, 8), "UNKNOWN ") << t;
    }
    EXPECT_EQ(at(k, 10, 13), "CONDUCTIVITY:");
    EXPECT_EQ(at(k, 27, 18), "2.50         m/sec");
    EXPECT_EQ(all[11].substr(1, 70), "    MODEL TYPE: WELL POINT-FILTER IN UNIFORM SOIL (Hvorslev)" + std::string(10, ' '));
  }
}

TEST_F(ReportTest, TableNumberTexts) {
  struct Case { float value; const char* text; int n; };
  for (Case c : {Case{0.0f, "     0.0", 8}, Case{150.25f, "   150.2", 8},
                 Case{0.0005f, "   5.000E-04", 12}, Case{2000000.0f, "   2.000E+06", 12},
                 Case{2.5f, "     2.50", 9}, Case{2.999f, "     2.99", 9},
                 Case{0.25f, "     0.250", 10}, Case{0.025f, "     0.0250", 11},
                 Case{0.0025f, "     0.00250", 12}, Case{0.001f, "     0.00100", 12},
                 Case{100.0f, "   100.0", 8}, Case{-150.25f, "  -150.2", 8},
                 Case{-15.5f, "   -15.50", 9}, Case{-0.0005f, "  -5.000E-04", 12},
                 Case{999999.9f, "999999.8", 8}, Case{NAN, "         NaN", 12}}) {
    Text<15> out;
    int16_t n = 0;
    formatReportNumber(out, c.value, n);
    EXPECT_EQ(n, c.n) << c.value;
    EXPECT_EQ(out.str().substr(0, std::size_t(n)), c.text) << c.value;
  }
}

TEST_F(ReportTest, DataListingWithAndWithoutModel) {
  auto all = printed([] { dataListing(); });
  // Empty line, two header lines, empty line, 21 points, empty line.
  std::string h1 = all[5].substr(1), h2 = all[6].substr(1), p1 = all[8].substr(1);
  EXPECT_EQ(at(h1, 8, 3), "No.");
  EXPECT_EQ(at(h1, 15, 10), "   TIME   ");
  EXPECT_EQ(at(h1, 29, 20), "   Head, H (m)      ");
  EXPECT_EQ(h1.find("DIFFERENCE"), std::string::npos);
  EXPECT_EQ(at(h2, 15, 10), "   (secs) ");
  EXPECT_EQ(at(h2, 34, 4), "DATA");
  EXPECT_EQ(h2.find("SYNTHETIC"), std::string::npos);
  EXPECT_EQ(p1.size(), 75u);
  EXPECT_EQ(at(p1, 8, 3), "  1");
  EXPECT_EQ(at(p1, 13, 9), "     3.00");
  EXPECT_EQ(at(p1, 29, 10), "     0.457");
  EXPECT_EQ(at(p1, 43, 20), std::string(20, ' '));
  EXPECT_EQ(all[28].substr(1, 3), std::string(3, ' '));
  EXPECT_EQ(at(all[28].substr(1), 8, 3), " 21");
  EXPECT_EQ(all[29], " ");

  // Model current, window over points 2..3 only; normalised heads.
  wellInfo.initialHead = 1.0f;
  statusFlags.modelCurrent = true;
  analysisWindow.fitFirst = 2;
  analysisWindow.fitLast = 3;
  activeObs.fitCalc(2) = 0.196f;  // observed 0.392: 50 percent
  activeObs.fitCalc(3) = 0.345f;
  all = printed([] { dataListing(); });
  h1 = all[5].substr(1);
  h2 = all[6].substr(1);
  EXPECT_EQ(at(h1, 34, 20), "        H/H0        ");
  EXPECT_EQ(at(h1, 60, 10), "DIFFERENCE");
  EXPECT_EQ(at(h2, 45, 9), "SYNTHETIC");
  EXPECT_EQ(at(h2, 60, 10), " (percent)");
  EXPECT_EQ(at(all[8].substr(1), 43, 20), std::string(20, ' '));  // outside the window
  std::string p2 = all[9].substr(1);
  EXPECT_EQ(at(p2, 43, 10), "     0.196");
  EXPECT_EQ(at(p2, 58, 9), "    50.00");
  EXPECT_EQ(at(all[10].substr(1), 58, 8), "     0.0");
}

TEST_F(ReportTest, LongDataListingRepeatsItsHeaderOnEveryPage) {
  for (int i = 1; i <= 60; ++i) {
    obsTable.obsTime(i) = float(i);
    obsTable.obsHead(i) = 1.0f / float(i);
  }
  obsTable.obsCount = 60;
  rebuildActive();
  auto all = printed([] { dataListing(); });
  // Page 1: 4 header lines + 44 points; page 2 starts with the header again.
  EXPECT_EQ(at(all[4 + 48 - 1].substr(1), 8, 3), " 44");
  EXPECT_EQ(all[48 + 4].substr(0, 1), "\f");
  EXPECT_EQ(all[48 + 4 + 4], " ");
  EXPECT_EQ(at(all[48 + 4 + 5].substr(1), 8, 3), "No.");
  EXPECT_EQ(at(all[48 + 4 + 8].substr(1), 8, 3), " 45");
}

TEST_F(ReportTest, NonFiniteValuesAreListedWithoutFault) {
  modelParams.param(1) = NAN;
  modelParams.param(2) = INFINITY;
  wellInfo.casingRadius = -INFINITY;
  wellInfo.wellDepth = 1.0e+9f;  // too wide for its field
  statusFlags.modelCurrent = true;
  analysisWindow.setAll(activeObs.fitCount);
  activeObs.fitHead(1) = 0.0f;  // difference 100 * s / 0
  activeObs.fitCalc(1) = 0.1f;
  auto all = printed([] {
    listHeader();
    listModel();
    dataListing();
  });
  std::string text;
  for (auto& l : all) text += l + "\n";
  EXPECT_NE(text.find("WELL DEPTH: ******* m  "), std::string::npos) << text;
  EXPECT_NE(text.find("CASING RADIUS:    -Inf m  "), std::string::npos) << text;
  EXPECT_NE(text.find("STORAGE COEFF.:" + std::string(3, ' ') + "NaN"), std::string::npos) << text;
  EXPECT_NE(text.find("         -Inf"), std::string::npos) << text;  // the difference column
}

}  // namespace

namespace {

TEST(StudentT, QuantilesOfPublishedTables) {
  // t(0.975) from standard tables; beyond 30 the interpolation in 1/dof.
  struct Case { int dof; double t, tol; };
  for (Case c : {Case{1, 12.706, 5e-4}, Case{2, 4.303, 5e-4}, Case{19, 2.093, 5e-4}, Case{30, 2.042, 5e-4},
                 Case{35, 2.0301, 1e-3}, Case{50, 2.0086, 1e-3}, Case{58, 2.0017, 1e-3}, Case{1000, 1.9623, 1e-3}}) {
    EXPECT_NEAR(studentT975(c.dof), c.t, c.tol) << c.dof;
  }
  EXPECT_TRUE(std::isnan(studentT975(0)));
}

TEST_F(ReportTest, ConfidenceIntervalsOnlyForTheFitTheyBelongTo) {
  modelParams.param(1) = 5.15e-4f;
  modelParams.param(2) = 5.52e-4f;
  ParameterIntervals& c = parameterIntervals;
  c.np = 2;
  c.dof = 19;
  c.t = 2.093f;
  c.at[0] = modelParams.param(1);
  c.at[1] = modelParams.param(2);
  c.free[0] = false;
  c.free[1] = true;
  c.low[1] = 5.02e-4f;
  c.high[1] = 6.06e-4f;
  statusFlags.resolutionCurrent = true;
  auto lines = printed([] { listConfiguration(); });
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(lines[5].substr(0, 74), "         APPROXIMATE 95 % CONFIDENCE INTERVALS (STUDENT-T 2.093, 19 D.F.):");
  EXPECT_EQ(at(lines[6].substr(1), 10, 23), "STORAGE COEFF.:   FIXED");
  EXPECT_EQ(at(lines[7].substr(1), 8, 58), "TRANSMISSIVITY:     5.02E-4    TO 6.06E-4    square  m/sec");

  // Another parameter value, or no current resolution: no intervals.
  const std::size_t none = printed([] {}).size();
  modelParams.param(2) = 6.0e-4f;
  EXPECT_EQ(printed([] { listConfiguration(); }).size(), none);
  modelParams.param(2) = 5.52e-4f;
  statusFlags.resolutionCurrent = false;
  EXPECT_EQ(printed([] { listConfiguration(); }).size(), none);
}

}  // namespace

TEST_F(ReportTest, IntervalsOfAWeightedFitWithTheInitialHeadAndTheirCorrelation) {
  modelParams.param(1) = 1.0e-11f;
  modelParams.param(2) = 5.52e-4f;
  wellInfo.initialHead = 0.55f;
  ParameterIntervals& c = parameterIntervals;
  c.np = 2;
  c.dof = 18;
  c.t = 1.96f;
  c.knownNoise = true;
  c.initialHeadFree = true;
  c.at[0] = modelParams.param(1);
  c.at[1] = modelParams.param(2);
  c.at[kMaxParams] = 0.55f;
  c.atBound[0] = true;  // S on its lower bound: no interval
  c.free[1] = c.free[kMaxParams] = true;
  c.low[1] = 5.5201e-4f;  // three digits would show no width
  c.high[1] = 5.5249e-4f;
  c.low[kMaxParams] = 0.54f;
  c.high[kMaxParams] = 0.56f;
  c.correlation[1][1] = c.correlation[kMaxParams][kMaxParams] = 1.0f;
  c.correlation[1][kMaxParams] = c.correlation[kMaxParams][1] = -0.875f;
  statusFlags.resolutionCurrent = true;
  auto lines = printed([] { listConfiguration(); });
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_NE(all.find("APPROXIMATE 95 % CONFIDENCE INTERVALS (NORMAL 1.960, NOISE GIVEN):"), std::string::npos)
      << all;
  EXPECT_NE(all.find("STORAGE COEFF.:   NOT DETERMINED (AT A BOUND)"), std::string::npos) << all;
  EXPECT_NE(all.find("TRANSMISSIVITY:     5.520E-4   TO 5.525E-4"), std::string::npos) << all;
  EXPECT_NE(all.find("INITIAL HEAD:    0.540      TO 0.560      m"), std::string::npos) << all;
  EXPECT_NE(all.find("CORRELATION OF THE FITTED PARAMETERS:"), std::string::npos) << all;
  EXPECT_NE(all.find("T   1.000  -0.875"), std::string::npos) << all;
  EXPECT_NE(all.find("H  -0.875   1.000"), std::string::npos) << all;

  // A value not the fitted initial head: not the fit they belong to.
  wellInfo.initialHead = 0.56f;
  EXPECT_EQ(printed([] { listConfiguration(); }).size(), printed([] {}).size());
}
