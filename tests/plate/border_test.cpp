// Border and title block: the screen shrink factor and the title texts.
#include "plate/border.h"

#include <gtest/gtest.h>

#include "dataset/dataset.h"
#include "analysis/units.h"
#include "command/program.h"

namespace {

class TitleTexts : public ::testing::Test {
 protected:
  void SetUp() override { resetProgramState(); }
  void TearDown() override { resetProgramState(); }
};

TEST(BorderShrink, TightestOfTheFourLimits) {
  // The default screen plate, 0.5 .. 10.5 by 0.2 .. 8.1: the top border wins.
  EXPECT_NEAR(shrinkFactor(10.5f, 8.1f, 10.0f, 7.8f), 7.3f / 8.1f, 1e-6);
  // A right border at 12 inches.
  EXPECT_NEAR(shrinkFactor(12.0f, 7.0f, 9.0f, 6.0f), 0.825f, 1e-6);
  // A plate that fits is left alone, also just under the limits.
  EXPECT_EQ(shrinkFactor(9.0f, 7.0f, 8.0f, 6.0f), 1.0f);
  EXPECT_EQ(shrinkFactor(9.95f, 7.0f, 8.0f, 6.0f), 1.0f);
}

TEST_F(TitleTexts, WellDataRows) {
  wellInfo.aquifer = Text<30>("Sand and gravel");
  wellInfo.aquiferThickness = 122.0f;
  wellInfo.screenTop = 24.0f;
  wellInfo.screenBase = 30.5f;
  wellInfo.casingRadius = 0.076f;
  activeObs.intakeRadius = 0.1f;
  wellInfo.waterTable = 0.0f;
  wellInfo.wellDepth = 1234.0f;
  unitSettings.wellDistanceUnit = 3;
  EXPECT_EQ(wellDataRow(3), "WELL DATA: Units: ft");
  EXPECT_EQ(wellDataRow(4), "AQUIFER: Sand and gravel");
  EXPECT_EQ(wellDataRow(5), "THICKNESS: 122.0");
  EXPECT_EQ(wellDataRow(6), "SCREEN:  top: 24.00  base: 30.50");
  // Diameters are twice the stored radii.
  EXPECT_EQ(wellDataRow(7), "DIAMETER:  casing: 0.1520  intake: 0.2000");
  EXPECT_EQ(wellDataRow(8), "DEPTH:  Water Table: 0  TD: 1234");
  for (float thickness : {0.0f, -3.0f}) {
    wellInfo.aquiferThickness = thickness;
    EXPECT_EQ(wellDataRow(5), "THICKNESS: UNKNOWN");
  }
}

TEST_F(TitleTexts, ModelRowsByModelType) {
  unitSettings.modelDistanceUnit = 1;
  unitSettings.modelTimeUnit = 3;  // " hr"
  unitSettings.wellDistanceUnit = 1;
  wellInfo.initialHead = 0.56f;
  modelParams.param(1) = 3.9e-5f;
  modelParams.param(2) = 0.002f;

  modelParams.modelType = 1;
  EXPECT_EQ(modelTypeLine(), "MODEL TYPE: COOPER et al.       ");
  EXPECT_EQ(modelRow(2), "TRANSMISSIVITY: 0.002000 sq. m/hr");
  EXPECT_EQ(modelRow(3), "STORATIVITY: 3.900E-5");
  EXPECT_EQ(modelRow(4), "INITIAL HEAD: 0.5600 m");

  modelParams.modelType = 2;
  modelParams.param(1) = 12.5f;
  EXPECT_EQ(modelTypeLine(), "MODEL TYPE: BOUWER and RICE     ");
  EXPECT_EQ(modelRow(2), "CONDUCTIVITY: 12.50 m/hr");
  EXPECT_EQ(modelRow(3), "TRANSMISSIVITY: 0.002000 sq. m/hr");
  modelParams.param(2) = 0.0f;
  EXPECT_EQ(modelRow(3), "TRANSMISSIVITY: UNKNOWN");

  for (int16_t type : {int16_t(3), int16_t(4)}) {
    modelParams.modelType = type;
    EXPECT_EQ(modelTypeLine(), "MODEL TYPE: HVORSLEV            ");
    EXPECT_EQ(modelRow(2), "CONDUCTIVITY: 12.50 m/hr");
  }

  modelParams.modelType = kKgsModel;
  modelParams.param(1) = 1.0e-4f;
  modelParams.param(2) = 2.5e-5f;
  EXPECT_EQ(modelTypeLine(), "MODEL TYPE: KGS (Hyder et al.)  ");
  EXPECT_EQ(modelRow(2), "CONDUCTIVITY: 1.000E-4 m/hr");
  EXPECT_EQ(modelRow(3), "SPEC. STORAGE: 2.500E-5 per m");

  // The high-K models give K and Le; any other type no parameter rows, the
  // initial head still.
  modelParams.modelType = kHighKUnconfinedModel;
  EXPECT_EQ(modelTypeLine(), "MODEL TYPE: HIGH-K (Springer-Gelhar)");
  EXPECT_EQ(modelRow(2), "CONDUCTIVITY: 1.000E-4 m/hr");
  EXPECT_EQ(modelRow(3), "EFFECTIVE LENGTH: 2.500E-5 m");
  modelParams.modelType = 8;
  EXPECT_EQ(modelRow(2), "");
  EXPECT_EQ(modelRow(3), "");
  EXPECT_EQ(modelRow(4), "INITIAL HEAD: 0.5600 m");
}

}  // namespace

// ---------------------------------------------------------------- drawing

#include "console/console_fixture.h"
#include "platform/speaker.h"
#include "plot/drivers.h"
#include "plot/plotter.h"
#include "plotrecord.h"

namespace {

class BorderDrawing : public PlotRecording {
 protected:
  void SetUp() override {
    PlotRecording::SetUp();
    // The default plate on the screen axes: 0.5 .. 10.5 by 0.2 .. 8.1.
    plate.borderRight = 10.5f;
    plate.borderTop = 8.1f;
    plate.windowRight = 10.0f;
    plate.windowTop = 7.8f;
  }
  bool draw(bool hardcopy = true) {
    bool aborted = true;
    drawBorder(hardcopy, aborted);
    return aborted;
  }
};

TEST_F(BorderDrawing, BoxitGoesRoundFromTheLowerLeft) {
  drawCentredBox(2, 3, 1, 0.5f);
  auto at = [](float x, float y, int pen) { return RecordedPen{grid(x), grid(y), pen}; };
  const std::vector<RecordedPen> want{at(1, 2.5f, 3), at(3, 2.5f, 2), at(3, 3.5f, 2), at(1, 3.5f, 2),
                                  at(1, 2.5f, 2)};
  EXPECT_EQ(pens, want);
}

TEST_F(BorderDrawing, TitleLinesFitTheirBoxOrAreCut) {
  // 10 letters are 9 advances of 6/7 and a last letter of 4/7: 58/7 heights.
  EXPECT_NEAR(titleTextWidth(10, 0.7f), 5.8f, 1e-5f);
  EXPECT_EQ(titleTextWidth(0, 1.0f), 0.0f);
  const struct {
    std::vector<std::string> lines;
    float width, nominal, height;
  } sizes[] = {
      {{"AB", "ABCDEFGHIJ"}, 10.0f, 0.5f, 0.5f},      // the longest fits: nominal
      {{"AB", "ABCDEFGHIJ"}, 2.9f, 0.5f, 0.35f},      // 58/7 h = 2.9
      {{"ABCDEFGHIJ"}, 0.29f, 0.5f, 6.0f / 72.0f},    // never under 6 points
      {{}, 1.0f, 0.2f, 0.2f},
  };
  for (const auto& c : sizes) EXPECT_NEAR(titleBoxHeight(c.lines, c.width, c.nominal), c.height, 1e-5f);
  const struct {
    std::string text;
    float width;
    std::string fitted;
  } cuts[] = {
      {"ABCDEFGHIJ  ", 5.8f, "ABCDEFGHIJ"},  // trailing blanks go
      {"ABCDEFGHIJ", 5.7f, "ABCDEFGH~"},     // 9 letters fit: 8 and the mark
      {"ABCDEFGHIJ", 0.1f, "~"},
  };
  for (const auto& c : cuts) EXPECT_EQ(fitTitleText(c.text, c.width, 0.7f), c.fitted) << c.width;
}

TEST_F(BorderDrawing, DefaultPlateBorderBoxesAndTexts) {
  wellInfo.client = Text<30>("Acme Water Co.");
  organisationName = Text<38>("   Hydro Consult");
  EXPECT_FALSE(draw());
  EXPECT_FALSE(plotDevice.singlePassText);  // no draft copy: bold texts
  // Five border lines, 0.005 apart, outwards.
  EXPECT_TRUE(hasStroke(0.5f, 0.2f, 10.5f, 0.2f));
  EXPECT_TRUE(hasStroke(0.48f, 0.18f, 10.52f, 0.18f));
  EXPECT_FALSE(hasStroke(0.475f, 0.175f, 10.525f, 0.175f));
  // Three boxes 3.333 wide centred at 8.833, 5.5 and 2.167, y 0.9, framed
  // like the border.
  EXPECT_TRUE(hasStroke(7.16667f, 0.2f, 10.5f, 0.2f));
  EXPECT_TRUE(hasStroke(7.14667f, 0.18f, 10.52f, 0.18f));
  EXPECT_TRUE(hasStroke(3.83333f, 0.2f, 7.16667f, 0.2f));
  EXPECT_TRUE(hasStroke(0.5f, 0.2f, 3.83333f, 0.2f));
  EXPECT_TRUE(hasStroke(7.16667f, 1.32f, 10.5f, 1.32f));  // strip of the project

  // Right box, lines 0.08 in from its left at 7.16667, in one size: the
  // 19 letters of the project are 16 letter heights, 3.17333 between the
  // pads would take 0.198, so the nominal 0.14 x 1.4 = 0.196 stays. Rows
  // centred at 1.46, 1.068, 0.732 and 0.396, the base line 0.43 of a
  // letter below.
  EXPECT_TRUE(hasText(7.24667f, 1.37572f, 0.196f, "Well Slug Test Data"));
  EXPECT_TRUE(hasText(7.24667f, 0.98372f, 0.196f, "Well: R75-A"));
  EXPECT_TRUE(hasText(7.24667f, 0.64772f, 0.196f, "Dawsonville, GA"));
  EXPECT_TRUE(hasText(7.24667f, 0.31172f, 0.196f, "Macon"));
  EXPECT_FALSE(hasText(7.16667f, 1.67f, 0.14f, "PLATE: 10-A"));
  // Middle box from 3.83333: the 41 letters of the diameters row are
  // 34.857 heights, 3.17333 / 34.857 = 0.091038 (6.6 points); the strips
  // of client and organisation centred at 1.5125 and 1.3375.
  EXPECT_TRUE(hasText(3.91333f, 1.473354f, 0.091038f, "for: Acme Water Co."));
  EXPECT_TRUE(hasText(3.91333f, 1.298354f, 0.091038f, "by: Hydro Consult"));
  EXPECT_TRUE(hasText(3.91333f, 1.123354f, 0.091038f, "WELL DATA: Units: m"));
}

namespace {

// A hardcopy device with a font of its own that keeps every label.
struct KeptLabel {
  float x, y, height;
  std::string text;
};
std::vector<KeptLabel> kept;
bool keepLine(float, float, int) { return true; }
bool keepLabel(float x, float y, float height, std::string_view text, float, int nchar) {
  kept.push_back({x + plotDevice.originX, y + plotDevice.originY, height,
                  std::string(text.substr(0, std::size_t(std::max(nchar, 0))))});
  return true;
}
const HardcopyDriver kKeeper{.device = kSvgPlotter, .key = 'B', .title = "", .extension = "",
                             .output = PlotOutput::printer, .fontText = true, .line = keepLine,
                             .label = keepLabel};

// The labels of the title block's three boxes, by the box they start in.
std::vector<KeptLabel> inBox(float left, float right) {
  std::vector<KeptLabel> in;
  for (const KeptLabel& l : kept)
    if (l.x >= left && l.x < right && l.y < 1.6f) in.push_back(l);
  return in;
}

}  // namespace

TEST_F(BorderDrawing, EachBoxSetsItsLinesAtOneXInOneSizeOfSixPointsOrMore) {
  wellInfo.client = Text<30>("Acme Water Company of Georgia ");
  organisationName = Text<38>("Hydrogeology Consultants International");
  wellInfo.project = Text<30>("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  const struct {
    int16_t model;
    const char* mustHave;
  } models[] = {{1, "TRANSMISSIVITY"}, {2, "CONDUCTIVITY"}, {kKgsModel, "Kz/Kr: 2.500  TOP: CONFINED"}};
  for (const auto& m : models) {
    SCOPED_TRACE(m.model);
    modelParams.modelType = m.model;
    modelParams.param(3) = 2.5f;
    kept.clear();
    openPlotTarget(kKeeper);
    plotDevice.outputMode = 0;  // the screen's recording and the device both
    PLOTXY(0.0f, 1.0f, kPlotStart);
    plotDevice.originX = plotDevice.originY = 0.0f;
    EXPECT_FALSE(draw());
    PLOTXY(0.0f, 0.0f, kPlotEnd);
    bool found = false;
    for (float left : {0.5f, 3.83333f, 7.16667f}) {
      SCOPED_TRACE(left);
      const auto box = inBox(left, left + 3.33333f);
      ASSERT_GE(box.size(), 4u);
      for (const KeptLabel& l : box) {
        EXPECT_NEAR(l.x, box[0].x, 1e-4f) << l.text;
        EXPECT_NEAR(l.height, box[0].height, 1e-6f) << l.text;
        EXPECT_GE(l.height, 6.0f / 72.0f - 1e-6f) << l.text;
        // Within the box, a long one cut with '~'.
        EXPECT_LE(l.x + titleTextWidth(l.text.size(), l.height), left + 3.33333f) << l.text;
        found = found || l.text.find(m.mustHave) != std::string::npos;
      }
    }
    EXPECT_TRUE(found) << m.mustHave;
  }
  // The long ones were cut to fit, and say so.
  bool cut = false;
  for (const KeptLabel& l : kept) cut = cut || (!l.text.empty() && l.text.back() == '~');
  EXPECT_TRUE(cut);
}

TEST_F(BorderDrawing, LineCountsDraftCopyAndNoTitleBlock) {
  // A draft copy: one border line, one frame line per box, single-pass text.
  plate.draftCopy = true;
  plotDevice.singlePassText = false;
  EXPECT_FALSE(draw());
  EXPECT_TRUE(plotDevice.singlePassText);
  EXPECT_TRUE(hasStroke(0.5f, 0.2f, 10.5f, 0.2f));
  EXPECT_FALSE(hasStroke(0.495f, 0.195f, 10.505f, 0.195f));
  EXPECT_TRUE(hasStroke(7.16667f, 0.2f, 10.5f, 0.2f));
  EXPECT_FALSE(hasStroke(7.16167f, 0.195f, 10.505f, 0.195f));

  // No border lines: no border, no frames, the texts still.
  plate.draftCopy = false;
  plate.borderLines = 0;
  pens.clear();
  EXPECT_FALSE(draw());
  EXPECT_FALSE(hasStroke(0.5f, 0.2f, 10.5f, 0.2f));
  EXPECT_FALSE(hasStroke(7.16667f, 0.2f, 10.5f, 0.2f));
  EXPECT_TRUE(hasText(7.24667f, 0.98372f, 0.196f, "Well: R75-A"));

  // A title block under 0.01 inch: the border alone.
  plate.borderLines = 5;
  plate.titleBlockHeight = 0.005f;
  pens.clear();
  EXPECT_FALSE(draw());
  EXPECT_TRUE(hasStroke(0.48f, 0.18f, 10.52f, 0.18f));
  EXPECT_EQ(pens.size(), 5u * 5u);
}

TEST_F(BorderDrawing, PlateLabelAndBlankDataSetName) {
  plate.labelPlate = true;
  activeObs.dataSetName = Text<8>();
  EXPECT_FALSE(draw());
  EXPECT_TRUE(hasText(7.16667f, 1.67f, 0.14f, "PLATE: 10-A"));
  // The strip of the data set and the date (centred at 0.34), its name
  // left blank, in the box's size: 3.17333 over the 28.857 heights of
  // "TRANSMISSIVITY: 0.002000 sq. m/sec", 0.10997.
  EXPECT_TRUE(hasText(0.58f, 0.292712f, 0.10997f, "Data Set:    Date: 13-MAR-63"));
}

TEST_F(BorderDrawing, InchMarksOnAShrunkScreenPlate) {
  plate.borderRight = 12.0f;
  plate.plateScale = 0.825f;
  EXPECT_FALSE(draw(false));
  // Along the outermost line, every inch; 0, 5 and 10 twice as long.
  EXPECT_TRUE(hasStroke(12.02f, 0, 12.52f, 0));
  EXPECT_TRUE(hasStroke(12.02f, 1, 12.27f, 1));
  EXPECT_TRUE(hasStroke(12.02f, 5, 12.52f, 5));
  EXPECT_TRUE(hasStroke(12.02f, 8, 12.27f, 8));
  EXPECT_FALSE(hasStroke(12.02f, 9, 12.27f, 9));
  EXPECT_TRUE(hasStroke(0, 8.12f, 0, 8.62f));
  EXPECT_TRUE(hasStroke(10, 8.12f, 10, 8.62f));
  EXPECT_TRUE(hasStroke(12, 8.12f, 12, 8.37f));
  EXPECT_FALSE(hasStroke(13, 8.12f, 13, 8.37f));

  // None on hardcopy, none for the default plate's 0.901.
  pens.clear();
  EXPECT_FALSE(draw(true));
  EXPECT_FALSE(hasStroke(12.02f, 1, 12.27f, 1));
  plate.borderRight = 10.5f;
  plate.plateScale = 7.3f / 8.1f;
  pens.clear();
  EXPECT_FALSE(draw(false));
  EXPECT_FALSE(hasStroke(10.52f, 1, 10.77f, 1));
  // An unset scale counts as 1.
  plate.plateScale = 0.0f;
  EXPECT_FALSE(draw(false));
  EXPECT_EQ(plate.plateScale, 1.0f);
}

TEST_F(BorderDrawing, ShrinkReducesTheScreenScale) {
  screenDevice.pixelsPerInchX = 80.0f;
  screenDevice.pixelsPerInchY = 60.0f;
  shrinkToScreen();
  EXPECT_NEAR(plate.plateScale, 0.901235f, 1e-5);
  EXPECT_NEAR(screenDevice.pixelsPerInchX, 80.0f * 0.901235f, 1e-3);
  EXPECT_NEAR(screenDevice.pixelsPerInchY, 60.0f * 0.901235f, 1e-3);
  // A plate that fits leaves the scale alone.
  plate.borderRight = 9.0f;
  plate.windowRight = 8.0f;
  plate.borderTop = 7.0f;
  plate.windowTop = 6.5f;
  shrinkToScreen();
  EXPECT_EQ(plate.plateScale, 1.0f);
  EXPECT_NEAR(screenDevice.pixelsPerInchX, 80.0f * 0.901235f, 1e-3);
}

TEST_F(BorderDrawing, TinyPlateDrawsNothing) {
  plate.borderRight = 0.6f;
  plate.borderTop = 0.25f;
  EXPECT_FALSE(draw());
  EXPECT_TRUE(pens.empty());
}

TEST_F(BorderDrawing, CtrlKStopsWithTheMessage) {
  armAbortKey();
  const uint64_t beeps = vpc::speaker::beepCount();
  ctrlKAfter(5);  // during the first border line
  EXPECT_TRUE(draw());
  EXPECT_EQ(pens.size(), 5u);  // what was drawn stays; nothing after it
  EXPECT_EQ(vpc::speaker::beepCount(), beeps + 1);
  EXPECT_EQ(screenRow(24), "Plot aborted ...press any key to continue");
  disarmAbortKey();
}

}  // namespace
