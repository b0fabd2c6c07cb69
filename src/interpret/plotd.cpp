// Data and model plot.
#include "interpret/plotd.h"

#include <cmath>

#include "dataset/dataset.h"
#include "models/units.h"

float reservedBand(bool screenPlot, float reservedRows) {
  (void)screenPlot;
  (void)reservedRows;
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

void PLOTD(bool, bool, bool, bool, float) {}
void GNPLTM(const float*, const float*, const bool*, int) {}
void NEWCRV() {}
void PLPHOL(bool) {}
