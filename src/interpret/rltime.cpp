// Curve matching of the Cooper et al. model and the window pick.
#include "interpret/rltime.h"

#include <algorithm>
#include <cmath>

#include "plate/axes.h"
#include "plot/screen.h"

namespace {

constexpr int kScanAltS = 31;
constexpr int kScanUp = 72, kScanLeft = 75, kScanRight = 77, kScanEnd = 79, kScanDown = 80;

// Pixel of a page position in inches, clamped to the screen; NaN from a
// degenerate axis lands on 0 rather than in an undefined conversion.
int toPixel(float inches, float perInch, int maxPixel) {
  float p = inches * perInch;
  if (p > float(maxPixel)) p = float(maxPixel);
  if (!(p >= 0.0f)) p = 0.0f;
  return int(p + 0.5f);
}

}  // namespace

void crosshairPosition(float time, float head, float& x, float& y) {
  const AxisSettings& a = axisSettings;
  const float fx = a.xLog ? a.xDivLength : a.xScale;
  const float fy = a.yLog ? a.yDivLength : a.yScale;
  const float t = a.xLog ? std::log10(time) : time;
  const float h = a.yLog ? std::log10(head) : head;
  x = fx * t + a.xOffset;
  y = fy * h + a.yOffset;
}

int arrowStep(int scan, bool timesFalling, bool headsFalling) {
  switch (scan) {
    case kScanRight: return timesFalling ? -1 : 1;
    case kScanLeft: return timesFalling ? 1 : -1;
    case kScanUp: return headsFalling ? -1 : 1;
    case kScanDown: return headsFalling ? 1 : -1;
    default: return 0;
  }
}

bool stepToNext(int& i, int count, int presses) {
  if (i >= count) return false;
  ++i;
  if (presses > 1) i = std::min(i + presses - 1, count);
  return true;
}

bool stepToPrevious(int& i, int presses) {
  if (i < 2) return false;
  --i;
  if (presses > 1) i = std::max(i - (presses - 1), 2);
  return true;
}

PointPicker::PointPicker(const float* t, const float* h, int n) : times(t), heads(h), count(n) {
  if (count > 0) {
    timesFalling = times[0] > times[count - 1];
    headsFalling = heads[0] > heads[count - 1];
  }
}

PointPicker::Outcome PointPicker::key(int ch, int scan, int presses) {
  if (ch == 11) return Ignored;
  if (ch == 0 && scan == kScanAltS) return ToggleQuiet;
  if (scan == kScanEnd) return Abandoned;
  if (ch == 'P' || ch == 'p') {
    float x, y;
    crosshairPosition(times[current - 1], heads[current - 1], x, y);
    if (++picks < 2) {
      firstIndex = current;
      firstX = x;
      return Picked;
    }
    first = std::min(firstIndex, current);
    last = std::max(firstIndex, current);
    leftX = std::min(firstX, x);
    rightX = std::max(firstX, x);
    return Done;
  }
  const int step = arrowStep(scan, timesFalling, headsFalling);
  if (step > 0) return stepToNext(current, count, presses) ? Moved : Refused;
  if (step < 0) return stepToPrevious(current, presses) ? Moved : Refused;
  return Ignored;
}

void crosshairArms(int& halfWidth, int& halfHeight) {
  halfWidth = int(0.3f * screenDevice.pixelsPerInchX + 0.5f);
  halfHeight = int(0.3f * screenDevice.pixelsPerInchY + 0.5f);
}

bool calibrateTick(double elapsed, int& cycles, int& halfPeriod) {
  const float e = float(elapsed);
  if (!(e > 0.0f && e < 0.5f)) return false;
  float f = 0.36f / e;
  while (f > 2.0f) {
    cycles *= 2;
    f *= 0.5f;
  }
  halfPeriod = int(8000.0f * f);
  return true;
}

void crosshairPixel(float x, float y, int& column, int& row) {
  (void)toPixel;
  column = 0;
  row = 0;
  (void)x;
  (void)y;
}

void PKPOINT(int16_t&, int16_t&, float&, float&, const float*, const float*, int) {}

void RLTIME() {}
