// Axis drawing and numbering.
#include "plate/axisdraw.h"

#include <algorithm>
#include <cmath>

#include "console/format.h"
#include "dataset/field.h"

AxisTextExtent axisTextExtent;

void resetAxisDrawState() { axisTextExtent = AxisTextExtent{}; }

void GNGRID(float, float, int, int, float, float, float, float, int, int, bool) {}
void LNHAX(float, float, float, float, float, float, float, int, int) {}
void LNVAX(float, float, float, float, float, float, float, int, int) {}
void LGHAX(float, float, float, float, float, int, int) {}
void LGVAX(float, float, float, float, float, int, int) {}
void NUMBER(float, float, float, float, float, int) {}
void CENTSY(float, float, float, std::string_view, float, int) {}
void GNPLOT(const float*, const float*, int, bool) {}

int JSIG(float value) {
  const float a = std::fabs(value);
  if (a == 0.0f) return -1;
  // Whole numbers take no decimals; AINT on a huge value is the value itself.
  if (std::isfinite(a) && std::trunc(a + 0.00001f) == a) return -1;
  if (a >= 100.0f) return 0;
  if (a >= 10.0f) return 1;
  if (a >= 1.0f) return 2;
  return 3;
}

std::string MAKNUMText(float value, int decimals) {
  if (decimals > 9) decimals = 9;
  std::string field = "  " + fmtF(value, 48, std::max(decimals, 0));
  std::string text = field.substr(std::min(field.find_first_not_of(' '), field.size()));
  // A whole number loses its point; only a point is dropped (a NaN keeps
  // its letters).
  if (decimals < 0 && !text.empty() && text.back() == '.') text.pop_back();
  return text;
}

void MAKNUM(float value, char* text, int textLength, int& decimals) {
  std::string s = MAKNUMText(value, decimals);
  if (textLength < 0) textLength = 0;
  if (int(s.size()) > textLength) s.resize(std::size_t(textLength));
  std::fill_n(text, textLength, ' ');
  std::copy(s.begin(), s.end(), text);
  decimals = int(s.size());
}

std::string linearAxisNumber(float value) {
  char text[50];
  int n = std::max(JSIG(value), 0);
  MAKNUM(value, text, 50, n);
  NTRAIL(text, n, '0');
  NTRAIL(text, n, '.');
  return std::string(text, std::size_t(n));
}

float linearAxisValue(float start, float increment, int minor, int k) {
  if (minor <= 0) return start * std::pow(increment, float(k));
  return start + float(k) * increment;
}

bool linearAxisNumbered(int minor, int divisions, int k) {
  if (minor <= 0 && divisions > 9) return k % 2 == 0;
  return true;
}

std::string decadeNumber(int e) {
  const float v = std::pow(10.0f, float(e));
  return MAKNUMText(v, e < 0 ? -e : JSIG(v));
}

float gridTickLength(float width, float height, float xDivLength, float yDivLength) {
  float t = 0.025f * std::sqrt(width * height);
  if (axisTextExtent.textSizeCapSet && t > axisTextExtent.textSizeCap) t = axisTextExtent.textSizeCap;
  return std::min({t, 0.2f * std::fabs(xDivLength), 0.2f * std::fabs(yDivLength)});
}

void centredStart(float x, float y, float height, int n, float angle, float& startX, float& startY) {
  const float w = float(n) * 0.46f * height;
  if (angle == 0.0f) {
    startX = x - w;
    startY = y - height / 2.0f;
  } else if (angle == 90.0f) {
    startX = x + height / 2.0f;
    startY = y - w;
  } else {
    const float a = angle / 57.293f;
    startX = x - w * std::cos(a) + (height / 2.0f) * std::sin(a);
    startY = y - w * std::sin(a) - (height / 2.0f) * std::cos(a);
  }
}

void FINDAS(float& offset, float& scale, float start, float divLength, float increment,
            int minorOrFirstExponent, bool logarithmic) {
  if (logarithmic) {
    scale = 1.0f;
    offset = -float(minorOrFirstExponent) * divLength;
  } else {
    scale = divLength / increment;
    offset = -scale * start;
  }
}

bool curveBreakAfter(const float* x, const float* y, int n, int i, bool yLogarithmic) {
  if (i <= 1 || i >= n) return false;
  auto X = [x](int k) { return x[k - 1]; };
  auto Y = [y](int k) { return y[k - 1]; };
  const bool peak = X(i) > X(i + 1) && X(i) > X(i - 1);
  const bool trough = X(i) < X(i + 1) && X(i) < X(i - 1);
  // Rising overall, a peak turns the curve back; falling, a trough does;
  // ending where it began, either one does.
  if (X(n) > X(1) ? peak : X(n) < X(1) ? trough : peak || trough) return true;
  if (X(i) == X(i + 1)) return true;
  return yLogarithmic && ((Y(i) < 0.0f) != (Y(i + 1) < 0.0f));
}
