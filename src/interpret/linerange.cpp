#include "interpret/linerange.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/format.h"
#include "dataset/dataset.h"
#include "interpret/brkpnt.h"
#include "inversion/fit.h"
#include "inversion/linestats.h"
#include "analysis/straightline.h"
#include "plate/axes.h"
#include "plot/pens.h"
#include "plot/plotcalls.h"
#include "reports/report.h"
#include "reports/results.h"

namespace {

constexpr int kColourBand = 6;  // the frame's pen: dark on paper, plain on the screen

bool straightLineModel() { return modelParams.modelType >= 2 && modelParams.modelType <= 4; }

// The range in heads of the curve unit; false when there is none.
bool headLimits(double& low, double& high) {
  if (!straightLineModel()) return false;
  const double h0 = initialHeadInCurveUnits();
  if (!(h0 > 0.0) || !std::isfinite(h0)) return false;
  const HeadRange r = recommendedHeadRange(modelParams.modelType);
  low = r.low * h0;
  high = r.high * h0;
  return true;
}

bool inside(float head, double low, double high) { return head >= low && head <= high; }

int activeCount() { return std::clamp<int>(activeObs.fitCount, 0, kMaxObservations); }

std::string rangeText() {
  const HeadRange r = recommendedHeadRange(modelParams.modelType);
  return fmtF(r.low, 4, 2) + " AND " + fmtF(r.high, 4, 2) + " H0";
}

// K and T with their interval from the line statistics; the line's
// fields as the slope pick leaves them.
void takeLine(const LineStatistics& s, int first, int last) {
  ModelParameters& m = modelParams;
  const ActiveObservations& a = activeObs;
  m.lineFirst = int16_t(first);
  m.lineLast = int16_t(last);
  m.lineSlope = float(s.slope);
  m.lineIntercept = float(s.intercept);
  m.lineTime1 = a.fitTime(first);
  m.lineTime2 = a.fitTime(last);
  m.lineHead1 = float(std::pow(10.0, s.intercept + s.slope * m.lineTime1));
  m.lineHead2 = float(std::pow(10.0, s.intercept + s.slope * m.lineTime2));
  float K = 0.0f, T = 0.0f;
  lineConductivity(K, T, m.lineTime1, m.lineTime2, m.lineHead1, m.lineHead2,
                   float(std::pow(10.0, s.intercept)));
}

void setInterval(const LineStatistics& s) {
  LineInterval& li = lineInterval;
  li = LineInterval{};
  li.K = modelParams.param(1);
  li.points = int16_t(s.n);
  li.dof = int16_t(s.n > 2 ? s.n - 2 : 0);
  const double h0 = initialHeadInCurveUnits();
  li.headFraction = h0 > 0.0 ? float(std::pow(10.0, s.intercept) / h0) : 0.0f;
  if (li.dof < 1) return;
  // K = c s with s = -ln(10) slope: the slope's error scaled alike.
  const double c = conductivityPerDecayRate(modelParams.modelType);
  const double t = studentT975(li.dof);
  const double half = t * std::fabs(c) * std::log(10.0) * s.slopeError;
  li.t = float(t);
  li.low = float(li.K - half);
  li.high = float(li.K + half);
  li.lowT = lineTransmissivity(li.low);
  li.highT = lineTransmissivity(li.high);
}

}  // namespace

bool readingsInRange(int& first, int& last, int& count) {
  double low, high;
  count = 0;
  if (!headLimits(low, high)) return false;
  int f = 0, l = 0;
  for (int i = 1; i <= activeCount(); ++i) {
    if (!inside(activeObs.fitHead(i), low, high)) continue;
    if (f == 0) f = i;
    l = i;
    ++count;
  }
  if (count < 2) return false;
  first = f;
  last = l;
  return true;
}

void drawHeadBand(float width) {
  double low, high;
  if (!headLimits(low, high)) return;
  const AxisSettings& a = axisSettings;
  // A downward logarithmic axis hangs below the origin, as the plot draws it.
  const float dy = a.yLog && a.yDownward ? -std::fabs(a.yDivLength) : a.yDivLength;
  const float y0 = toPlotInches(float(low), dy, a.yOffset, a.yScale, a.yLog);
  const float y1 = toPlotInches(float(high), dy, a.yOffset, a.yScale, a.yLog);
  const float height = std::fabs(float(a.yDivisions) * dy);
  const float bottom = std::min(dy, 0.0f) * float(a.yDivisions);
  if (!std::isfinite(y0) || !std::isfinite(y1)) return;
  // Only the part inside the frame.
  const float lo = std::max(std::min(y0, y1), bottom), hi = std::min(std::max(y0, y1), bottom + height);
  if (!(hi > lo) || !(width > 0.0f)) return;
  setPenColour(kColourBand);
  // Its edges, and a sparse hatch between them that leaves the points seen.
  for (float y : {lo, hi}) {
    PLOTXY(0.0f, y, kPenUp);
    PLOTXY(width, y, kPenDown);
  }
  const float step = 0.25f, rise = hi - lo;
  for (float x = 0.0f; x + rise <= width; x += step) {
    PLOTXY(x, lo, kPenUp);
    PLOTXY(x + rise, hi, kPenDown);
  }
}

bool fitLineInRange(std::string& done, std::string& why) {
  double low, high;
  if (!headLimits(low, high)) {
    why = " INITIAL HEAD NOT POSITIVE: NO RANGE OF NORMALIZED HEADS";
    return false;
  }
  std::vector<float> times, logs;
  int first = 0, last = 0;
  for (int i = 1; i <= activeCount(); ++i) {
    const float h = activeObs.fitHead(i);
    if (!inside(h, low, high)) continue;
    if (first == 0) first = i;
    last = i;
    times.push_back(activeObs.fitTime(i));
    logs.push_back(std::log10(h));
  }
  const LineStatistics s = lineStatistics(times.data(), logs.data(), int(times.size()));
  if (!s.valid) {
    why = " FEWER THAN 2 READINGS AT DIFFERENT TIMES BETWEEN " + rangeText() + ": NO LINE FITTED";
    return false;
  }
  takeLine(s, first, last);
  setInterval(s);
  fillLineHeads();
  statusFlags.modelCurrent = true;
  statusFlags.resolutionCurrent = false;
  done = " LINE THROUGH " + fmtI(s.n, 2) + " READINGS BETWEEN " + rangeText();
  return true;
}

void intervalOfPickedLine() {
  const ModelParameters& m = modelParams;
  lineInterval = LineInterval{};
  const int first = m.lineFirst, last = m.lineLast;
  if (first < 1 || last > activeCount() || last - first < 1) return;
  std::vector<float> logs;
  for (int i = first; i <= last; ++i) logs.push_back(std::log10(activeObs.fitHead(i)));
  const LineStatistics s = lineStatistics(&activeObs.fitTime(first), logs.data(), int(logs.size()));
  if (!s.valid) return;
  setInterval(s);
}
