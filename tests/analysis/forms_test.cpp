#include <gtest/gtest.h>

#include "console/console_fixture.h"
#include "dataset/dataset.h"
#include "analysis/forward.h"
#include "models/cooper.h"
#include "analysis/units.h"

namespace {

class ModelFormsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    resetDatasetState();
    resetModelsState();
  }
  void TearDown() override {
    resetDatasetState();
    resetModelsState();
    ConsoleTest::TearDown();
  }
};

TEST_F(ModelFormsTest, UnitsScreenLayout) {
  unitSettings.wellDistanceUnit = 3;
  drawUnitsScreen();
  EXPECT_EQ(screenRow(5), std::string(32, ' ') + "UNITS:");
  EXPECT_EQ(screenRow(7), std::string(10, ' ') + "Curve Time.:        sec");
  EXPECT_EQ(screenRow(9), std::string(10, ' ') + "Curve Distance:       m");
  EXPECT_EQ(screenRow(11), std::string(10, ' ') + "Model Time:         sec");
  EXPECT_EQ(screenRow(15), std::string(10, ' ') + "Well Distance:      " + " ft");
}

TEST_F(ModelFormsTest, NFourTimesComesBackToTheStart) {
  auto& k = keys("NNNN{END}");
  unitsForm();
  EXPECT_TRUE(k.exhausted());
  EXPECT_EQ(unitSettings.curveTimeUnit, 1);
  // Each N showed the next label in place.
  ASSERT_GE(k.shots.size(), 4u);
  EXPECT_EQ(k.shots[1].row(7).substr(30, 3), "min");
  EXPECT_EQ(k.shots[2].row(7).substr(30, 3), " hr");
  EXPECT_EQ(k.shots[3].row(7).substr(30, 3), "day");
}

TEST_F(ModelFormsTest, MovingBetweenFieldsAndTitles) {
  struct Case { const char* keys; int16_t UnitSettings::*field; int16_t expected; };
  for (Case c : {Case{"N{DOWN}NN{END}", &UnitSettings::curveDistanceUnit, 3},
                 Case{"{UP}N{ESC}", &UnitSettings::curveTimeUnit, 2},          // Up on the first stays
                 Case{"{DOWN*4}{DOWN}N{END}", &UnitSettings::curveTimeUnit, 2},  // Down on the last wraps
                 Case{"{DOWN*4}N{END}", &UnitSettings::wellDistanceUnit, 2},
                 Case{"{DOWN}{LEFT}N{RIGHT}N{END}", &UnitSettings::curveDistanceUnit, 3},
                 Case{"X{ENTER}N{END}", &UnitSettings::curveDistanceUnit, 2}}) {
    resetModelsState();
    keys(c.keys);
    unitsForm();
    EXPECT_EQ(unitSettings.*c.field, c.expected) << c.keys;
  }
  resetModelsState();
  keys("NN{DOWN}NNN{END}");
  unitsForm();
  EXPECT_EQ(wellInfo.xAxisTitle.str(), "Time (hours)    ");
  EXPECT_EQ(wellInfo.yAxisTitle.str(), "Head (inches)   ");
  EXPECT_EQ(activeObs.fitTime(2), 6.0f);  // the form alone rescales nothing
}

TEST_F(ModelFormsTest, ConvertRescalesToTheChosenUnits) {
  keys("{DOWN}NN{END}");  // curve length m -> ft
  convertDataSetUnits();
  EXPECT_FLOAT_EQ(activeObs.fitHead(1), float(0.457 / 0.3048));
  EXPECT_FLOAT_EQ(activeObs.fitTime(1), 3.0f);
  EXPECT_FLOAT_EQ(modelParams.param(2), 0.002f);
}

TEST_F(ModelFormsTest, ExpertSettingsAcceptOnlyTheirRanges) {
  struct Case { const char* keys; float difact; int16_t nb; bool spline, chsalg, old; };
  for (Case c : {Case{"0.75\n3\nN\nY\nY\n", 0.75f, 3, false, true, true},
                 Case{"100\n19\nY\nN\nN\n", 100.0f, 19, true, false, false},
                 Case{"0.1\n2\nyes\nno\nno\n", 0.5f, 5, true, false, false},
                 Case{"100.5\n20\nX\nN\nN\nY\n", 0.5f, 5, false, false, true},
                 Case{"\nABC\nY\nN\nN\n", 0.5f, 5, true, false, false}}) {
    resetModelsState();
    auto& k = keys(c.keys);
    forwardLimitsDialogue();
    EXPECT_TRUE(k.exhausted()) << c.keys;
    EXPECT_FLOAT_EQ(cooperSettings.DIFACT, c.difact) << c.keys;
    EXPECT_EQ(cooperSettings.NB, c.nb) << c.keys;
    EXPECT_EQ(cooperSettings.useSpline, c.spline) << c.keys;
    EXPECT_EQ(cooperSettings.CHSALG, c.chsalg) << c.keys;
    EXPECT_EQ(cooperSettings.oldAlgorithm, c.old) << c.keys;
  }
  resetModelsState();
  keys("\n\nY\nN\nN\n");
  forwardLimitsDialogue();
  std::string all;
  for (int r = 0; r < 25; ++r) all += screenRow(r) + "\n";
  EXPECT_NE(all.find(" ENTER DIFACT (  5.000E-01): "), std::string::npos) << all;
  EXPECT_NE(all.find(" ENTER NB ( 5): "), std::string::npos) << all;
  EXPECT_NE(all.find(" USE SPLINE? "), std::string::npos);
  EXPECT_NE(all.find(" USE CHSALG? "), std::string::npos);
  EXPECT_NE(all.find(" USE OLD ALGORITHM? "), std::string::npos);
}

}  // namespace
