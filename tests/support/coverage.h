// Coverage of the fit's 95 % intervals by Monte Carlo: noisy replicates of
// a reference slug test (bench/data/coverage_heads.txt, mpmath heads), each
// fitted with the library; how often the interval of S and of T holds the
// truth. The short run is a test, the 200 replicates a benchmark.
#pragma once
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "inversion/fit.h"
#include "analysis/invert.h"

namespace coverage {

constexpr float kTrueS = 1e-4f, kTrueT = 5e-4f, kH0 = 0.6f;

struct Curve {
  std::vector<float> times, ratios;  // t (s), H/H0
};

inline Curve referenceCurve() {
  Curve c;
  std::ifstream in(std::string(VARNOK_SOURCE_DIR) + "/bench/data/coverage_heads.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    double t, h;
    if (f >> t >> h) {
      c.times.push_back(float(t));
      c.ratios.push_back(float(h));
    }
  }
  return c;
}

enum class Noise { Multiplicative, Constant };

struct Coverage {
  int replicates = 0, fitted = 0, coveredS = 0, coveredT = 0;
  double percentS() const { return fitted ? 100.0 * coveredS / fitted : 0.0; }
  double percentT() const { return fitted ? 100.0 * coveredT / fitted : 0.0; }
};

// Replicates with noise of the given kind and size (relative, or in metres),
// fitted with the misfit given (the reading noise is the true sigma).
inline Coverage run(const Curve& c, Noise noise, double size, Misfit misfit, int replicates, unsigned seed) {
  std::mt19937 gen(seed);
  auto normal = [&] {
    // Box-Muller from the raw generator, the same on every platform.
    const double u1 = (gen() + 1.0) / 4294967297.0, u2 = gen() / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  };
  Coverage cov;
  for (int r = 0; r < replicates; ++r) {
    FitProblem pr;
    pr.times = c.times;
    for (float q : c.ratios) {
      const double h = kH0 * q;
      pr.heads.push_back(float(noise == Noise::Multiplicative ? h * (1.0 + size * normal()) : h + size * normal()));
    }
    pr.first = 1;
    pr.last = int(c.times.size());
    pr.misfit = misfit;
    pr.readingNoise = noise == Noise::Constant ? float(size) : 0.0f;
    pr.model.modelType = 1;
    pr.model.param[0] = 3.9e-5f;
    pr.model.param[1] = 0.002f;
    pr.model.initialHead = kH0;
    pr.model.casingRadius = pr.model.intakeRadius = 0.076f;
    fitBounds(pr);
    const FitResult f = runFit(pr);
    ++cov.replicates;
    if (!f.hasInterval[0] || !f.hasInterval[1]) continue;
    ++cov.fitted;
    cov.coveredS += f.intervalLow[0] <= kTrueS && kTrueS <= f.intervalHigh[0];
    cov.coveredT += f.intervalLow[1] <= kTrueT && kTrueT <= f.intervalHigh[1];
  }
  return cov;
}

}  // namespace coverage
