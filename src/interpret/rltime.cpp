// Curve matching of the Cooper et al. model and the window pick.
#include "interpret/rltime.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "console/console.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "editors/forms.h"
#include "interpret/crosshair.h"
#include "interpret/plotd.h"
#include "analysis/invert.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "plate/axes.h"
#include "plate/axisdraw.h"
#include "plot/plotcalls.h"
#include "plot/screen.h"
#include "analysis/kgs_forward.h"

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

// Vertical division length as the axis stands on the screen: a downward
// logarithmic axis hangs below the origin, and the plot's coefficients were
// made for that negative length although the record holds it positive.
float drawnYDivLength() {
  const AxisSettings& a = axisSettings;
  return a.yLog && a.yDownward ? -std::fabs(a.yDivLength) : a.yDivLength;
}

}  // namespace

void crosshairPosition(float time, float head, float& x, float& y) {
  const AxisSettings& a = axisSettings;
  const float fx = a.xLog ? a.xDivLength : a.xScale;
  const float fy = a.yLog ? drawnYDivLength() : a.yScale;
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
  const ScreenDevice& s = screenDevice;
  column = toPixel(x + plotDevice.originX, s.pixelsPerInchX, s.maxPixelX);
  row = s.maxPixelY - toPixel(y + plotDevice.originY, s.pixelsPerInchY, s.maxPixelY);
}

namespace {

constexpr int kBeepCycles = 60, kBeepDelay = 1000;

float axisTop() { return float(axisSettings.yDivisions) * drawnYDivLength(); }

// A vertical line over the whole axis height at x, by exclusive or in
// colour 13, so that drawing it again removes it.
void edgeLine(float x) {
  PLOTXY(x, 0.0f, kPenUp);
  PLOTXY(x, axisTop(), kPenDown);
}

void xorEdge(float x) {
  const bool was = screenDevice.xorMode;
  screenDevice.xorMode = true;
  setPenColour(13);
  edgeLine(x);
  screenDevice.xorMode = was;
}

void xorEdges(float left, float right) {
  xorEdge(left);
  xorEdge(right);
}

// plotPolyline against the vertical axis as it stands on the screen (hanging
// below the origin when downward and logarithmic).
void drawnGNPLOT(const float* x, const float* y, int n, bool symbols) {
  const float kept = axisSettings.yDivLength;
  axisSettings.yDivLength = drawnYDivLength();
  plotPolyline(x, y, n, symbols);
  axisSettings.yDivLength = kept;
}

// The model curve over the window: fitCalc, or another set of heads of all
// working points (point 1 first).
void windowCurve(const float* heads) {
  const AnalysisWindow& w = analysisWindow;
  const int first = std::max<int>(w.fitFirst, 1);
  drawnGNPLOT(&activeObs.fitTime(first), heads + (first - 1), w.fitSpan, false);
}
void windowCurve() { windowCurve(activeObs.fitCalc.data()); }

void xorCurve() {
  const bool was = screenDevice.xorMode;
  screenDevice.xorMode = true;
  setPenColour(9);
  windowCurve();
  screenDevice.xorMode = was;
}

void allObservations() {
  setPenColour(4);
  plotObservations(obsTable.obsTime.data(), obsTable.obsHead.data(), obsTable.obsMasked.data(),
         obsTable.obsCount);
}

void statusRows() {
  setTextColour(7);
  putString(0, 20, activeObs.dataSetName);
  if (statusFlags.modelCurrent) {
    putString(0, 30, "FIT:");
    // In the misfit's own measure, as INVERT's running error.
    showReal(0, 35, fitError.misfit == Misfit::Log ? fitError.percent : fitError.value, 8);
  }
  statusParameterLabels();
  showReal(1, 37, modelParams.param(1), 8);
  showReal(2, 37, modelParams.param(2), 8);
}

void menuRows() {
  clearRows(21, 24);
  setTextColour(9);
  putString(21, 5, " <E> --> Edit model parameters <F> --> Fix model parameters");
  putString(22, 5, " <I> --> Invert                <P> --> Replot");
  putString(23, 5, " <W> --> Window                <D> --> Delete Window");
  putString(24, 5, " <Q> --> Quit         ");
  statusRows();
}

void pressAnyKey() {
  clearRows(21, 24);
  setTextColour(11);
  putString(23, 10, "PRESS ANY KEY TO CONTINUE");
}

// Per-iteration picture of the inversion: the old curve rubbed out, the
// observations it may have cut drawn again, the new curve drawn.
// The curve goes by exclusive or, as W and D draw it: rubbing it out in
// colour 0 would also take the window edges' pixels where it crossed them,
// and symbols drawn again would cover the edges' crossings. Taken away by
// exclusive or, it leaves every symbol and edge as it was.
void inversionCurveUpdate(const float* previousCalc) {
  const bool was = screenDevice.xorMode;
  screenDevice.xorMode = true;
  setPenColour(9);
  windowCurve(previousCalc);
  windowCurve();
  screenDevice.xorMode = was;
}

bool pickPoints(int16_t& first, int16_t& last, float& leftX, float& rightX, const float* times,
                const float* heads, int count) {
  if (count < 1) return false;
  PointPicker p(times, heads, count);
  for (;;) {
    float x, y;
    crosshairPosition(times[p.current - 1], heads[p.current - 1], x, y);
    int ch = 0, scan = 0, presses = 0;
    if (!blinkAndPoll(x, y, ch, scan, presses)) continue;
    switch (p.key(ch, scan, presses)) {
      case PointPicker::ToggleQuiet:
        crosshairQuiet = !crosshairQuiet;
        break;
      case PointPicker::Refused:
        soundBeep(kBeepCycles, kBeepDelay);
        break;
      case PointPicker::Abandoned:
        // A single edge already drawn would stay behind as a stray line.
        if (p.picks == 1) xorEdge(p.firstX);
        return false;
      case PointPicker::Picked:
      case PointPicker::Done: {
        xorEdge(x);
        if (p.picks < 2) break;
        first = int16_t(p.first);
        last = int16_t(p.last);
        leftX = p.leftX;
        rightX = p.rightX;
        return true;
      }
      default:
        break;
    }
  }
}

}  // namespace

void pickTwoPoints(int16_t& first, int16_t& last, float& leftX, float& rightX, const float* times,
             const float* heads, int count) {
  pickPoints(first, last, leftX, rightX, times, heads, count);
}

void curveMatching() {
  AnalysisWindow& w = analysisWindow;
  ActiveObservations& a = activeObs;
  AxisSettings& ax = axisSettings;
  // "WORKING" goes up beside the parameters, clear of the plot.
  workingRow = 1;
  workingCol = 70;
  if (w.fitFirst > 1 || w.fitLast < a.fitCount) statusFlags.modelCurrent = false;
  w.setAll(a.fitCount);
  bool windowSet = false;
  float leftEdge = 0.0f, rightEdge = 0.0f;
  bool savedFixed = ax.fixedScaling;
  bool firstPass = true;

  for (;;) {  // one picture
    if (!statusFlags.modelCurrent) computeForward();
    if (firstPass) {
      keepAxesForReplot(true);
      savedFixed = ax.fixedScaling;
      firstPass = false;
    }
    ax.fixedScaling = false;
    defaultAxisKinds(ax.xLog, ax.yLog);
    automaticAxes();
    plotData(false, true, false, false, 5.0f);
    if (windowSet) xorEdges(leftEdge, rightEdge);

    bool replot = false;
    while (!replot) {  // one menu
      menuRows();
      bool menuShown = false;
      while (!menuShown && !replot) {  // keys of this menu
        int ch = 0, scan = 0;
        readKey(ch, scan);
        switch (std::toupper(ch)) {
          case 'W': {
            clearRows(21, 24);
            setTextColour(9);
            putString(21, 5, "Use <P> to pick edge of analysis window");
            putString(22, 5, "Use CURSOR PAD to move");
            xorCurve();
            if (windowSet) xorEdges(leftEdge, rightEdge);
            screenDevice.xorMode = false;
            const bool picked = pickPoints(w.fitFirst, w.fitLast, leftEdge, rightEdge,
                                           a.fitTime.data(), a.fitHead.data(), a.fitCount);
            // After End the old edges still mark the window: show them again.
            if (!picked && windowSet) xorEdges(leftEdge, rightEdge);
            windowSet = true;
            w.fitSpan = int16_t(w.fitLast - w.fitFirst + 1);
            w.windowFlag = false;
            statusFlags.modelCurrent = false;
            computeForward();
            xorCurve();
            allObservations();
            menuShown = true;
            break;
          }
          case 'I':
            // The curve of the window is on the screen already (by exclusive
            // or); drawing it again plainly would spoil its rubbing out.
            clearRows(21, 24);
            runInversion(1, inversionSettings.minImprovement, inversionSettings.targetPercent, true,
                   inversionCurveUpdate);
            menuShown = true;
            break;
          case 'E':
          case 'F':
          case 'P': {
            pressAnyKey();
            PLOTXY(0.0f, 0.0f, kPenUp);
            PLOTXY(0.0f, 0.0f, kPlotEnd);
            const int k = std::toupper(ch);
            if (k == 'E') editModelValues();
            if (k == 'F') editFixedFlags();
            // As after EDIT MODEL and FIX: the matrix belongs to the old setup.
            if (k != 'P') statusFlags.resolutionCurrent = false;
            replot = true;
            break;
          }
          case 'D':
            if (!windowSet) break;
            xorEdges(leftEdge, rightEdge);
            xorCurve();
            w.setAll(a.fitCount);
            statusFlags.modelCurrent = false;
            computeForward();
            xorCurve();
            screenDevice.xorMode = false;
            allObservations();
            windowSet = false;
            leftEdge = rightEdge = 0.0f;
            // The fit shown belongs to the window just given up.
            statusRows();
            break;
          case 'Q':
            pressAnyKey();
            PLOTXY(0.0f, 0.0f, kOriginPenUp);
            PLOTXY(0.0f, 0.0f, kPlotEnd);
            keepAxesForReplot(false);
            ax.fixedScaling = savedFixed;
            return;
          default:
            soundBeep(kBeepCycles, kBeepDelay);
            break;
        }
      }
    }
  }
}
