// Scratch drive C:, clean plotter state and the bytes of the files the
// hardcopy drivers wrote.
#pragma once
#include <string>

#include "plot/plotcalls.h"
#include "plot/plotter.h"
#include "support/scratch_drive.h"

class HardcopyTest : public ScratchDriveTest {
 protected:
  void SetUp() override {
    ScratchDriveTest::SetUp();
    resetPlotterState();
    resetPlotCallsState();
  }
  void TearDown() override {
    resetPlotterState();
    ScratchDriveTest::TearDown();
  }
  // A file on drive C: as the program wrote it.
  std::string fileOnC(const std::string& name) const { return readFile(driveC() / name); }
};
