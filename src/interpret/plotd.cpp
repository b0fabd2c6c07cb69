// Data and model plot.
#include "interpret/plotd.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "dataset/dataset.h"
#include "interpret/linerange.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "plate/axes.h"
#include "plate/axisdraw.h"
#include "plate/border.h"
#include "plate/plate.h"
#include "plot/plotcalls.h"
#include "plot/plotter.h"
#include "plot/screen.h"

namespace {

// plotData keeps yDivLength positive in the record, but a downward logarithmic
// axis hangs below the origin and axisScale made its coefficients for the
// negative length; whatever is drawn after the plot uses that length.
float drawnYDivLength() {
  const AxisSettings& a = axisSettings;
  return a.yDownward && a.yLog ? -std::fabs(a.yDivLength) : a.yDivLength;
}

constexpr float kScreenXAxis = 8.0f;
constexpr float kScreenYAxis = 5.0f;
constexpr float kTitleHeight = 0.225f;
constexpr float kLetterAdvance = 0.86f;
constexpr float kSymbolHalf = 0.025f;
// On paper a point is a square of a little over 4 points: the screen's
// would be lost in print.
constexpr float kPrintSymbolHalf = 0.028f;
constexpr int kColourFrame = 6;
constexpr int kColourObservations = 4;
constexpr int kColourModel = 9;
constexpr float kPageMargin = 0.05f;

// The legend and the box of fitted values beside a plain plot on paper:
// letters of 0.1 inch, rows 0.2 apart, 0.35 inch right of the frame.
constexpr float kLegendText = 0.1f, kLegendRow = 0.2f, kLegendGap = 0.35f;

const char* modelName(int type) {
  static const char* const names[] = {"Cooper et al.", "Bouwer & Rice", "Hvorslev",
                                      "Hvorslev, impervious boundary", "KGS (Hyder et al.)",
                                      "High-K, confined (Butler)", "High-K, unconfined (Springer-Gelhar)"};
  return type >= 1 && type <= 7 ? names[type - 1] : "";
}

// Flush left: the lines of the legend start where they are put.
void legendText(float x, float y, const std::string& text) {
  const bool before = plotDevice.leftAlignedText;
  plotDevice.leftAlignedText = true;
  SYMBOL(x, y - 0.43f * kLegendText, kLegendText, text, 0.0f, int(text.size()));
  plotDevice.leftAlignedText = before;
}

float legendWidth(const std::string& text) {
  return (float(text.size()) * 6.0f - 2.0f) / 7.0f * kLegendText;
}

// The observations' marker and the model's line by name, then the fitted
// values with their units and the fitting error, boxed. Plot inches from
// the axes' origin; right is the frame's right side, top its top.
void drawLegend(float right, float top) {
  const float x = right + kLegendGap, textX = x + 0.3f;
  float y = top - kLegendRow / 2.0f;
  const bool model = statusFlags.modelCurrent;
  const int type = modelParams.modelType;
  setPenColour(kColourObservations);
  const int16_t shapeBefore = boxShape;
  boxShape = 0;
  BOX(x + 0.1f, y, kPrintSymbolHalf, kPrintSymbolHalf, false);
  boxShape = shapeBefore;
  setPenColour(kColourFrame);
  legendText(textX, y, "Observations");
  if (!model) return;
  y -= kLegendRow;
  setPenColour(kColourModel);
  PLOTXY(x, y, kPenUp);
  PLOTXY(x + 0.2f, y, kPenDown);
  setPenColour(kColourFrame);
  legendText(textX, y, std::string(modelName(type)) + (modelParams.fitted() ? "" : " line"));

  std::vector<std::string> values{modelRow(2), modelRow(3)};
  if (type == kKgsModel) values.push_back(modelRow(5));
  // The error in the misfit's own measure, as the listings give it.
  switch (fitError.misfit) {
    case Misfit::Heads: {
      std::string unit = unitSettings.lengthUnitNames(std::clamp<int>(unitSettings.curveDistanceUnit, 1, 4)).str();
      unit.erase(0, unit.find_first_not_of(' '));
      values.push_back("RMS OF THE HEADS: " + titleNumber(fitError.value) + " " + unit);
      break;
    }
    case Misfit::Weighted: values.push_back("CHI-SQUARE PER D.F.: " + titleNumber(fitError.value)); break;
    case Misfit::Log: values.push_back("FITTING ERROR: " + titleNumber(fitError.percent) + " %"); break;
  }
  values.erase(std::remove(values.begin(), values.end(), std::string()), values.end());
  float wide = 0.0f;
  for (const std::string& v : values) wide = std::max(wide, legendWidth(v));
  const float boxTop = y - kLegendRow / 2.0f - 0.1f, pad = 0.08f;
  const float boxBottom = boxTop - float(values.size()) * kLegendRow - 2.0f * pad;
  PLOTXY(x - pad, boxTop, kPenUp);
  PLOTXY(x + wide + pad, boxTop, kPenDown);
  PLOTXY(x + wide + pad, boxBottom, kPenDown);
  PLOTXY(x - pad, boxBottom, kPenDown);
  PLOTXY(x - pad, boxTop, kPenDown);
  y = boxTop - pad - kLegendRow / 2.0f;
  for (const std::string& v : values) {
    legendText(x, y, v);
    y -= kLegendRow;
  }
}


// Arrays of the data set hold 60 points; a stale index or count never
// reads past them.
int clampedCount(int first, int count) {
  if (first < 1 || first > kMaxObservations) return 0;
  if (count > kMaxObservations - first + 1) count = kMaxObservations - first + 1;
  return count > 0 ? count : 0;
}

// The model curve of the Cooper et al. model, drawn by exclusive or so that
// drawing it again rubs it out.
void xorCurve() {
  const AnalysisWindow& w = analysisWindow;
  int n = clampedCount(w.fitFirst, w.fitSpan);
  screenDevice.xorMode = true;
  setPenColour(kColourModel);
  if (n > 0) {
    // Against the axis as it hangs on the screen, not as the record keeps it.
    float kept = axisSettings.yDivLength;
    axisSettings.yDivLength = drawnYDivLength();
    plotPolyline(&activeObs.fitTime(w.fitFirst), &activeObs.fitCalc(w.fitFirst), n, false);
    axisSettings.yDivLength = kept;
  }
  screenDevice.xorMode = false;
}

}  // namespace

float reservedBand(bool screenPlot, float reservedRows) {
  float screenHeight = 0.0f;
  if (screenPlot) screenHeight = float(screenDevice.maxPixelY) / screenDevice.pixelsPerInchY;
  if (reservedRows > 0.0f) return reservedRows * screenHeight / 25.0f;
  return 0.0f;
}

float axisOffset(int xDivisions, float xDivLength, int yDivisions, float yDivLength) {
  float m = 0.25f * std::sqrt(float(xDivisions) * xDivLength * float(yDivisions) * yDivLength);
  // A NaN from a degenerate axis falls back to the smallest offset too.
  if (!(m >= 1.25f)) m = 1.25f;
  return m;
}

int16_t observationShape(bool yLogarithmic, float head, bool masked) {
  if (masked) return 4;
  if (yLogarithmic && head < 0.0f) return 2;
  return 1;
}

bool insideAxisBox(float x, float y, float w, float h) {
  float lower = -0.001f, upper = h;
  if (h < 0.0f) {
    lower = h;
    upper = -0.001f;
  }
  return 0.99f * x <= w && x >= -0.00099f && 0.99f * y <= upper && y >= 0.99f * lower;
}

Text<16> automaticTimeTitle() {
  int16_t c = unitSettings.curveTimeUnit;
  if (c < 1 || c > 4) c = 1;
  return wellInfo.timeAxisTitles(c);
}

Text<16> automaticHeadTitle() {
  if (wellInfo.initialHead == 1.0f) return Text<16>("H/H0");
  int16_t c = unitSettings.curveDistanceUnit;
  if (c < 1 || c > 4) c = 1;
  return wellInfo.headAxisTitles(c);
}

void keepAxesForReplot(bool save) {
  AxisGeometry& g = axisGeometry;
  if (save) {
    savedAxisSettings = axisSettings;
    g.savedXAxisLength = g.xAxisLength;
    g.savedYAxisLength = g.yAxisLength;
  } else {
    axisSettings = savedAxisSettings;
    g.xAxisLength = g.savedXAxisLength;
    g.yAxisLength = g.savedYAxisLength;
  }
}

void plotObservations(const float* times, const float* heads, const bool* masked, int count) {
  const AxisSettings& a = axisSettings;
  const float dy = drawnYDivLength();
  float w = float(a.xDivisions) * a.xDivLength;
  float h = float(a.yDivisions) * dy;
  int16_t shapeBefore = boxShape;
  for (int i = 0; i < count; ++i) {
    float x = toPlotInches(times[i], a.xDivLength, a.xOffset, a.xScale, a.xLog);
    float y = toPlotInches(heads[i], dy, a.yOffset, a.yScale, a.yLog);
    if (!insideAxisBox(x, y, w, h)) continue;
    bool negative = a.yLog && heads[i] < 0.0f;
    boxShape = observationShape(a.yLog, heads[i], masked[i]);
    const float half = plotDevice.outputMode > 0 ? kPrintSymbolHalf : kSymbolHalf;
    BOX(x, y, half, half, negative);
    if (abortKeyPressed()) break;
  }
  boxShape = shapeBefore;
}

void plotData(bool hardcopy, bool screen, bool endPlot, bool caption, float reservedRows) {
  if (!hardcopy && !screen) return;
  AxisSettings& a = axisSettings;
  AxisGeometry& g = axisGeometry;
  AxisTextExtent& t = axisTextExtent;
  const bool plateMode = plate.plateMode;
  const bool automatic = !a.fixedScaling;
  const bool screenPlot = !hardcopy;

  plotDevice.singlePassText = (!hardcopy && !plateMode) || (plateMode && plate.draftCopy);

  // A bare screen plot of hand-set axes borrows them at screen size and
  // gives them back afterwards.
  const bool borrowedAxes = a.fixedScaling && !hardcopy && !plateMode;
  if (automatic || borrowedAxes) {
    if (borrowedAxes)
      keepAxesForReplot(true);
    else
      automaticAxes();
    g.xAxisLength = kScreenXAxis;
    g.yAxisLength = kScreenYAxis;
    a.xDivLength = kScreenXAxis / float(a.xDivisions);
    a.yDivLength = kScreenYAxis / float(a.yDivisions);
  }

  if (plateMode) {
    bool escaped = false;
    plateEditor(hardcopy, escaped);
    // The form goes either way: the plot-file questions start on a clean screen.
    clearScreen();
    if (escaped) return;
  }

  // Where the plot goes is asked before it starts: the device, its port or
  // its file; the drivers only draw.
  if (hardcopy) openPlotTarget(plateMode);

  armAbortKey();
  if (screenPlot)
    PLOTXY(1.0f, 0.0f, kPlotStart);
  else
    PLOTXY(0.0f, 1.0f, kPlotStart);

  const float band = reservedBand(screenPlot, reservedRows);
  if (automatic) a.yDivLength = (g.yAxisLength - band) / float(a.yDivisions);

  const float m = axisOffset(a.xDivisions, a.xDivLength, a.yDivisions, a.yDivLength);
  const float h = kTitleHeight;
  t.textSizeCap = 0.15f;
  t.textSizeCapSet = true;

  // A downward axis: a linear one carries its largest value at the origin,
  // a logarithmic one hangs below the origin.
  g.plotYStart = a.yStart;
  if (a.yDownward) {
    if (a.yLog) {
      a.yDivLength = -std::fabs(a.yDivLength);
    } else {
      g.plotYStart = a.yStart + float(a.yDivisions) * a.yIncrement;
      a.yIncrement = -std::fabs(a.yIncrement);
    }
  }

  g.axisOriginX = m;
  g.axisOriginY = m + band;

  const float width = float(a.xDivisions) * a.xDivLength;
  const float height = float(a.yDivisions) * a.yDivLength;
  // A hanging axis runs down from the origin: the origin goes up by the
  // axis height so that the frame, like an upright one, stands on the
  // lower-left corner instead of falling off the bottom of the page.
  const float hang = height < 0.0f ? -height : 0.0f;

  [&] {
    if (plateMode && screenPlot && plate.previewOnScreen) shrinkToScreen();
    if (plateMode) {
      PLOTXY(0.0f, 0.0f, kOriginPenUp);
      setPenColour(kColourFrame);
      bool aborted = false;
      drawBorder(hardcopy, aborted);
      if (aborted) return;
      PLOTXY(0.0f, 0.0f, kOriginPenUp);
      g.axisOriginX = plate.windowLeft;
      g.axisOriginY = plate.windowBottom;
    }
    PLOTXY(g.axisOriginX, g.axisOriginY + hang, kOriginPenUp);

    if (!plateMode) {
      setPenColour(kColourFrame);
      const Text<8>& name = activeObs.dataSetName;
      int n = trimmedLength(name);
      if (caption && n > 0 && !plate.draftCopy)
        SYMBOL(width / 2.0f - float(n) * kLetterAdvance * h, 1.05f * std::fabs(height) - hang,
               2.0f * h, name.view(), 0.0f, n);
    }

    drawFrameAndAxes(a.xDivLength, a.yDivLength, a.xDivisions, a.yDivisions, a.xStart, g.plotYStart,
           a.xIncrement, a.yIncrement, a.xMinor, a.yMinor, true);
    axisScale(a.xOffset, a.xScale, a.xStart, a.xDivLength, a.xIncrement, a.xMinor, a.xLog);
    axisScale(a.yOffset, a.yScale, g.plotYStart, a.yDivLength, a.yIncrement, a.yMinor, a.yLog);
    if (abortKeyPressed()) return;

    if (automatic) {
      wellInfo.xAxisTitle = automaticTimeTitle();
      wellInfo.yAxisTitle = automaticHeadTitle();
    }
    float titleX = width / 2.0f, titleY = t.numbersBottomY - 1.5f * h;
    if (plateMode) clearOfTitleBlock(wellInfo.xAxisTitle, h, g.axisOriginX, g.axisOriginY + hang,
                                     t.numbersBottomY, titleX, titleY);
    centredText(titleX, titleY, h, wellInfo.xAxisTitle.view(), 0.0f, 16);
    // Upwards the letters reach h / 2 left of the title's line: a wide
    // number (0.001) must not push them off the page's left edge.
    const float leftmost = kPageMargin + 0.5f * h - g.axisOriginX;
    centredText(std::max(t.numbersLeftX - 2.0f * h, leftmost), height / 2.0f, h, wellInfo.yAxisTitle.view(), 90.0f,
           16);
    if (abortKeyPressed()) return;

    // The straight-line models' recommended range of heads.
    drawHeadBand(width);
    setPenColour(kColourObservations);
    plotObservations(obsTable.obsTime.data(), obsTable.obsHead.data(), obsTable.obsMasked.data(),
           clampedCount(1, obsTable.obsCount));
    if (abortKeyPressed()) return;

    if (statusFlags.modelCurrent && modelParams.fitted()) {
      xorCurve();
    } else if (statusFlags.modelCurrent && reservedRows <= 1.0f) {
      // The interactive loops draw their own line.
      const ModelParameters& p = modelParams;
      int n = clampedCount(p.lineFirst, p.lineLast - p.lineFirst + 1);
      setPenColour(kColourModel);
      if (n > 0) plotPolyline(&activeObs.fitTime(p.lineFirst), &activeObs.fitCalc(p.lineFirst), n, false);
    }
    // On paper a plain plot says what its marks are and what was fitted.
    if (hardcopy && !plateMode) drawLegend(width, std::fabs(height) - hang);
  }();

  disarmAbortKey();
  if (endPlot) {
    PLOTXY(0.0f, 0.0f, kOriginPenUp);
    PLOTXY(0.0f, 0.0f, kPlotEnd);
  } else {
    setPenColour(kColourFrame);
  }
  if (borrowedAxes) keepAxesForReplot(false);
  a.yIncrement = std::fabs(a.yIncrement);
  a.yDivLength = std::fabs(a.yDivLength);
}

void clearOfTitleBlock(const Text<16>& title, float h, float originX, float originY, float numbersBottom,
                       float& x, float& y) {
  const Plate& p = plate;
  const float H = p.titleBlockHeight;
  if (H < 0.01f) return;
  const float gap = 0.25f * h;
  const float top = p.borderBottom + H - originY;
  // Below the centre: half a letter and the descenders (2 of 7 units);
  // above it, the capitals reach 6/7 - 1/2 of a letter.
  const float below = 0.5f * h + 2.0f / 7.0f * h, above = (6.0f / 7.0f - 0.5f) * h;
  const float highest = numbersBottom - gap - above;
  if (y - below < top + gap) y = std::min(top + gap + below, highest);
  if (!p.labelPlate) return;
  const float labelBottom = top + 0.05f * H, labelTop = labelBottom + 0.1f * H;
  const float labelLeft = p.borderRight - (p.borderRight - p.borderLeft) / 3.0f - originX;
  const float halfWidth = float(title.trimmed().size()) * 0.46f * h;
  if (y - below < labelTop + gap && y + above > labelBottom - gap && x + halfWidth > labelLeft - gap)
    x = labelLeft - gap - halfWidth;
}
