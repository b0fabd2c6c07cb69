#include "inversion/regression.h"

#include <cmath>

void regressLine(const float* x, const float* y, int16_t n, float& b0, float& b1, float& error) {
  b0 = 0.0f;
  b1 = 1.0f;
  error = 0.0f;
  if (n < 2) return;
  float sx = 0.0f, sy = 0.0f, sxy = 0.0f, sxx = 0.0f;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  const float rn = float(n);
  const float cxy = sxy - sy * sx / rn;
  const float cxx = sxx - sx * sx / rn;
  if (cxx == 0.0f) return;  // all x equal: no slope to be had
  b1 = cxy / cxx;
  b0 = (sy - b1 * sx) / rn;
  error = lineFitError(x, y, n, b0, b1);
}

float lineFitError(const float* x, const float* y, int16_t n, float b0, float b1) {
  if (n <= 0) return 0.0f;
  constexpr float c = 1.0e-30f;
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float yhat = b1 * x[i] + b0;
    const float e = 2.0f * (std::fabs(yhat - y[i]) + c) / (std::fabs(y[i] + yhat) + c);
    sum += e * e;
  }
  return 100.0f * std::sqrt(std::fabs(sum / float(n)) + c);
}
