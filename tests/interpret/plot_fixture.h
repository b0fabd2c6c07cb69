// A clean program state on the colour EGA card (640 x 350, 62.16 x 46.9
// pixels per inch, line colours as chosen), keys from a script, and the
// graphics page as it stood each time the program waited for a key.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "dataset/dataset.h"
#include "analysis/units.h"
#include "plate/axes.h"
#include "plate/axisdraw.h"
#include "plate/border.h"
#include "plate/plate.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "plot/plotcalls.h"
#include "plot/plotter.h"
#include "plot/screen.h"
#include "command/config.h"

// Screen colours of the plot's colour indices on this card.
constexpr int kFrameColour = 11;        // index 6
constexpr int kObservationColour = 9;   // index 4
constexpr int kModelColour = 14;        // index 9

class PagesSeen : public vpc::FrontEnd {
 public:
  explicit PagesSeen(const std::string& script) : fe_(vpc::parseKeyScript(script), "") {}
  void present() override {}
  void waitForInput() override {
    if (vpc::video().graphics()) pages.push_back(vpc::video().pixels());
    waits.push_back(AxisSettings(axisSettings));
    beeps.push_back(vpc::speaker::beepCount());
    std::vector<std::string> text;
    for (int r = 0; r < 25; ++r) {
      std::string line;
      for (int c = 0; c < 80; ++c) line += char(vpc::video().cell(r, c).ch);
      text.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    texts.push_back(text);
    fe_.waitForInput();
  }
  // Ctrl-K typed once, as soon as a poll finds the graphics page up.
  void poll() override {
    if (ctrlKInGraphics && vpc::video().graphics()) {
      ctrlKInGraphics = false;
      vpc::keyboard().push(vpc::key::word(vpc::key::letterScan('K'), 11));
    }
  }
  bool exhausted() const { return fe_.exhausted(); }
  bool ctrlKInGraphics = false;
  std::vector<std::vector<uint8_t>> pages;
  std::vector<AxisSettings> waits;  // the axes each time a key was awaited
  std::vector<uint64_t> beeps;       // beeps sounded so far, at each wait
  std::vector<std::vector<std::string>> texts;  // text rows (blanks cut) at each wait

 private:
  vpc::HeadlessFrontEnd fe_;
};

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc::setFrontEnd(nullptr);
    vpc::resetMachine();
    resetConsoleState();
    resetDatasetState();
    resetModelsState();
    resetAxesState();
    resetAxisDrawState();
    resetPlateState();
    resetBorderState();
    resetPlotCallsState();
    resetScreenState();
    resetPlotterState();
    resetConfigState();
    defaultsRecord.defaultScreenCard = 3;
    defaultsRecord.defaultsLoaded = true;
  }
  void TearDown() override { vpc::setFrontEnd(nullptr); }

  PagesSeen& keys(const std::string& script) {
    keys_ = std::make_unique<PagesSeen>(script);
    vpc::setFrontEnd(keys_.get());
    return *keys_;
  }

  static constexpr int kWidth = 640, kHeight = 350;
  static int column(float x) { return int(x * 62.16f + 0.5f); }
  static int row(float y) { return kHeight - 1 - int(y * 46.9f + 0.5f); }

  // Pixels of a colour in a page (the live one by default), optionally only
  // in the band of page heights y0..y1 inches.
  static int count(const std::vector<uint8_t>& page, int colour, float y0 = -1e9f,
                   float y1 = 1e9f) {
    int n = 0;
    for (int r = 0; r < kHeight; ++r) {
      float y = float(kHeight - 1 - r) / 46.9f;
      if (y < y0 || y > y1) continue;
      for (int c = 0; c < kWidth; ++c)
        if (page[std::size_t(r * kWidth + c)] == colour) ++n;
    }
    return n;
  }
  static int count(int colour) { return count(vpc::video().pixels(), colour); }

 private:
  std::unique_ptr<PagesSeen> keys_;
};
