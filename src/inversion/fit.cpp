#include "inversion/fit.h"

#include <algorithm>
#include <cmath>

#include "inversion/search.h"
#include "inversion/solve.h"

double studentT975(int dof) {
  static const double kTable[31] = {0,      12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365,
                                    2.306, 2.262,  2.228, 2.201, 2.179, 2.160, 2.145, 2.131,
                                    2.120, 2.110,  2.101, 2.093, 2.086, 2.080, 2.074, 2.069,
                                    2.064, 2.060,  2.056, 2.052, 2.048, 2.045, 2.042};
  if (dof < 1) return std::nan("");
  if (dof <= 30) return kTable[dof];
  // Beyond the table t is close to linear in 1/dof: 2.042 at 30, 2.021 at
  // 40, 2.000 at 60, 1.980 at 120, 1.960 at infinity.
  static const double kDof[] = {30, 40, 60, 120, 1e30};
  static const double kT[] = {2.042, 2.021, 2.000, 1.980, 1.960};
  const double x = 1.0 / dof;
  for (int i = 0; i < 4; ++i) {
    if (dof <= kDof[i + 1]) {
      const double x0 = 1.0 / kDof[i], x1 = 1.0 / kDof[i + 1];
      return kT[i] + (kT[i + 1] - kT[i]) * (x - x0) / (x1 - x0);
    }
  }
  return 1.960;
}

void dampedStep(const double* A, const double* g, int n, const bool* held, double lambda, double* step,
                bool keepDirection) {
  double m[kFitSlots * (kFitSlots + 1)] = {};
  lambda = std::fabs(lambda);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) m[j * n + i] = (held[i] || held[j]) ? 0.0 : A[j * n + i];
    // A held slot's 1 on the diagonal keeps the system regular at any
    // damping and its step 0.
    m[j * n + j] += held[j] ? 1.0 : lambda;
    m[n * n + j] = held[j] ? 0.0 : g[j];
  }
  solveInPlace(m, n, 1);  // a singular system still gives a (clamped) trial
  double longest = 0.0;
  for (int j = 0; j < n; ++j)
    if (!held[j] && std::isfinite(m[n * n + j])) longest = std::max(longest, std::fabs(m[n * n + j]));
  const double shorten = keepDirection && longest > 1.5 ? 1.5 / longest : 1.0;
  for (int j = 0; j < n; ++j) {
    double d = std::clamp(m[n * n + j] * shorten, -1.5, 1.5);
    if (held[j] || !std::isfinite(d)) d = 0.0;
    step[j] = d;
  }
}

namespace {

// Eigenvalues (ascending) and eigenvectors (columns of vectors, n x n by
// columns) of the symmetric n x n matrix a (by columns), by Jacobi
// rotations: n is at most kFitSlots.
void symmetricEigen(const double* a, int n, double* values, double* vectors) {
  double m[kFitSlots * kFitSlots];
  std::copy_n(a, n * n, m);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) vectors[j * n + i] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 60; ++sweep) {
    double off = 0.0, diagonal = 0.0;
    for (int j = 0; j < n; ++j) {
      diagonal += m[j * n + j] * m[j * n + j];
      for (int i = j + 1; i < n; ++i) off += m[j * n + i] * m[j * n + i];
    }
    if (!(off > 1.0e-30 * diagonal)) break;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        const double apq = m[q * n + p];
        if (apq == 0.0) continue;
        const double theta = (m[q * n + q] - m[p * n + p]) / (2.0 * apq);
        const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < n; ++k) {  // columns p, q
          const double kp = m[p * n + k], kq = m[q * n + k];
          m[p * n + k] = c * kp - s * kq;
          m[q * n + k] = s * kp + c * kq;
        }
        for (int k = 0; k < n; ++k) {  // rows p, q
          const double pk = m[k * n + p], qk = m[k * n + q];
          m[k * n + p] = c * pk - s * qk;
          m[k * n + q] = s * pk + c * qk;
        }
        for (int k = 0; k < n; ++k) {
          const double vp = vectors[p * n + k], vq = vectors[q * n + k];
          vectors[p * n + k] = c * vp - s * vq;
          vectors[q * n + k] = s * vp + c * vq;
        }
      }
    }
  }
  // Ascending order, vectors with them.
  int order[kFitSlots];
  for (int j = 0; j < n; ++j) order[j] = j;
  std::sort(order, order + n, [&](int x, int y) { return m[x * n + x] < m[y * n + y]; });
  double sorted[kFitSlots * kFitSlots];
  for (int j = 0; j < n; ++j) {
    values[j] = m[order[j] * n + order[j]];
    std::copy_n(vectors + order[j] * n, n, sorted + j * n);
  }
  std::copy_n(sorted, n * n, vectors);
}

// The slots of a problem: the model's parameters, then the initial head.
struct Slots {
  int n = 0;
  int slot[kFitSlots] = {};  // slot index of column c
  bool free[kFitSlots] = {};
};

Slots slotsOf(const FitProblem& pr) {
  Slots s;
  const int np = std::clamp(pr.paramCount, 0, kMaxParams);
  for (int j = 0; j < np; ++j) {
    s.slot[s.n] = j;
    s.free[s.n] = !pr.fixed[j];
    ++s.n;
  }
  if (!pr.initialHeadFixed) {
    s.slot[s.n] = kInitialHeadSlot;
    s.free[s.n] = true;
    ++s.n;
  }
  return s;
}

struct Window {
  int first = 0, last = -1;  // 0-based, inclusive
};

Window windowOf(const FitProblem& pr) {
  const int n = int(std::min(pr.times.size(), pr.heads.size()));
  Window w;
  w.first = std::max(pr.first, 1) - 1;
  w.last = std::min(pr.last, n) - 1;
  return w;
}

bool maskedAt(const FitProblem& pr, int k) { return k < int(pr.masked.size()) && pr.masked[std::size_t(k)]; }

// Points that give a residual: in the window, not masked, time > 0.
bool counts(const FitProblem& pr, int k) { return !maskedAt(pr, k) && !(pr.times[std::size_t(k)] <= 0.0f); }

// Values of a point of the parameter vector (slot values) as a model setup.
ModelSetup setupAt(const FitProblem& pr, const float* param, float initialHead) {
  ModelSetup m = pr.model;
  for (int j = 0; j < kMaxParams; ++j) m.param[j] = param[j];
  m.initialHead = initialHead;
  return m;
}

struct Point {
  float value[kFitSlots] = {};  // parameters, then the initial head
};

Point startOf(const FitProblem& pr) {
  Point p;
  for (int j = 0; j < kMaxParams; ++j) p.value[j] = pr.model.param[j];
  p.value[kInitialHeadSlot] = pr.model.initialHead;
  return p;
}

FitMeasure evaluatePoint(const FitProblem& pr, const Point& p, std::vector<double>& synthetic) {
  return evaluateCurve(pr, p.value, p.value[kInitialHeadSlot], synthetic);
}

// The fit's work between iterations.
class Fitter {
 public:
  Fitter(const FitProblem& pr, FitResult& res) : pr_(pr), res_(res), slots_(slotsOf(pr)), w_(windowOf(pr)) {
    const int n = int(std::min(pr.times.size(), pr.heads.size()));
    tableRange(pr.times.data(), n, tableLow_, tableHigh_);
    for (int k = w_.first; k <= w_.last; ++k)
      if (counts(pr, k)) rows_.push_back(k);
  }

  // Residuals and sensitivities at p; synthetic holds p's heads.
  void linearize(const Point& p, const std::vector<double>& synthetic) {
    const int m = int(rows_.size()), nc = slots_.n;
    r_.assign(std::size_t(m), 0.0);
    J_.assign(std::size_t(m * nc), 0.0);
    for (int i = 0; i < m; ++i) {
      const int k = rows_[std::size_t(i)];
      r_[std::size_t(i)] = headMeasure(pr_, pr_.heads[std::size_t(k)]) - headMeasure(pr_, synthetic[std::size_t(k)]);
    }
    // d measure(s) / d log10 p by central differences over a factor 1.01
    // each way (good to about 1e-5, so the fit stops where the gradient of
    // the misfit is truly zero); the initial head scales every head.
    constexpr float kFactor = 1.01f;
    const double span = 2.0 * std::log10(double(kFactor));
    std::vector<double> up(pr_.times.size()), down(pr_.times.size());
    for (int c = 0; c < nc; ++c) {
      if (!slots_.free[c]) continue;
      const int j = slots_.slot[c];
      const float v = p.value[j];
      if (v == 0.0f) continue;
      if (j == kInitialHeadSlot) {
        for (int i = 0; i < m; ++i) {
          const double s = synthetic[std::size_t(rows_[std::size_t(i)])];
          J_[std::size_t(c * m + i)] = pr_.misfit == Misfit::Log ? 1.0 : headMeasure(pr_, s) * std::log(10.0);
        }
        continue;
      }
      Point q = p;
      q.value[j] = v * kFactor;
      heads(q, up);
      q.value[j] = v / kFactor;
      heads(q, down);
      for (int i = 0; i < m; ++i) {
        const std::size_t k = std::size_t(rows_[std::size_t(i)]);
        const double hi = up[k], lo = down[k];
        double d = 0.0;
        if (pr_.misfit != Misfit::Log)
          d = (headMeasure(pr_, hi) - headMeasure(pr_, lo)) / span;
        else if (hi != 0.0 && lo != 0.0)
          d = std::log10(std::fabs(hi / lo)) / span;
        J_[std::size_t(c * m + i)] = std::isfinite(d) ? d : 0.0;
      }
    }
  }

  double Jat(int i, int c) const { return J_[std::size_t(c * int(rows_.size()) + i)]; }
  // What the undamped step of the last linearization would take off the
  // sum of squares, as a share of it: 0 where the gradient vanishes (at
  // the least-squares minimum the residuals are orthogonal to J).
  double predictedShare() const { return predictedShare_; }
  // Whether the last iteration lowered the misfit at all.
  bool improved() const { return improved_; }
  int rows() const { return int(rows_.size()); }
  const std::vector<double>& residuals() const { return r_; }

  // One iteration from p (its heads and measure given); p becomes the best
  // point met. False when nothing could be adjusted.
  bool iterate(Point& p, FitMeasure& e, std::vector<double>& synthetic, bool& abort) {
    linearize(p, synthetic);
    const int m = rows(), nc = slots_.n;
    double g[kFitSlots] = {}, A[kFitSlots * kFitSlots] = {};
    bool held[kFitSlots] = {};
    for (int c = 0; c < nc; ++c) {
      g[c] = m > 0 ? dotProduct(&J_[std::size_t(c * m)], r_.data(), m) : 0.0;
      for (int d = c; d < nc; ++d)
        A[d * nc + c] = A[c * nc + d] = m > 0 ? dotProduct(&J_[std::size_t(c * m)], &J_[std::size_t(d * m)], m) : 0.0;
    }
    for (int c = 0; c < nc; ++c) {
      const int j = slots_.slot[c];
      // On a bound and pulled beyond it: held there this iteration.
      const bool low = p.value[j] <= pr_.low[j], high = p.value[j] >= pr_.high[j];
      held[c] = !slots_.free[c] || (low && g[c] < 0.0) || (high && g[c] > 0.0);
    }
    double trace = 0.0;
    for (int c = 0; c < nc; ++c)
      if (!held[c]) trace += A[c * nc + c];
    const float start = float(trace / 100000.0), finish = float(trace);
    predictedShare_ = predictedDecrease(A, g, held, nc, trace);
    std::copy_n(A, nc * nc, lastA_);
    std::copy_n(held, nc, lastHeld_);
    res_.resolved = true;
    std::fill(std::begin(res_.resolution), std::end(res_.resolution), 0.0);
    if (!(start < finish)) return false;

    best_ = p;
    bestError_ = e;
    bestSynthetic_ = synthetic;
    const FitMeasure e0 = e;
    double lastStep = 0.0;
    // Model 5: Ss and Kz/Kr lie in long curved valleys. A long step keeps
    // its direction when shortened (cutting one component alone leaves the
    // valley), and past the least damping of the search the valley is
    // followed while the fit improves.
    const bool valleys = pr_.model.modelType == kKgsModel;
    auto trial = [&](double lambda, bool& stop, double scale = 1.0) {
      double d[kFitSlots];
      dampedStep(A, g, nc, held, lambda, d, valleys);
      for (int c = 0; c < nc; ++c) d[c] *= scale;
      Point q = p;
      lastStep = 0.0;
      for (int c = 0; c < nc; ++c) {
        const int j = slots_.slot[c];
        lastStep = std::max(lastStep, std::fabs(d[c]));
        if (d[c] == 0.0) continue;
        // Beyond a bound the trial stands on it.
        const double v = double(p.value[j]) * std::pow(10.0, d[c]);
        q.value[j] = float(std::clamp(v, double(pr_.low[j]), double(pr_.high[j])));
      }
      stop = pr_.abortRequested && pr_.abortRequested();
      if (stop) return float(e.rms());
      FitMeasure te = evaluatePoint(pr_, q, trialSynthetic_);
      const double rms = te.rms();
      if (rms <= bestError_.rms()) {
        best_ = q;
        bestError_ = te;
        bestSynthetic_.swap(trialSynthetic_);
      }
      return float(rms);
    };

    // The undamped (Gauss-Newton) step first: near the minimum it is the
    // one that gets there, where every damped step would only creep along
    // the valley of a poorly resolved storage coefficient.
    trial(trace * 1.0e-12, abort);
    // Model 5: an undamped step that overshoots is shortened along its own
    // direction first; in a curved valley that is where the minimum lies.
    for (double scale = 0.5; valleys && !abort && !(bestError_.rms() < e0.rms()) && scale > 0.01; scale *= 0.5)
      trial(trace * 1.0e-12, abort, scale);
    float lambda = finish;
    if (!abort)
      dampingSearch(start, finish, lambda, abort, [&](float l, bool& stop) { return trial(l, stop); });
    for (int k = 0; k < 12 && valleys && !abort && lambda <= start && bestError_.rms() < e0.rms(); ++k) {
      const double before = bestError_.rms();
      const float smaller = lambda / 8.0f;
      trial(smaller, abort);
      if (!(bestError_.rms() < before)) break;
      lambda = smaller;
    }
    // Far from the fit even the largest damping may overshoot: shorten the
    // step until it improves the fit, as far as a factor 4^12 of damping.
    // Steps too short to change a single-precision parameter end it.
    float longer = lambda;
    for (int k = 0; k < 12 && !abort && bestError_.rms() >= e0.rms() && lastStep > 1.0e-7; ++k) {
      longer *= 4.0f;
      trial(longer, abort);
    }
    improved_ = bestError_.rms() < e0.rms();
    p = best_;
    e = bestError_;
    synthetic = bestSynthetic_;
    resolution(A, held, lambda);
    return true;
  }

  // Model 5: Ss and Kz/Kr (with Kr) lie in long, narrow, curved valleys of
  // the misfit. Their floor runs along the weakest direction of the last
  // linearization; a step along it leaves the floor by the valley's
  // curvature, and one Gauss-Newton step in the stiff directions (with the
  // same sensitivities) puts it back. Walked from p, doubling, while that
  // improves the fit, where the fit is on the floor (not still falling into
  // the valley, where that direction may lead away): the iteration from
  // before to p gained little and crept along it, or Gauss-Newton has little
  // left to change across it. p becomes the best point met.
  void walkValley(const Point& before, double beforeRms, Point& p, FitMeasure& e,
                  std::vector<double>& synthetic, bool& abort) {
    // Only where the iteration's own step gained little: a fit still
    // falling fast needs no walk, and a long one may lead it away.
    if (!(e.rms() > beforeRms / kCreepGain)) return;
    const int m = rows(), nc = slots_.n;
    int col[kFitSlots], k = 0;
    for (int c = 0; c < nc; ++c)
      if (!lastHeld_[c] && lastA_[c * nc + c] > 0.0) col[k++] = c;
    if (k < 2 || m < 1) return;
    double a[kFitSlots * kFitSlots], value[kFitSlots], vec[kFitSlots * kFitSlots];
    for (int y = 0; y < k; ++y)
      for (int x = 0; x < k; ++x) a[y * k + x] = lastA_[col[y] * nc + col[x]];
    symmetricEigen(a, k, value, vec);
    // A valley only where some directions are far weaker than the
    // strongest: those span its floor, the others cross it.
    if (!(value[0] > 0.0) || !(value[0] < kValley * value[k - 1])) return;
    int weak = 1;
    while (weak < k - 1 && value[weak] < kValley * value[k - 1]) ++weak;
    std::vector<double> r(static_cast<std::size_t>(m));
    auto residualsAt = [&](const std::vector<double>& s) {
      for (int i = 0; i < m; ++i) {
        const int row = rows_[std::size_t(i)];
        r[std::size_t(i)] =
            headMeasure(pr_, pr_.heads[std::size_t(row)]) - headMeasure(pr_, s[std::size_t(row)]);
        if (!std::isfinite(r[std::size_t(i)])) return false;
      }
      return true;
    };
    // J' r over the columns, in the eigenvector basis.
    auto projected = [&](double* b) {
      double jr[kFitSlots];
      for (int x = 0; x < k; ++x) jr[x] = dotProduct(&J_[std::size_t(col[x] * m)], r.data(), m);
      for (int y = 0; y < k; ++y) {
        b[y] = 0.0;
        for (int x = 0; x < k; ++x) b[y] += vec[y * k + x] * jr[x];
      }
    };
    // The Gauss-Newton step over the eigenvectors first..last-1, per column.
    auto newtonPart = [&](const double* b, int first, int last, double* d) {
      for (int x = 0; x < k; ++x) d[x] = 0.0;
      for (int y = first; y < last; ++y)
        for (int x = 0; x < k; ++x) d[x] += b[y] / value[y] * vec[y * k + x];
    };
    auto moved = [&](const Point& from, const double* d) {  // d in log10, per column
      Point q = from;
      for (int x = 0; x < k; ++x) {
        const int j = slots_.slot[col[x]];
        if (d[x] == 0.0) continue;
        q.value[j] = float(std::clamp(double(from.value[j]) * std::pow(10.0, d[x]), double(pr_.low[j]),
                                      double(pr_.high[j])));
      }
      return q;
    };
    if (!residualsAt(synthetic)) return;
    double b[kFitSlots], w[kFitSlots], d[kFitSlots];
    projected(b);
    // Downhill along the floor: the Gauss-Newton step's part in it, as a
    // unit direction.
    newtonPart(b, 0, weak, w);
    double floorStep = 0.0;
    for (int x = 0; x < k; ++x) floorStep += w[x] * w[x];
    floorStep = std::sqrt(floorStep);
    if (!(floorStep > 0.0) || !std::isfinite(floorStep)) return;
    for (int x = 0; x < k; ++x) w[x] /= floorStep;
    double along = 0.0, length = 0.0;
    for (int x = 0; x < k; ++x) {
      const int j = slots_.slot[col[x]];
      if (!(before.value[j] > 0.0f) || !(p.value[j] > 0.0f)) return;
      const double step = std::log10(double(p.value[j]) / double(before.value[j]));
      along += step * w[x];
      length += step * step;
    }
    // Or the fit stands on the floor: what Gauss-Newton would still change
    // across the valley is a small part of what it would change along it.
    newtonPart(b, weak, k, d);
    double across = 0.0;
    for (int x = 0; x < k; ++x) across = std::max(across, std::fabs(d[x]));
    const bool creeping = along > kCreep * std::sqrt(length);
    const bool onFloor = across < kFloor && across < kFloor * floorStep;
    if (!creeping && !onFloor) return;
    const Point base = p;
    std::vector<double> heads;
    for (double t = 0.01; t < 3.0 && !abort; t *= 2.0) {
      abort = pr_.abortRequested && pr_.abortRequested();
      if (abort) break;
      for (int x = 0; x < k; ++x) d[x] = t * w[x];
      Point q = moved(base, d);
      FitMeasure qe = evaluatePoint(pr_, q, heads);
      // Back to the floor: the Gauss-Newton step across it (no longer than
      // the step along), again from where it lands while that improves.
      for (int c = 0; c < kFloorSteps && residualsAt(heads); ++c) {
        projected(b);
        newtonPart(b, weak, k, d);
        double longest = 0.0;
        for (int x = 0; x < k; ++x) longest = std::max(longest, std::fabs(d[x]));
        if (!std::isfinite(longest)) break;
        if (longest > t)
          for (int x = 0; x < k; ++x) d[x] *= t / longest;
        std::vector<double> back;
        const Point onFloor = moved(q, d);
        const FitMeasure fe = evaluatePoint(pr_, onFloor, back);
        if (!(fe.rms() < qe.rms())) break;
        q = onFloor;
        qe = fe;
        heads.swap(back);
      }
      if (!(qe.rms() < e.rms())) break;
      p = q;
      e = qe;
      synthetic = heads;
    }
  }

  void resolution(const double* A, const bool* held, double lambda) {
    const int nc = slots_.n;
    double m[kFitSlots * 2 * kFitSlots] = {};
    for (int j = 0; j < nc; ++j) {
      for (int i = 0; i < nc; ++i) {
        const bool h = held[i] || held[j];
        m[j * nc + i] = h ? 0.0 : A[j * nc + i];
        m[nc * nc + j * nc + i] = h ? 0.0 : A[j * nc + i];
      }
      m[j * nc + j] += held[j] ? 1.0 : std::fabs(lambda);
    }
    solveInPlace(m, nc, nc);
    for (int j = 0; j < nc; ++j)
      for (int i = 0; i < nc; ++i)
        res_.resolution[slots_.slot[i] * kFitSlots + slots_.slot[j]] = m[nc * nc + j * nc + i];
  }

 private:
  void heads(const Point& q, std::vector<double>& out) {
    const int n = int(pr_.times.size());
    if (w_.last < w_.first) return;
    syntheticHeads(setupAt(pr_, q.value, q.value[kInitialHeadSlot]), pr_.times.data() + w_.first,
                   w_.last - w_.first + 1, tableLow_, tableHigh_, out.data() + w_.first);
    (void)n;
  }

  double predictedDecrease(const double* A, const double* g, const bool* held, int nc, double trace) const {
    double m[kFitSlots * (kFitSlots + 1)] = {};
    for (int j = 0; j < nc; ++j) {
      for (int i = 0; i < nc; ++i) m[j * nc + i] = (held[i] || held[j]) ? 0.0 : A[j * nc + i];
      m[j * nc + j] += held[j] ? 1.0 : trace * 1.0e-12;
      m[nc * nc + j] = held[j] ? 0.0 : g[j];
    }
    solveInPlace(m, nc, 1);
    double decrease = 0.0, squares = 0.0;
    for (int j = 0; j < nc; ++j)
      if (!held[j] && std::isfinite(m[nc * nc + j])) decrease += g[j] * m[nc * nc + j];
    for (double r : r_) squares += r * r;
    // Single-precision heads leave residuals of some 3e-8 in log10 however
    // good the fit: below that nothing is predicted.
    const double floor = 100.0 * nc * 1.0e-15;
    return decrease > floor && squares > 0.0 ? decrease / squares : 0.0;
  }

  // The smallest eigenvalue of the normal matrix against its largest below
  // which its direction is a valley.
  static constexpr double kValley = 1.0e-3;
  // The cosine between the iteration's step and the valley's direction
  // above which the fit creeps along the floor.
  static constexpr double kCreep = 0.9;
  // An iteration that lowered the RMS by less than this factor crept.
  static constexpr double kCreepGain = 2.0;
  // On the floor: the Gauss-Newton step across the valley below this (in
  // log10), and below this part of the step along it.
  static constexpr double kFloor = 0.01;
  // Gauss-Newton steps back to the floor after each step along it.
  static constexpr int kFloorSteps = 2;
  const FitProblem& pr_;
  FitResult& res_;
  double lastA_[kFitSlots * kFitSlots] = {};
  bool lastHeld_[kFitSlots] = {};
  double predictedShare_ = 0.0;
  bool improved_ = false;
  Slots slots_;
  Window w_;
  float tableLow_ = 0, tableHigh_ = 0;
  std::vector<int> rows_;
  std::vector<double> r_, J_;
  Point best_;
  FitMeasure bestError_;
  std::vector<double> bestSynthetic_, trialSynthetic_;
};

void storePoint(FitResult& res, const Point& p) {
  for (int j = 0; j < kMaxParams; ++j) res.param[j] = p.value[j];
  res.initialHead = p.value[kInitialHeadSlot];
}

}  // namespace

std::string fitRefusal(const FitProblem& pr) {
  if (pr.paramCount < 1 || pr.paramCount > kMaxParams) return "NUMBER OF PARAMETERS MUST BE .LE." + std::to_string(kMaxParams);
  if (pr.misfit == Misfit::Weighted && !(pr.readingNoise > 0.0f && std::isfinite(pr.readingNoise)))
    return "WEIGHTED MISFIT WITHOUT A READING NOISE: GIVE ONE IN EDIT MODEL";
  // The heads of an oscillating test change sign: they have no logarithm.
  if (highKModel(pr.model.modelType) && pr.misfit == Misfit::Log)
    return "THE LOG MISFIT CANNOT TAKE AN OSCILLATING TEST: CHOOSE HEADS OR WEIGHTED IN EDIT MODEL";
  const Slots s = slotsOf(pr);
  for (int c = 0; c < s.n; ++c) {
    const int j = s.slot[c];
    if (s.free[c] && !(pr.low[j] > 0.0f && pr.low[j] <= pr.high[j])) return "NO VALUE BETWEEN THE BOUNDS";
  }
  return "";
}

void fitIntervals(const FitProblem& pr, FitResult& res) {
  std::fill(std::begin(res.covariance), std::end(res.covariance), 0.0);
  std::fill(std::begin(res.correlation), std::end(res.correlation), 0.0);
  std::fill(std::begin(res.hasInterval), std::end(res.hasInterval), false);
  res.dof = 0;
  res.quantile = 0.0;
  FitResult scratch;
  Fitter f(pr, scratch);
  Point p;
  for (int j = 0; j < kMaxParams; ++j) p.value[j] = res.param[j];
  p.value[kInitialHeadSlot] = res.initialHead;
  std::vector<double> synthetic;
  const FitMeasure e = evaluatePoint(pr, p, synthetic);
  f.linearize(p, synthetic);
  const Slots s = slotsOf(pr);
  const int m = f.rows();
  // The free slots that move the curve and stand off their bounds.
  int col[kFitSlots], k = 0;
  for (int c = 0; c < s.n; ++c) {
    double jj = 0.0;
    for (int i = 0; i < m; ++i) jj += f.Jat(i, c) * f.Jat(i, c);
    if (s.free[c] && !res.atBound[s.slot[c]] && jj > 0.0) col[k++] = c;
  }
  const int dof = e.count - k;
  if (k == 0 || dof < 1) return;
  // J'J scaled to a unit diagonal: a parameter the heads barely feel keeps
  // its (large) variance instead of stopping the solver on a small pivot.
  double a[kFitSlots * 2 * kFitSlots] = {}, norm[kFitSlots] = {};
  for (int x = 0; x < k; ++x) {
    double sum = 0.0;
    for (int i = 0; i < m; ++i) sum += f.Jat(i, col[x]) * f.Jat(i, col[x]);
    norm[x] = std::sqrt(sum);
  }
  for (int x = 0; x < k; ++x) {
    for (int y = 0; y < k; ++y) {
      double sum = 0.0;
      for (int i = 0; i < m; ++i) sum += f.Jat(i, col[x]) * f.Jat(i, col[y]);
      a[y * k + x] = sum / (norm[x] * norm[y]);
    }
    a[k * k + x * k + x] = 1.0;
  }
  if (!solveInPlace(a, k, k)) {
    // Parameters the heads cannot tell apart: none has an interval, and the
    // closing lines say so.
    res.dof = dof;
    return;
  }
  for (int x = 0; x < k; ++x)
    for (int y = 0; y < k; ++y) a[k * k + y * k + x] /= norm[x] * norm[y];
  // With a given reading noise the weighted residuals have unit variance:
  // (J'J)^-1 is the covariance as it stands. Otherwise the noise is
  // estimated from the residuals, s^2 = sum r^2 / dof.
  const bool known = pr.misfit == Misfit::Weighted;
  double s2 = 0.0;
  for (double r : f.residuals()) s2 += r * r;
  s2 /= dof;
  const double scale = known ? 1.0 : s2;
  res.dof = dof;
  res.quantile = known ? 1.959964 : studentT975(dof);
  for (int x = 0; x < k; ++x) {
    for (int y = 0; y < k; ++y) {
      const double c = scale * a[k * k + y * k + x];
      res.cov(s.slot[col[x]], s.slot[col[y]]) = c;
    }
  }
  for (int x = 0; x < k; ++x) {
    const int i = s.slot[col[x]];
    for (int y = 0; y < k; ++y) {
      const int j = s.slot[col[y]];
      const double d = std::sqrt(res.cov(i, i) * res.cov(j, j));
      res.correlation[i * kFitSlots + j] = d > 0.0 ? res.cov(i, j) / d : 0.0;
    }
    const double half = res.quantile * std::sqrt(std::max(0.0, res.cov(i, i)));
    const double v = p.value[i];
    // Heads fitted exactly (noise-free data made by the model) give the
    // point itself: determined, not undetermined.
    if (!(half >= 0.0) || !std::isfinite(half)) continue;
    res.intervalLow[i] = float(v / std::pow(10.0, half));
    res.intervalHigh[i] = float(v * std::pow(10.0, half));
    // A range past what a value can hold ("0 TO Inf") is no interval: the
    // data do not determine the parameter.
    res.hasInterval[i] = res.intervalLow[i] > 0.0f && std::isfinite(res.intervalHigh[i]);
  }
}

FitResult runFit(const FitProblem& pr, const FitIterationDone& iterationDone) {
  FitResult res;
  res.refusal = fitRefusal(pr);
  Point p = startOf(pr);
  storePoint(res, p);
  if (!res.refusal.empty()) {
    res.stop = FitStop::Refused;
    return res;
  }
  const Slots s = slotsOf(pr);
  res.slots = s.n;
  for (int c = 0; c < s.n; ++c) res.free[s.slot[c]] = s.free[c];
  // A start beyond a bound begins on it.
  for (int c = 0; c < s.n; ++c) {
    const int j = s.slot[c];
    if (s.free[c] && std::isfinite(p.value[j])) p.value[j] = std::clamp(p.value[j], pr.low[j], pr.high[j]);
  }
  std::vector<double> synthetic;
  FitMeasure e = evaluatePoint(pr, p, synthetic);
  Fitter fitter(pr, res);
  double prev = e.rms();
  res.stop = FitStop::Exhausted;
  for (int it = 1; it <= pr.maxIterations; ++it) {
    const Point before = p;
    const double beforeRms = e.rms();
    bool abort = false;
    const bool adjusted = fitter.iterate(p, e, synthetic, abort);
    if (adjusted && !abort && pr.model.modelType == kKgsModel)
      fitter.walkValley(before, beforeRms, p, e, synthetic, abort);
    // Model 5: creeping along a curved valley of Ss and Kz/Kr, each step a
    // few per cent of the way. Where a step improved the fit, go on in its
    // direction, doubling, while that improves it more.
    if (adjusted && !abort && pr.model.modelType == kKgsModel) {
      double d[kFitSlots] = {};
      bool moved = false;
      for (int c = 0; c < s.n; ++c) {
        const int j = s.slot[c];
        if (!s.free[c] || !(before.value[j] > 0.0f) || !(p.value[j] > 0.0f)) continue;
        d[c] = std::log10(double(p.value[j]) / double(before.value[j]));
        moved = moved || d[c] != 0.0;
      }
      std::vector<double> trialHeads;
      for (double m = 1.0; moved && m <= 64.0 && !(pr.abortRequested && pr.abortRequested()); m *= 2.0) {
        Point q = p;
        for (int c = 0; c < s.n; ++c) {
          const int j = s.slot[c];
          if (d[c] == 0.0) continue;
          q.value[j] = float(std::clamp(double(p.value[j]) * std::pow(10.0, m * d[c]), double(pr.low[j]),
                                        double(pr.high[j])));
        }
        FitMeasure qe = evaluatePoint(pr, q, trialHeads);
        if (!(qe.rms() < e.rms())) break;
        p = q;
        e = qe;
        synthetic.swap(trialHeads);
      }
    }
    res.iterations = it;
    storePoint(res, p);
    res.error = e;
    res.synthetic.assign(synthetic.begin(), synthetic.end());
    if (abort) {
      res.stop = FitStop::Aborted;
      break;
    }
    if (iterationDone) iterationDone(it, res);
    if (!adjusted) {
      res.stop = FitStop::NothingToAdjust;
      break;
    }
    double step = 0.0;  // largest change of a slot, in log10
    for (int c = 0; c < s.n; ++c) {
      const double a0 = before.value[s.slot[c]], a1 = p.value[s.slot[c]];
      if (a0 > 0.0 && a1 > 0.0) step = std::max(step, std::fabs(std::log10(a1 / a0)));
    }
    if (step <= std::log10(double(pr.convergedStep))) {
      // Standing still is a fit only where the gradient vanishes: where the
      // linearization still promises a thousandth of the misfit, every
      // trial failed for another reason (a model too coarse for the step).
      res.stop = !fitter.improved() && fitter.predictedShare() > 1.0e-3 ? FitStop::Stalled : FitStop::Converged;
      break;
    }
    if (prev / e.rms() < pr.improvement) {
      res.stop = FitStop::SmallImprovement;
      break;
    }
    if (e.percent < pr.targetPercent) {
      res.stop = FitStop::BelowTarget;
      break;
    }
    prev = e.rms();
  }
  storePoint(res, p);
  res.error = e;
  res.synthetic.assign(synthetic.begin(), synthetic.end());
  for (int c = 0; c < s.n; ++c) {
    const int j = s.slot[c];
    if (!s.free[c]) continue;
    res.atLowerBound[j] = p.value[j] <= pr.low[j];
    res.atBound[j] = res.atLowerBound[j] || p.value[j] >= pr.high[j];
  }
  if (res.stop != FitStop::Aborted && res.stop != FitStop::NothingToAdjust && res.iterations > 0)
    fitIntervals(pr, res);
  return res;
}
