// Straight-line slope picking for the Bouwer & Rice and Hvorslev models.
#include "interpret/brkpnt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "interpret/crosshair.h"
#include "interpret/linerange.h"
#include "interpret/plotd.h"
#include "interpret/rltime.h"
#include "inversion/regression.h"
#include "analysis/straightline.h"
#include "analysis/units.h"
#include "plate/axes.h"
#include "plot/plotcalls.h"
#include "plot/screen.h"

namespace {

constexpr int kScanAltS = 31, kScanPgUp = 73, kScanPgDn = 81, kScanEnd = 79;
constexpr float kOutsideLine = -1.0E20f;

}  // namespace

FittedLine fitLine(const float* times, const float* logHeads, int first, int last) {
  FittedLine l;
  const int n = last - first + 1;
  regressLine(times + (first - 1), logHeads + (first - 1), int16_t(n), l.intercept, l.slope, l.fit);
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
    case 2: bouwerRiceConductivity(K, T, t1, t2, h1, h2, h0); break;
    case 3: hvorslevConductivity(K, T, t1, t2, h1, h2, h0, 'G'); break;
    case 4: hvorslevConductivity(K, T, t1, t2, h1, h2, h0, 'F'); break;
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

namespace {

constexpr const char* kHelpAttach = "<PgUp> --> attach left endpoint  <PgDn> --> attach right endpoint";
constexpr const char* kHelpMove = "Use CURSOR PAD to move or end";
const std::string kBlank8(8, ' ');

bool hvorslev() { return modelParams.modelType == 3 || modelParams.modelType == 4; }
bool straightLineModel() { return modelParams.modelType >= 2 && modelParams.modelType <= 4; }

// Plot position of a time and a log head: the heads are logarithms already.
void linePoint(float time, float logHead, float& x, float& y) {
  const AxisSettings& a = axisSettings;
  const float fx = a.xLog ? a.xDivLength : a.xScale;
  // A downward logarithmic axis hangs below the origin; the plot's
  // coefficients belong to that negative decade length.
  const float dy = a.yLog && a.yDownward ? -std::fabs(a.yDivLength) : a.yDivLength;
  const float fy = a.yLog ? dy : a.yScale;
  x = fx * time + a.xOffset;
  y = fy * logHead + a.yOffset;
}

void helpRows() {
  setTextColour(9);
  putString(23, 0, kHelpAttach);
  putString(24, 0, kHelpMove);
}

void labels() {
  const UnitSettings& u = unitSettings;
  const std::string unit = u.lengthUnitNames(std::clamp<int>(u.modelDistanceUnit, 1, 4)).str() +
                           "/" + u.timeUnitNames(std::clamp<int>(u.modelTimeUnit, 1, 4)).str();
  setTextColour(7);
  if (straightLineModel())
    putString(20, 0, "CONDUCTIVITY:          " + unit + "  TRANSMISSIVITY:            square" + unit);
  putString(21, 0, "TIME:");
  putString(21, 13, "HEAD: ");
  putString(21, 28, "SLOPE: ");
  putString(21, 44, "INTERCEPT:");
  putString(21, 64, "FIT: ");
  if (hvorslev()) {
    putString(22, 0, "TIME (0.37H0):");
    putString(22, 25, "HEAD0:");
    showReal(22, 32, wellInfo.initialHead, 8);
  }
  helpRows();
}

// true: the pick is to end.
bool confirmEnd() {
  setTextColour(11);
  putString(24, 0, "     DO YOU REALLY WANT TO END THIS PICK?       ");
  putString(24, 48, std::string(22, ' '));
  placeCursor(24, 42);
  soundBeep(60, 700);
  bool yes = false;
  inputYesNo(24, 42, yes);
  if (!yes) {
    // The question is longer than the help row it gives back.
    blankRow(24);
    helpRows();
    return false;
  }
  // Teletype blanks up to column 78 only: the last cell of row 24 would
  // scroll the graphics page.
  clearRows(21, 24);
  return true;
}

}  // namespace

void pickSlope(const float* times, const float* logHeads, int count, float& t1, float& t2, float& h1,
            float& h2, int16_t& first, int16_t& last, int freshFirst, int freshLast) {
  ModelParameters& m = modelParams;
  if (count <= 1) {
    m.lineSlope = 0.0f;
    return;
  }
  labels();

  // A pick kept from a larger set of points would reach past this one:
  // start afresh as for an outdated one, on the readings inside the
  // recommended range (the whole run when fewer than two lie there).
  if (!statusFlags.modelCurrent || first > count || last > count) {
    const bool onRange = freshFirst >= 1 && freshFirst < freshLast && freshLast <= count;
    first = int16_t(onRange ? freshFirst : 1);
    last = int16_t(onRange ? freshLast : count);
  }
  statusFlags.modelCurrent = false;
  if (first <= 0) first = 1;
  if (last <= first) last = int16_t(count);

  SlopePicker p(times, logHeads, count, first, last);
  bool firstDrawing = true;
  float lx1 = 0, ly1 = 0, lx2 = 0, ly2 = 0;  // the line on the screen

  auto recompute = [&] {
    p.follow();
    first = int16_t(p.first);
    last = int16_t(p.last);
    const int n = p.last - p.first + 1;
    setTextColour(7);
    if (p.leftAttached || p.rightAttached) {
      showReal(21, 6, times[p.cursor - 1], 5);
      showReal(21, 19, std::pow(10.0f, logHeads[p.cursor - 1]), 8);
    }
    if (n >= 2) {
      const FittedLine l = fitLine(times, logHeads, p.first, p.last);
      m.lineIntercept = l.intercept;
      m.lineSlope = l.slope;
      if (hvorslev()) showReal(22, 15, timeLag(l.intercept, l.slope, initialHeadInCurveUnits()), 8);
      showReal(21, 35, l.slope, 8);
      showReal(21, 54, l.h0, 8);
      showReal(21, 68, l.fit, 8);
      setPenColour(9);
      if (!firstDrawing) {
        // Drawn by exclusive or (pickStraightLine): the second drawing removes it.
        PLOTXY(lx1, ly1, kPenUp);
        PLOTXY(lx2, ly2, kPenDown);
      }
      linePoint(times[p.first - 1], l.logHead1, lx1, ly1);
      linePoint(times[p.last - 1], l.logHead2, lx2, ly2);
      PLOTXY(lx1, ly1, kPenUp);
      PLOTXY(lx2, ly2, kPenDown);
      firstDrawing = false;
      if (straightLineModel()) {
        t1 = times[p.first - 1];
        t2 = times[p.last - 1];
        h1 = std::pow(10.0f, l.logHead1);
        h2 = std::pow(10.0f, l.logHead2);
        float K = 0.0f, T = 0.0f;
        lineConductivity(K, T, t1, t2, h1, h2, l.h0);
        setTextColour(7);
        showReal(20, 14, K, 8);
        if (T > 0.0f)
          showReal(20, 50, T, 8);
        else
          putString(20, 50, "UNKNOWN                 ");
      }
    } else {
      putString(21, 35, kBlank8);
      putString(21, 54, kBlank8);
      putString(21, 68, kBlank8);
      if (!firstDrawing && n == 1) {
        setPenColour(9);
        PLOTXY(lx1, ly1, kPenUp);
        PLOTXY(lx2, ly2, kPenDown);
        firstDrawing = true;
        putString(20, 14, kBlank8);
        putString(20, 50, kBlank8);
        if (hvorslev()) putString(22, 15, kBlank8);
      }
    }
  };

  recompute();
  for (;;) {
    int ch = 0, scan = 0, presses = 0;
    if (p.leftAttached || p.rightAttached) {
      float x, y;
      linePoint(times[p.cursor - 1], logHeads[p.cursor - 1], x, y);
      if (!blinkAndPoll(x, y, ch, scan, presses)) continue;
    } else {
      nextKeys(ch, scan, presses);
    }
    switch (p.key(ch, scan, presses)) {
      case SlopePicker::Abort:
        return;
      case SlopePicker::ToggleQuiet:
        crosshairQuiet = !crosshairQuiet;
        break;
      case SlopePicker::Recompute:
        recompute();
        break;
      case SlopePicker::Refused:
        soundBeep(60, 1000);
        break;
      case SlopePicker::Confirm:
        if (confirmEnd()) return;
        break;
      default:
        break;
    }
  }
}

void pickStraightLine() {
  ActiveObservations& a = activeObs;
  ModelParameters& m = modelParams;
  AxisSettings& ax = axisSettings;
  keepAxesForReplot(true);
  ax.xLog = false;
  ax.yLog = true;
  ax.fixedScaling = false;
  automaticAxes();
  plotData(false, true, false, false, 4.0f);  // with the band of the recommended range
  const int n = std::clamp<int>(a.fitCount, 0, kMaxObservations);
  for (int i = 1; i <= n; ++i) a.fitCalc(i) = std::log10(a.fitHead(i));

  int freshFirst = 0, freshLast = 0, inside = 0;
  readingsInRange(freshFirst, freshLast, inside);
  screenDevice.xorMode = true;
  pickSlope(a.fitTime.data(), a.fitCalc.data(), n, m.lineTime1, m.lineTime2, m.lineHead1,
         m.lineHead2, m.lineFirst, m.lineLast, freshFirst, freshLast);
  screenDevice.xorMode = false;

  setTextColour(11);
  putString(23, 10, "PRESS ANY KEY TO CONTINUE");
  PLOTXY(0.0f, 0.0f, kPlotEnd);
  keepAxesForReplot(false);

  fillLineHeads();
  intervalOfPickedLine();
  statusFlags.modelCurrent = true;
}
