// A test that starts from the program's state at start-up, with no front-end
// and a fresh virtual machine, and leaves it so for the next.
#pragma once
#include <gtest/gtest.h>

#include "analysis/invert.h"
#include "analysis/units.h"
#include "console/console.h"
#include "dataset/dataset.h"
#include "platform/frontend.h"
#include "reports/report.h"

class FreshStateTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override {
    vpc::setFrontEnd(nullptr);
    resetAll();
  }
  static void resetAll() {
    vpc::resetMachine();
    resetConsoleState();
    resetDatasetState();
    resetModelsState();
    resetReportsState();
    resetInversionState();
  }
};
