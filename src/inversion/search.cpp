#include "inversion/search.h"

#include <cmath>

int dampingSearch(float start, float finish, float& chosen, bool& abort, const DampingTrial& trial) {
  chosen = finish;
  // 1-based: X(1) the largest damping, X(4) the smallest.
  float X[5] = {}, E[5] = {};
  int trials = 0;
  auto eval = [&](int k) {
    E[k] = trial(X[k], abort);
    ++trials;
    return !abort;
  };

  X[1] = finish;
  X[4] = start;
  const float q = std::pow(10.0f, std::log10(start / finish) / 3.0f);
  X[2] = q * X[1];
  X[3] = q * X[2];
  for (int k : {1, 4, 2, 3}) {
    if (!eval(k)) return trials;
  }

  for (int pass = 1;; ++pass) {
    // A smaller damping wins even when up to 1 % worse than the best so far.
    int b = 1;
    float threshold = 1.01f * E[1];
    for (int k = 2; k <= 4; ++k) {
      if (E[k] <= threshold) {
        b = k;
        threshold = 1.01f * E[k];
      }
    }
    chosen = X[b];
    if (pass == 3) return trials;

    int inserted;
    if (b == 4) {
      if (E[3] < 2.0f * E[4] && E[2] < 2.0f * E[4]) return trials;
      for (int k = 1; k <= 3; ++k) {
        X[k] = X[k + 1];
        E[k] = E[k + 1];
      }
      X[4] = X[3] / 2.0f;
      inserted = 4;
    } else if (b == 1) {
      if (E[2] < 2.0f * E[1] && E[3] < 2.0f * E[1]) return trials;
      for (int k = 4; k >= 2; --k) {
        X[k] = X[k - 1];
        E[k] = E[k - 1];
      }
      X[1] = 2.0f * X[2];
      inserted = 1;
    } else {
      if (E[b + 1] < 2.0f * E[b] && E[b - 1] < 2.0f * E[b]) return trials;
      const float a = X[b + 1] / X[b];
      const float c = 0.9f * X[b] / X[b - 1];
      // Insert into the wider of the two gaps around the best point.
      const int gap = a >= c ? b : b - 1;  // new point goes between X(gap) and X(gap + 1)
      const float mid = std::sqrt(X[gap] * X[gap + 1]);
      if (gap == 3) {
        // Between X(3) and X(4): the old X(1) goes.
        X[1] = X[2], E[1] = E[2];
        X[2] = X[3], E[2] = E[3];
        inserted = 3;
      } else {
        // Between X(1)-X(2) or X(2)-X(3): the old X(4) goes.
        for (int k = 4; k > gap + 1; --k) {
          X[k] = X[k - 1];
          E[k] = E[k - 1];
        }
        inserted = gap + 1;
      }
      X[inserted] = mid;
    }
    if (!eval(inserted)) return trials;
  }
}
