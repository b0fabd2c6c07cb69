// Border and title block: the screen shrink factor and the title texts.
#include "plate/border.h"

#include <gtest/gtest.h>

#include "dataset/dataset.h"
#include "models/units.h"
#include "shell/program.h"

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

  // Any other type: no parameter rows, the initial head still.
  modelParams.modelType = 7;
  EXPECT_EQ(modelRow(2), "");
  EXPECT_EQ(modelRow(3), "");
  EXPECT_EQ(modelRow(4), "INITIAL HEAD: 0.5600 m");
}

}  // namespace
