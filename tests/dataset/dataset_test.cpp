/*
 * Checks how the observation table, its active copy and the status flags stay in step. A test
 * starts from the built-in 21 points, changes the table in place, then calls rebuildActive or
 * acceptObservations and looks at what reached the active arrays. All of this is global state with
 * indices from 1, so the fixtures reset it before and after each test.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/console_fixture.h"
#include "dataset/dataset.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"

namespace {

class DatasetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::resetMachine();
    resetConsoleState();
    resetDatasetState();
  }
  void TearDown() override { resetDatasetState(); }
};

TEST_F(DatasetTest, StartsWithTheExampleDataSet) {
  EXPECT_EQ(obsTable.obsCount, 21);
  for (int i = 1; i <= 21; ++i) EXPECT_FLOAT_EQ(obsTable.obsTime(i), 3.0f * i);
  EXPECT_FLOAT_EQ(obsTable.obsHead(1), 0.457f);
  EXPECT_FLOAT_EQ(obsTable.obsHead(21), 0.065f);
  EXPECT_EQ(activeObs.fitCount, 21);
  EXPECT_FLOAT_EQ(activeObs.fitTime(21), 63.0f);
  EXPECT_EQ(activeObs.dataSetName.str(), "DEFAULT ");
  EXPECT_EQ(modelParams.modelNames(1).trimmed(), "CONFINED AQUIFER  (Cooper et al.)");
  EXPECT_EQ(modelParams.modelNames(1).size(), 55);
  EXPECT_FLOAT_EQ(modelParams.param(3), 2.5f);
  EXPECT_TRUE(statusFlags.menuMode);
  EXPECT_FALSE(statusFlags.modelCurrent);
}

TEST_F(DatasetTest, RebuildSkipsMaskedPointsInTableOrder) {
  obsTable.obsMasked(1) = true;
  obsTable.obsMasked(5) = true;
  rebuildActive();
  EXPECT_EQ(activeObs.fitCount, 19);
  // With points 1 and 5 masked the active list runs 2, 3, 4, 6 and on, so entry 1 is t = 6 and
  // entry 4 is t = 18.
  EXPECT_FLOAT_EQ(activeObs.fitTime(1), 6.0f);
  EXPECT_FLOAT_EQ(activeObs.fitTime(4), 18.0f);  // point 5 (t = 15) left out

  // Masking everything gives an empty active set, while the table keeps its count.
  for (int i = 1; i <= obsTable.obsCount; ++i) obsTable.obsMasked(i) = true;
  rebuildActive();
  EXPECT_EQ(activeObs.fitCount, 0);
  EXPECT_EQ(obsTable.obsCount, 21);
}

TEST_F(DatasetTest, AcceptUnmasksAndCopiesEveryPoint) {
  obsTable.obsMasked(3) = true;
  // Drops the active count to 20 first, so the 21 below shows that accepting rebuilt the set.
  rebuildActive();
  statusFlags.modelCurrent = true;
  activeObs.fitCalc(1) = 7.0f;
  ASSERT_TRUE(acceptObservations());
  EXPECT_EQ(activeObs.fitCount, 21);
  EXPECT_FALSE(obsTable.obsMasked(3));
  EXPECT_FLOAT_EQ(activeObs.fitTime(3), 9.0f);
  EXPECT_FLOAT_EQ(activeObs.fitCalc(1), 7.0f);  // not touched
  EXPECT_FALSE(statusFlags.modelCurrent);
}

TEST_F(DatasetTest, AcceptRejectsNonPositiveValues) {
  struct Case { float time, head; };
  for (Case c : {Case{0.0f, 0.3f}, Case{-1.0f, 0.3f}, Case{5.0f, 0.0f}, Case{5.0f, -0.2f}}) {
    // Clears the bad value of the case before, so one value alone causes each refusal.
    resetDatasetState();
    obsTable.obsTime(4) = c.time;
    obsTable.obsHead(4) = c.head;
    // Queued before the call because the refusal waits for a key; the empty queue afterwards shows
    // it was taken.
    vpc::keyboard().push(vpc::key::word(vpc::key::ENTER, 13));  // answers the box
    EXPECT_FALSE(acceptObservations()) << c.time << " " << c.head;
    EXPECT_EQ(vpc::keyboard().size(), 0u);
    EXPECT_EQ(activeObs.fitCount, 21);  // unchanged until every point passes
  }
}

class DatasetBoxTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    resetDatasetState();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    resetDatasetState();
  }
};

TEST_F(DatasetBoxTest, RefusalBoxText) {
  obsTable.obsHead(2) = 0.0f;
  auto& k = keys("\n");
  EXPECT_FALSE(acceptObservations());
  ASSERT_FALSE(k.shots.empty());
  const ScreenShot& s = k.shots[0];
  // Row -1 means not found. Only the position of the two lines relative to each other is checked.
  int r1 = -1, c1 = 0, r2 = -1, c2 = 0;
  for (int r = 0; r < 25; ++r) {
    auto a = s.row(r).find("BOTH TIME AND HEAD VALUES MUST BE POSITIVE");
    auto b = s.row(r).find("PRESS ANY KEY TO CONTINUE EDITING");
    if (a != std::string::npos) r1 = r, c1 = int(a);
    if (b != std::string::npos) r2 = r, c2 = int(b);
  }
  ASSERT_GE(r1, 0);
  EXPECT_EQ(r2, r1 + 1);
  EXPECT_EQ(c2, c1 + 1);  // the second line begins with a blank
}

}  // namespace
