// Straight-line slope picking for the Bouwer & Rice and Hvorslev models.
#include "interpret/brkpnt.h"

#include <algorithm>
#include <cmath>

#include "dataset/dataset.h"
#include "interpret/rltime.h"
#include "inversion/regression.h"
#include "models/straightline.h"

namespace {

constexpr int kScanAltS = 31, kScanPgUp = 73, kScanPgDn = 81, kScanEnd = 79;
constexpr float kOutsideLine = -1.0E20f;

}  // namespace

FittedLine fitLine(const float* times, const float* logHeads, int first, int last) {
  FittedLine l;
  const int n = last - first + 1;
  REGRES(times + (first - 1), logHeads + (first - 1), int16_t(n), l.intercept, l.slope, l.fit);
  l.h0 = std::pow(10.0f, l.intercept);
  l.logHead1 = l.slope * times[first - 1] + l.intercept;
  l.logHead2 = l.slope * times[last - 1] + l.intercept;
  return l;
}

float timeLag(float intercept, float slope, float initialHead) {
  return (std::log10(0.37f * initialHead) - intercept) / slope;
}

void lineConductivity(float& K, float& T, float t1, float t2, float h1, float h2, float h0) {
  switch (modelParams.modelType) {
    case 2: CALC2(K, T, t1, t2, h1, h2, h0); break;
    case 3: CALC3(K, T, t1, t2, h1, h2, h0, 'G'); break;
    case 4: CALC3(K, T, t1, t2, h1, h2, h0, 'F'); break;
    default: break;
  }
}

void fillLineHeads() {
  ActiveObservations& a = activeObs;
  const ModelParameters& m = modelParams;
  const int n = std::clamp<int>(a.fitCount, 0, kMaxObservations);
  for (int i = 1; i <= n; ++i)
    a.fitCalc(i) = (i >= m.lineFirst && i <= m.lineLast)
                       ? std::pow(10.0f, m.lineSlope * a.fitTime(i) + m.lineIntercept)
                       : kOutsideLine;
}

SlopePicker::SlopePicker(const float* times, const float* logHeads, int n, int f, int l)
    : count(n), cursor(f), first(f), last(l) {
  if (count > 0) {
    timesFalling = times[0] > times[count - 1];
    headsFalling = logHeads[0] > logHeads[count - 1];
  }
}

void SlopePicker::follow() {
  if (leftAttached) first = cursor;
  if (rightAttached) last = cursor;
}

SlopePicker::Outcome SlopePicker::key(int ch, int scan, int presses) {
  if (ch == 11) return Abort;
  if (ch == 0 && scan == kScanAltS) return ToggleQuiet;
  switch (scan) {
    case kScanPgUp:
      leftAttached = true;
      rightAttached = false;
      cursor = first;
      return Recompute;
    case kScanPgDn:
      rightAttached = true;
      leftAttached = false;
      cursor = last;
      return Recompute;
    case kScanEnd:
      return Confirm;
    default:
      break;
  }
  const int step = arrowStep(scan, timesFalling, headsFalling);
  if (step == 0 || !(leftAttached || rightAttached)) return Refused;
  if (step > 0) {
    // The left end never reaches the right one: two points stay under the line.
    const int limit = leftAttached ? last - 1 : count;
    if (cursor >= limit) return Refused;
    ++cursor;
    if (presses > 1) cursor = std::min(cursor + presses - 1, limit);
  } else {
    const int limit = rightAttached ? first + 1 : 1;
    if (cursor <= limit) return Refused;
    --cursor;
    if (presses > 1) cursor = std::max(cursor - (presses - 1), limit);
  }
  return Recompute;
}

void PKSLOP(const float*, const float*, int, float&, float&, float&, float&, int16_t&, int16_t&) {}

void BRKPNT() {}
