// Records what the plot calls send to the screen: the pixel driver is put
// in its capture mode (videoMode 32000), 1000 pixels to the inch and the
// origin 10 inches in, so every pen call arrives as a 0.001-inch grid point
// and the negative positions of numbers below an axis survive the clamp.
// Texts are found by drawing the expected text the same way into a second
// recording and looking for its pen calls among the recorded ones.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "plate/axes.h"
#include "plate/axisdraw.h"
#include "plate/border.h"
#include "plate/plate.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "plot/plotcalls.h"
#include "plot/screen.h"
#include "command/program.h"

struct RecordedPen {
  int x, y, pen;
  bool operator==(const RecordedPen&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const RecordedPen& c) {
  return os << "(" << c.x << ", " << c.y << ", " << c.pen << ")";
}

class PlotRecording : public ::testing::Test {
 public:
  static constexpr float kPerInch = 1000.0f;
  static constexpr float kOrigin = 10.0f;

 protected:
  void SetUp() override {
    vpc::setFrontEnd(nullptr);
    vpc::resetMachine();
    resetProgramState();
    resetPlotCallsState();
    resetScreenState();
    resetAxesState();
    resetPlateState();
    resetAxisDrawState();
    resetBorderState();
    startCapture();
    current = this;
  }
  void TearDown() override {
    pixelCaptureHook = nullptr;
    current = nullptr;
    resetScreenState();
    resetPlotCallsState();
    resetProgramState();
  }

  static int grid(float inches) { return int(std::lround((inches + kOrigin) * kPerInch)); }

  // Screen only, captured, single-pass text unless a test asks otherwise.
  static void startCapture() {
    screenDevice.videoMode = 32000;
    screenDevice.pixelsPerInchX = screenDevice.pixelsPerInchY = kPerInch;
    screenDevice.maxPixelX = screenDevice.maxPixelY = 32767;
    plotDevice.outputMode = -1;
    plotDevice.originX = plotDevice.originY = kOrigin;
    plotDevice.singlePassText = true;
    pixelCaptureHook = &record;
  }

  // Ctrl-K is typed once this many pen calls have been recorded.
  void ctrlKAfter(std::size_t calls) { killAt = calls; }

  // A drawn stroke from (x1, y1) to (x2, y2): the pen at the first point and
  // a draw to the second next.
  bool hasStroke(float x1, float y1, float x2, float y2) const {
    return strokeIndex(x1, y1, x2, y2) >= 0;
  }
  int strokeIndex(float x1, float y1, float x2, float y2) const {
    const RecordedPen a{grid(x1), grid(y1), 0}, b{grid(x2), grid(y2), 2};
    for (std::size_t i = 0; i + 1 < pens.size(); ++i)
      if (near(pens[i], a) && near(pens[i + 1], b) && pens[i + 1].pen == 2) return int(i);
    return -1;
  }
  int countStrokes(float x1, float y1, float x2, float y2) const {
    const RecordedPen a{grid(x1), grid(y1), 0}, b{grid(x2), grid(y2), 2};
    int n = 0;
    for (std::size_t i = 0; i + 1 < pens.size(); ++i)
      if (near(pens[i], a) && near(pens[i + 1], b) && pens[i + 1].pen == 2) ++n;
    return n;
  }

  // Where the text, drawn by SYMBOL at (x, y) with this height and angle,
  // starts among the recorded calls; -1 when it is not there.
  int textIndex(float x, float y, float height, std::string_view text, float angle = 0.0f) const {
    const std::vector<RecordedPen> want = reference(x, y, height, text, angle);
    if (want.empty()) return -1;
    for (std::size_t i = 0; i + want.size() <= pens.size(); ++i) {
      bool match = true;
      for (std::size_t k = 0; k < want.size() && match; ++k)
        match = near(pens[i + k], want[k]) && pens[i + k].pen == want[k].pen;
      if (match) return int(i);
    }
    return -1;
  }
  bool hasText(float x, float y, float height, std::string_view text, float angle = 0.0f) const {
    return textIndex(x, y, height, text, angle) >= 0;
  }

  std::vector<RecordedPen> pens;

 private:
  // One grid step of slack for rounding of positions computed two ways.
  static bool near(const RecordedPen& a, const RecordedPen& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
  }

  std::vector<RecordedPen> reference(float x, float y, float height, std::string_view text,
                                 float angle) const {
    std::vector<RecordedPen> saved;
    saved.swap(pens_());
    const std::size_t kill = killAt;
    killAt = 0;
    SYMBOL(x, y, height, text, angle, int(text.size()));
    killAt = kill;
    std::vector<RecordedPen> out;
    out.swap(pens_());
    pens_().swap(saved);
    return out;
  }
  std::vector<RecordedPen>& pens_() const { return const_cast<PlotRecording*>(this)->pens; }

  static void record(int ix, int iy, int pen) {
    if (!current) return;
    current->pens.push_back({ix, iy, pen});
    if (current->killAt != 0 && current->pens.size() == current->killAt)
      vpc::keyboard().push(0x250B);
  }

  static inline PlotRecording* current = nullptr;
  mutable std::size_t killAt = 0;
};
