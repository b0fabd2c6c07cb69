#include "inversion/solve.h"

#include <cmath>

float XTY(const float* x, const float* y, int n) {
  float s = 0.0f;
  for (int i = 0; i < n; ++i) s += x[i] * y[i];
  return s;
}

bool SOLVE(float* m, int n, int nrhs) {
  // Element (i, j), 0-based, of the column-stored block.
  auto at = [m, n](int i, int j) -> float& { return m[j * n + i]; };
  const int cols = n + nrhs;
  for (int k = 0; k < n; ++k) {
    const float pivot = at(k, k);
    if (!(std::fabs(pivot) >= 1.0e-10f)) return false;
    const float rp = 1.0f / pivot;
    at(k, k) = 1.0f;
    for (int j = k + 1; j < cols; ++j) at(k, j) *= rp;
    // Clear column k from every other row, one column at a time.
    for (int j = k + 1; j < cols; ++j) {
      const float t = at(k, j);
      for (int i = 0; i < n; ++i) {
        if (i != k) at(i, j) -= t * at(i, k);
      }
    }
    for (int i = 0; i < n; ++i) {
      if (i != k) at(i, k) = 0.0f;
    }
  }
  return true;
}
