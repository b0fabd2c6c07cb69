// A scratch drive C:, a clean data set and helpers to fill every field of
// it with values that differ from the start-up ones, and to compare.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "dataset/dataset.h"
#include "files/datafile.h"
#include "files/image.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "support/scratch_drive.h"

class FilesTest : public ScratchDriveTest {
 protected:
  void SetUp() override {
    ScratchDriveTest::SetUp();
    resetDatasetState();
    resetModelsState();
    resetFilesState();
    dataFileBusyMs = 200;
  }
  void TearDown() override {
    resetFilesState();
    dataFileBusyMs = 2000;
    ScratchDriveTest::TearDown();
  }

  // Open (and create) a data-set file on C: without questions.
  void openNew(const std::string& name) {
    keys("Y");
    ASSERT_TRUE(openDataSetFile(Text<16>(name), false)) << name;
  }
  static Text<8> t8(const char* s) { return Text<8>(s); }
  static Text<10> t10(const char* s) { return Text<10>(s); }
};

// Every field of the data set set to something of its own, seeded so that
// two data sets differ.
inline void fillDistinct(int seed) {
  float s = float(seed);
  activeObs.dataSetName = Text<8>("FILLED");
  activeObs.dataKind = Text<4>("PUMP");
  wellInfo.client = Text<30>("  Client with leading blanks");
  wellInfo.location = Text<30>("\"Quoted\" place = here");
  wellInfo.county = Text<30>("County " + std::to_string(seed));
  wellInfo.wellNumber = Text<10>("MW-" + std::to_string(seed));
  wellInfo.project = Text<30>("Project; with, separators");
  wellInfo.testDate = Text<10>("01-APR-99");
  wellInfo.aquifer = Text<30>("Sand # not a comment");
  wellInfo.initialHead = 1.25f + s;
  wellInfo.aquiferThickness = 33.5f;
  wellInfo.casingRadius = 0.0508f;
  wellInfo.screenTop = 10.0f / 3.0f;
  wellInfo.screenBase = 20.5f;
  wellInfo.anisotropyRatio = 0.1f;
  wellInfo.wellDepth = 21.0f;
  wellInfo.waterTable = -1.5e-3f;
  activeObs.intakeRadius = 0.1f + s;

  obsTable.obsCount = 23;
  for (int i = 1; i <= 23; ++i) {
    obsTable.obsTime(i) = 0.7f * float(i) + s;
    obsTable.obsHead(i) = 1.0f / float(i + 1);
    obsTable.obsCalc(i) = 0.001f * float(i);
    obsTable.obsMasked(i) = i % 4 == 0;
  }
  // The working copy differs from the table, as after FORWARD and CONVERT.
  activeObs.fitCount = 17;
  for (int i = 1; i <= 17; ++i) {
    activeObs.fitTime(i) = 2.0f * float(i) + s;
    activeObs.fitHead(i) = 0.3f / float(i);
    activeObs.fitCalc(i) = 0.29f / float(i);
  }
  activeObs.fitCalc(5) = -1.0e20f;
  activeObs.fitCalc(6) = std::numeric_limits<float>::quiet_NaN();
  activeObs.fitCalc(7) = std::numeric_limits<float>::infinity();
  analysisWindow.fitFirst = 2;
  analysisWindow.fitLast = 15;
  analysisWindow.fitSpan = 14;
  analysisWindow.windowFlag = true;

  // Odd seeds: the partially penetrating well, its top boundary in param(4).
  modelParams.modelType = seed % 2 ? kKgsModel : 3;
  modelParams.paramCount = seed % 2 ? 3 : 2;
  for (int i = 1; i <= kMaxParams; ++i) modelParams.param(i) = 1.0e-7f * float(i) + s;
  modelParams.paramFixed(1) = true;
  modelParams.paramFixed(4) = true;
  modelParams.lineFirst = 3;
  modelParams.lineLast = 12;
  modelParams.lineTime1 = 4.5f;
  modelParams.lineTime2 = 40.25f;
  modelParams.lineHead1 = 0.2f;
  modelParams.lineHead2 = 0.01f;
  modelParams.lineSlope = -0.0321f;
  modelParams.lineIntercept = -0.61f;
  modelParams.misfit = seed % 2 ? Misfit::Weighted : Misfit::Heads;
  modelParams.readingNoise = 0.003f + s;
  modelParams.initialHeadFixed = false;

  unitSettings.modelTimeUnit = 2;
  unitSettings.curveTimeUnit = 3;
  unitSettings.modelDistanceUnit = 4;
  unitSettings.curveDistanceUnit = 2;
  unitSettings.wellDistanceUnit = 3;

  statusFlags.batchInvert = false;
  statusFlags.modelCurrent = true;
  statusFlags.resolutionCurrent = true;
  fitError.logRms = 0.0123f;
  fitError.percent = 2.87f;
}

inline bool sameReal(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Field by field, written out by hand so that a field the files forget
// shows up here.
inline void expectSameDataSet(const DataSetImage& e, const DataSetImage& a) {
  EXPECT_EQ(a.dataSetName.str(), e.dataSetName.str());
  EXPECT_EQ(a.dataKind.str(), e.dataKind.str());
  EXPECT_EQ(a.well.client.str(), e.well.client.str());
  EXPECT_EQ(a.well.location.str(), e.well.location.str());
  EXPECT_EQ(a.well.county.str(), e.well.county.str());
  EXPECT_EQ(a.well.wellNumber.str(), e.well.wellNumber.str());
  EXPECT_EQ(a.well.project.str(), e.well.project.str());
  EXPECT_EQ(a.well.testDate.str(), e.well.testDate.str());
  EXPECT_EQ(a.well.aquifer.str(), e.well.aquifer.str());
  const float* er[] = {&e.well.initialHead, &e.well.aquiferThickness, &e.well.casingRadius,
                       &e.well.screenTop, &e.well.screenBase, &e.well.anisotropyRatio,
                       &e.well.wellDepth, &e.well.waterTable, &e.intakeRadius,
                       &e.model.lineTime1, &e.model.lineTime2, &e.model.lineHead1,
                       &e.model.lineHead2, &e.model.lineSlope, &e.model.lineIntercept,
                       &e.fit.logRms, &e.fit.percent};
  const float* ar[] = {&a.well.initialHead, &a.well.aquiferThickness, &a.well.casingRadius,
                       &a.well.screenTop, &a.well.screenBase, &a.well.anisotropyRatio,
                       &a.well.wellDepth, &a.well.waterTable, &a.intakeRadius,
                       &a.model.lineTime1, &a.model.lineTime2, &a.model.lineHead1,
                       &a.model.lineHead2, &a.model.lineSlope, &a.model.lineIntercept,
                       &a.fit.logRms, &a.fit.percent};
  for (std::size_t i = 0; i < std::size(er); ++i) EXPECT_TRUE(sameReal(*ar[i], *er[i])) << "real " << i;

  ASSERT_EQ(a.obs.obsCount, e.obs.obsCount);
  for (int i = 1; i <= e.obs.obsCount; ++i) {
    EXPECT_TRUE(sameReal(a.obs.obsTime(i), e.obs.obsTime(i))) << i;
    EXPECT_TRUE(sameReal(a.obs.obsHead(i), e.obs.obsHead(i))) << i;
    EXPECT_TRUE(sameReal(a.obs.obsCalc(i), e.obs.obsCalc(i))) << i;
    EXPECT_EQ(a.obs.obsMasked(i), e.obs.obsMasked(i)) << i;
  }
  ASSERT_EQ(a.fitCount, e.fitCount);
  for (int i = 1; i <= e.fitCount; ++i) {
    EXPECT_TRUE(sameReal(a.fitTime(i), e.fitTime(i))) << i;
    EXPECT_TRUE(sameReal(a.fitHead(i), e.fitHead(i))) << i;
    EXPECT_TRUE(sameReal(a.fitCalc(i), e.fitCalc(i))) << i;
  }
  EXPECT_EQ(a.window.fitFirst, e.window.fitFirst);
  EXPECT_EQ(a.window.fitLast, e.window.fitLast);
  EXPECT_EQ(a.window.fitSpan, e.window.fitSpan);
  EXPECT_EQ(a.window.windowFlag, e.window.windowFlag);

  EXPECT_EQ(a.model.modelType, e.model.modelType);
  EXPECT_EQ(a.model.paramCount, e.model.paramCount);
  for (int i = 1; i <= kMaxParams; ++i) {
    EXPECT_TRUE(sameReal(a.model.param(i), e.model.param(i))) << i;
    EXPECT_EQ(a.model.paramFixed(i), e.model.paramFixed(i)) << i;
  }
  EXPECT_EQ(a.model.lineFirst, e.model.lineFirst);
  EXPECT_EQ(a.model.lineLast, e.model.lineLast);
  EXPECT_EQ(a.model.misfit, e.model.misfit);
  EXPECT_TRUE(sameReal(a.model.readingNoise, e.model.readingNoise));
  EXPECT_EQ(a.model.initialHeadFixed, e.model.initialHeadFixed);

  EXPECT_EQ(a.units.modelTimeUnit, e.units.modelTimeUnit);
  EXPECT_EQ(a.units.curveTimeUnit, e.units.curveTimeUnit);
  EXPECT_EQ(a.units.modelDistanceUnit, e.units.modelDistanceUnit);
  EXPECT_EQ(a.units.curveDistanceUnit, e.units.curveDistanceUnit);
  EXPECT_EQ(a.units.wellDistanceUnit, e.units.wellDistanceUnit);
  EXPECT_EQ(a.batchInvert, e.batchInvert);
  EXPECT_EQ(a.modelCurrent, e.modelCurrent);
}
