#include "models/synthetic.h"

#include <algorithm>
#include <cmath>

#include "models/conversion.h"
#include "models/cooper.h"
#include "models/highk.h"
#include "models/shape.h"

namespace {

// The response of the last call, kept while alpha stays (a sensitivity to T
// or a new time window needs no new weights).
CooperResponse response;
HeadTable headTable;

float inCurveLength(const ModelSetup& m, float v) {
  float r;
  convertLength(r, m.curveDistanceUnit, v, m.wellDistanceUnit, 1);
  return r;
}

// Model 1, the old single-precision way: I(alpha, beta) * alpha * H0 * 8/pi^2.
void oldCooperHeads(const ModelSetup& m, const float* t, int n, float low, float high, float b, float h0,
                    float* s) {
  CooperSettings& cs = cooperSettings;
  const float ratio = m.intakeRadius / m.casingRadius;
  cs.alpha = m.param[0] * ratio * ratio;
  const float amplitude = cs.alpha * h0 * 0.8105695f;
  bool useTable = false;
  if (m.useSpline) {
    const float largest = buildResponseTable(b * low, b * high);
    // A refused table (too few points) is never interpolated.
    useTable = largest > 0.001f && responseTable.n >= 3;
  }
  for (int k = 0; k < n; ++k) {
    s[k] = 0.0f;
    if (t[k] <= 0.0f) continue;
    cs.beta = b * t[k];
    const float integral = useTable ? splineCooperHead(cs.beta, m.splineRangeNotice) : oldCooperHead(cs.beta);
    s[k] = integral * amplitude;
  }
}

// Model 1: H0 * H/H0 in double precision, through the table when asked for.
void cooperHeads(const ModelSetup& m, const float* t, int n, float low, float high, double b, float h0,
                 float* s) {
  const double ratio = double(m.intakeRadius) / double(m.casingRadius);
  const double alpha = double(m.param[0]) * ratio * ratio;
  cooperSettings.alpha = float(alpha);
  if (response.alpha() != alpha) response.setAlpha(alpha);
  bool useTable = false;
  if (m.useSpline) {
    // Each knot costs one direct evaluation: the table pays only when it
    // serves more points than it has knots.
    if (HeadTable::knotsFor(b * low, b * high) < n) {
      headTable.build(response, b * low, b * high);
      useTable = headTable.n >= 2;
    }
  }
  for (int k = 0; k < n; ++k) {
    s[k] = 0.0f;
    if (t[k] <= 0.0f) continue;
    const double beta = b * double(t[k]);
    cooperSettings.beta = float(beta);
    s[k] = float((useTable ? headTable.head(beta) : response.head(beta)) * double(h0));
  }
}


// Model 5: H0 * H/H0 in double precision. The times go in together: they
// share the contours of the inversion.
void kgsHeads(const ModelSetup& m, const float* t, int n, double* s) {
  const double h0 = inCurveLength(m, m.initialHead);
  kgs::Well well;
  double rate = 0.0;
  const bool screened = kgsWellOf(m, well, rate);
  std::vector<double> beta, ratio;
  std::vector<int> index;
  for (int k = 0; k < n; ++k) {
    s[k] = 0.0;
    if (t[k] <= 0.0f) continue;
    beta.push_back(rate * double(t[k]));
    index.push_back(k);
  }
  // A screen wholly outside the aquifer drains nothing: the head stays.
  ratio.assign(beta.size(), 1.0);
  if (screened && !beta.empty()) kgs::heads(kgs::Series(well), beta.data(), int(beta.size()), ratio.data());
  for (std::size_t i = 0; i < index.size(); ++i) s[index[i]] = std::min(ratio[i], 1.0) * h0;
}

}  // namespace

void tableRange(const float* times, int n, float& low, float& high) {
  low = 1.0e+30f;
  high = -1.0e+30f;
  for (int k = 0; k < n; ++k) {
    const float at = std::fabs(times[k]);
    if (at == 0.0f || !(at < 1.0e+15f)) continue;
    low = std::min(low, at);
    high = std::max(high, at);
  }
}

bool kgsWellOf(const ModelSetup& m, kgs::Well& well, double& betaRate) {
  auto len = [&](float v) { return double(inCurveLength(m, v)); };
  double rc = len(m.casingRadius), rw = len(m.intakeRadius);
  double top = len(m.waterTable), B = len(m.aquiferThickness);
  double z1 = std::max(len(m.screenTop), top), z2 = std::min(len(m.screenBase), top + B);
  float kr, ss;
  convertLength(kr, m.curveDistanceUnit, m.param[0], m.modelDistanceUnit, 1);
  convertTime(kr, m.curveTimeUnit, kr, m.modelTimeUnit, -1);
  convertLength(ss, m.curveDistanceUnit, m.param[1], m.modelDistanceUnit, -1);
  if (!(B > 0.0) || !(z2 > z1)) return false;

  well.alpha = double(ss) * B * rw * rw / (rc * rc);
  well.radius = rw / B;
  well.depth = (z1 - top) / B;
  well.length = (z2 - z1) / B;
  well.anisotropy = m.param[2];
  well.top = m.waterTableTop ? kgs::Top::WaterTable : kgs::Top::Confined;
  // The skin, when there is one: its conductivity on Kr's scale, its outer
  // radius on the intake radius's (both parameters in model units).
  float rs;
  convertLength(rs, m.curveDistanceUnit, m.param[5], m.modelDistanceUnit, 1);
  if (m.param[4] > 0.0f && m.param[0] > 0.0f && double(rs) > rw) {
    well.skinRadius = double(rs) / rw;
    well.skinConductivity = double(m.param[4]) / double(m.param[0]);
  }
  betaRate = double(kr) * B / (rc * rc);
  return true;
}

bool highKWellOf(const ModelSetup& m, highk::WellGeometry& g, double& K, double& Le) {
  auto len = [&](float v) { return double(inCurveLength(m, v)); };
  const double rc = len(m.casingRadius), rw = len(m.intakeRadius);
  const double top = len(m.screenTop), base = len(m.screenBase), water = len(m.waterTable);
  const double b = base - top;
  float k, le, gravity;
  convertLength(k, m.curveDistanceUnit, m.param[0], m.modelDistanceUnit, 1);
  convertTime(k, m.curveTimeUnit, k, m.modelTimeUnit, -1);
  convertLength(le, m.curveDistanceUnit, m.param[1], m.modelDistanceUnit, 1);
  // 9.80665 m/s^2 in the curve units.
  convertLength(gravity, m.curveDistanceUnit, 9.80665f, 1, 1);
  convertTime(gravity, m.curveTimeUnit, gravity, 1, -2);
  K = k;
  Le = le;
  g.casingRadius = rc;
  g.screenLength = b;
  g.gravity = gravity;
  if (m.modelType == kHighKConfinedModel)
    g.shapeLog = highk::hvorslevShapeLog(b, rw, m.anisotropyRatio);
  else
    g.shapeLog = bouwerRiceShapeLog(float(rw), float(b), float(base - water), len(m.aquiferThickness));
  return b > 0.0 && rc > 0.0 && rw > 0.0 && std::isfinite(g.shapeLog) && g.shapeLog > 0.0;
}

double highKStartLength(const ModelSetup& m) {
  auto len = [&](float v) { return double(inCurveLength(m, v)); };
  const double column = std::max(0.0, len(m.screenTop) - len(m.waterTable));
  const double le = highk::geometricEffectiveLength(column, len(m.screenBase) - len(m.screenTop), len(m.casingRadius),
                                                    len(m.intakeRadius));
  float inModel;
  convertLength(inModel, m.modelDistanceUnit, float(le), m.curveDistanceUnit, 1);
  return inModel;
}

void syntheticHeads(const ModelSetup& m, const float* t, int n, float low, float high, float* s) {
  const float h0 = inCurveLength(m, m.initialHead);
  if (highKModel(m.modelType)) {
    highk::WellGeometry g;
    double K = 0, Le = 0;
    const bool usable = highKWellOf(m, g, K, Le);
    for (int k = 0; k < n; ++k) {
      s[k] = 0.0f;
      if (t[k] <= 0.0f) continue;
      // Inputs out of any sense give NaN, so that they show.
      s[k] = usable ? float(highk::head(t[k], h0, K, Le, g)) : NAN;
    }
    return;
  }
  if (m.modelType == kKgsModel) {
    std::vector<double> heads(std::size_t(std::max(n, 0)));
    kgsHeads(m, t, n, heads.data());
    for (int k = 0; k < n; ++k) s[k] = float(heads[std::size_t(k)]);
    return;
  }
  float rc = inCurveLength(m, m.casingRadius), tr;
  convertLength(tr, m.curveDistanceUnit, m.param[1], m.modelDistanceUnit, 2);
  convertTime(tr, m.curveTimeUnit, tr, m.modelTimeUnit, -1);
  if (m.oldAlgorithm)
    oldCooperHeads(m, t, n, low, high, tr / (rc * rc), h0, s);
  else
    cooperHeads(m, t, n, low, high, double(tr) / (double(rc) * double(rc)), h0, s);
}

void syntheticHeads(const ModelSetup& m, const float* t, int n, float low, float high, double* s) {
  if (m.modelType == kKgsModel) {
    kgsHeads(m, t, n, s);
    return;
  }
  std::vector<float> heads(std::size_t(std::max(n, 0)));
  syntheticHeads(m, t, n, low, high, heads.data());
  std::copy(heads.begin(), heads.end(), s);
}

double FitMeasure::rms() const { return count > 0 ? std::sqrt(sumSquares / count) : 0.0; }

double headMeasure(const CurveProblem& pr, double h) {
  switch (pr.misfit) {
    case Misfit::Heads: return h;
    case Misfit::Weighted: return h / double(pr.readingNoise);
    case Misfit::Log: break;
  }
  return std::log10(std::fabs(h));
}

int freeParameterCount(const CurveProblem& pr) {
  int k = pr.initialHeadFixed ? 0 : 1;
  for (int j = 0; j < std::clamp(pr.paramCount, 0, kMaxParams); ++j) k += !pr.fixed[j];
  return k;
}

namespace {

ModelSetup setupWith(const CurveProblem& pr, const float* param, float initialHead) {
  ModelSetup m = pr.model;
  for (int j = 0; j < kMaxParams; ++j) m.param[j] = param[j];
  m.initialHead = initialHead;
  return m;
}

// The heads (T float or double) and their measure; the single-precision
// measure as it always was.
template <typename T>
FitMeasure measureCurve(const CurveProblem& pr, const float* param, float initialHead,
                        std::vector<T>& synthetic) {
  const int n = int(std::min(pr.times.size(), pr.heads.size()));
  synthetic.assign(std::size_t(n), T(0));
  struct {
    int first, last;
  } w{std::max(pr.first, 1) - 1, std::min(pr.last, n) - 1};
  auto maskedAt = [&](int k) { return k < int(pr.masked.size()) && pr.masked[std::size_t(k)]; };
  FitMeasure e;
  e.misfit = pr.misfit;
  if (w.last >= w.first) {
    float low, high;
    tableRange(pr.times.data(), n, low, high);
    syntheticHeads(setupWith(pr, param, initialHead), pr.times.data() + w.first, w.last - w.first + 1, low, high,
                   synthetic.data() + w.first);
  }
  T logSum = 0;
  int points = 0;
  const bool partial = pr.model.modelType == kKgsModel;
  const float h0 = partial ? inCurveLength(pr.model, initialHead) : 1.0f;
  const bool signsKept = highKModel(pr.model.modelType);
  for (int k = std::max(w.first, 0); k <= w.last; ++k) {
    if (maskedAt(k)) continue;
    // A reading below the static level has no logarithm: the recovering
    // models leave it out (only an oscillation swings there).
    if (!signsKept && pr.heads[std::size_t(k)] < 0.0f) continue;
    ++points;
    if (pr.times[std::size_t(k)] <= 0.0f) {
      synthetic[std::size_t(k)] = T(0);
      continue;
    }
    T& s = synthetic[std::size_t(k)];
    const float h = pr.heads[std::size_t(k)];
    if (partial) {
      // Model 5 keeps its heads as computed. One below its accuracy (or not
      // finite) is unresolved: in logs it is off by at least the observed
      // head against the floor, and that bound is what counts.
      const double floor = kgs::kResolvedHead * std::fabs(double(h0));
      if (!(std::fabs(double(s)) >= floor) || !std::isfinite(s)) {
        ++e.unresolved;
        const double l = std::fabs(h) > floor ? std::log10(std::fabs(double(h)) / floor) : 0.0;
        logSum += T(l * l);
        const double r = pr.misfit == Misfit::Log ? l : headMeasure(pr, h) - headMeasure(pr, std::isfinite(s) ? s : 0.0);
        e.sumSquares += r * r;
        continue;
      }
    } else if (s <= T(0) && !highKModel(pr.model.modelType)) {
      // An oscillating column swings below the static level: its heads keep
      // their sign (its misfit is never the log).
      s = T(1.0e-20f);
    }
    const T l = std::log10(std::fabs(s) / std::fabs(T(h + 1.0e-30f)) + T(1.0e-30f));
    logSum += l * l;
    const double r = headMeasure(pr, h) - headMeasure(pr, s);
    e.sumSquares += r * r;
  }
  e.count = pr.span >= 0 ? pr.span : points;
  e.dof = e.count - freeParameterCount(pr);
  e.logRms = float(std::sqrt(logSum / T(e.count)));
  e.percent = std::fabs(e.logRms) < 30.0f ? (std::pow(10.0f, e.logRms) - 1.0f) * 100.0f : INFINITY;
  switch (pr.misfit) {
    case Misfit::Log: e.value = e.percent; break;
    case Misfit::Heads: e.value = float(e.rms()); break;
    case Misfit::Weighted: e.value = float(e.sumSquares / std::max(e.dof, 1)); break;
  }
  return e;
}

}  // namespace

FitMeasure evaluateCurve(const CurveProblem& pr, const float* param, float initialHead,
                         std::vector<float>& synthetic) {
  return measureCurve(pr, param, initialHead, synthetic);
}

FitMeasure evaluateCurve(const CurveProblem& pr, const float* param, float initialHead,
                         std::vector<double>& synthetic) {
  if (pr.model.modelType == kKgsModel) return measureCurve(pr, param, initialHead, synthetic);
  std::vector<float> heads;
  const FitMeasure e = measureCurve(pr, param, initialHead, heads);
  synthetic.assign(heads.begin(), heads.end());
  return e;
}
