#include "models/cooper.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

CooperSettings cooperSettings;
ResponseTable responseTable;

namespace {

constexpr float kTwoOverPi = 0.6366198f;

const double kNodes[3] = {0.238619186083197, 0.661209386466265, 0.932469514203152};
const double kWeights[3] = {0.467913934572691, 0.360761573048139, 0.171324492379170};

}  // namespace

// Abramowitz and Stegun 9.4.1 - 9.4.3.
void besselJY0(float& j0, float& y0, float x) {
  if (x <= 3.0f) {
    float y = (x / 3.0f) * (x / 3.0f);
    j0 = 1.0f + y * (-2.2499997f + y * (1.2656208f + y * (-0.3163866f +
         y * (0.0444479f + y * (-0.0039444f + y * 0.0002100f)))));
    y0 = kTwoOverPi * std::log(x / 2.0f) * j0 + 0.36746691f +
         y * (0.60559366f + y * (-0.74350384f + y * (0.25300117f +
         y * (-0.04261214f + y * (0.00427916f + y * -0.00024846f)))));
  } else {
    float z = 3.0f / x;
    float f0 = 0.79788456f + z * (-0.00000077f + z * (-0.00552740f + z * (-0.00009512f +
               z * (0.00137237f + z * (-0.00072805f + z * 0.00014476f)))));
    float t0 = x - 0.78539816f + z * (-0.04166397f + z * (-0.00003954f + z * (0.00262573f +
               z * (-0.00054125f + z * (-0.00029333f + z * 0.00013558f)))));
    float r = 1.0f / std::sqrt(x);
    j0 = f0 * std::cos(t0) * r;
    y0 = f0 * std::sin(t0) * r;
  }
}

// Abramowitz and Stegun 9.4.4 - 9.4.6.
void besselJY1(float& j1, float& y1, float x) {
  if (x <= 3.0f) {
    float q = x / 3.0f;
    if (std::fabs(q) <= 0.0001f) {
      j1 = 0.5f * x;
      y1 = -kTwoOverPi / x + kTwoOverPi * std::log(x / 2.0f) * j1;
      return;
    }
    float y = q * q;
    j1 = x * (0.5f + y * (-0.56249985f + y * (0.21093573f + y * (-0.03954289f +
         y * (0.00443319f + y * (-0.00031761f + y * 0.00001109f))))));
    float xy1 = kTwoOverPi * x * std::log(x / 2.0f) * j1 - 0.6366198f +
                y * (0.2212091f + y * (2.1682709f + y * (-1.3164827f +
                y * (0.3123951f + y * (-0.0400976f + y * 0.0027873f)))));
    y1 = xy1 / x;
  } else {
    float z = 3.0f / x;
    float f1 = 0.79788456f + z * (0.00000156f + z * (0.01659667f + z * (0.00017105f +
               z * (-0.00249511f + z * (0.00113653f + z * -0.00020033f)))));
    float t1 = x - 2.35619449f + z * (0.12499612f + z * (0.00005650f + z * (-0.00637879f +
               z * (0.00074348f + z * (0.00079824f + z * -0.00029166f)))));
    float r = 1.0f / std::sqrt(x);
    j1 = f1 * std::cos(t1) * r;
    y1 = f1 * std::sin(t1) * r;
  }
}

float uTimesDelta(float u) {
  float j0, y0, j1, y1;
  besselJY0(j0, y0, u);
  besselJY1(j1, y1, u);
  float a2 = 2.0f * cooperSettings.alpha;
  float p = u * j0 - a2 * j1;
  float q = u * y0 - a2 * y1;
  return u * (p * p + q * q);
}

double cooperKernel(double u) {
  const CooperSettings& cs = cooperSettings;
  double e = (double(cs.beta) / double(cs.alpha)) * u * u;
  if (u <= 0.0) return 0.0;
  if (e > 80.0) return 0.0;
  float d = uTimesDelta(float(u));
  if (std::fabs(d) > 1.0e-38f) return std::exp(-e) / d;
  return d;
}

double gaussLegendre6(double a, double b, double (*f)(double)) {
  double h = (b - a) / 2.0, m = (a + b) / 2.0;
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    double lo = f(m - h * kNodes[i]);
    double hi = f(m + h * kNodes[i]);
    sum += kWeights[i] * (lo + hi);
  }
  return h * sum;
}

float oldCooperHead(float beta) {
  CooperSettings& cs = cooperSettings;
  cs.betaInUse = beta;
  cs.beta = beta;
  if (cs.convergenceTolerance < 1.0e-07f) cs.convergenceTolerance = 1.0e-04f;
  float sum = 0.0f;
  double upper = std::sqrt(80.0 * double(cs.alpha) / double(beta));
  for (;;) {
    double lower = double(cs.DIFACT) * upper;
    double part = gaussLegendre6(lower, upper, cooperKernel);
    sum += float(part);
    if (part == 0.0) break;
    // A non-finite part (from a non-finite alpha or beta) would never meet
    // the tolerance; it ends the sum and flows on as the result.
    if (!std::isfinite(part)) break;
    if (std::fabs(part / double(sum)) < 0.1 * double(cs.convergenceTolerance)) break;
    upper = double(cs.DIFACT) * upper;
  }
  return sum;
}

void buildSpline(float h, int16_t selector, float e1, float en, float* work1, float* work2) {
  ResponseTable& t = responseTable;
  int n = t.n;
  if (n < 3 || n > kSplinePoints || h < 0.0f || (selector != 0 && selector != 1)) {
    if (n > 0) t.n = int16_t(-n);
    return;
  }
  auto& x = t.beta;
  auto& y = t.value;
  auto& b = t.B;
  auto step = [&](int k) { return h > 0.0f ? h : x(k + 1) - x(k); };  // h_k

  // Tridiagonal system for the slopes: sub-diagonal a, diagonal d (work1),
  // super-diagonal c, right-hand side r (work2); eliminated forward in place.
  auto d = [&](int k) -> float& { return work1[k - 1]; };
  auto r = [&](int k) -> float& { return work2[k - 1]; };
  Array1<float, kSplinePoints> a{}, c{};
  if (selector == 0) {
    d(1) = 2.0f;
    c(1) = 1.0f;
    r(1) = 3.0f * (y(2) - y(1)) / step(1);
  } else {
    d(1) = 1.0f;
    c(1) = 0.0f;
    r(1) = e1;
  }
  for (int k = 2; k <= n - 1; ++k) {
    float hm = step(k - 1), hk = step(k);
    a(k) = hk;
    d(k) = 2.0f * (hm + hk);
    c(k) = hm;
    r(k) = 3.0f * (hk * hk * (y(k) - y(k - 1)) + hm * hm * (y(k + 1) - y(k))) / (hm * hk);
  }
  if (selector == 0) {
    a(n) = 1.0f;
    d(n) = 2.0f;
    r(n) = 3.0f * (y(n) - y(n - 1)) / step(n - 1);
  } else {
    a(n) = 0.0f;
    d(n) = 1.0f;
    r(n) = en;
  }
  for (int k = 2; k <= n; ++k) {
    float m = a(k) / d(k - 1);
    d(k) -= m * c(k - 1);
    r(k) -= m * r(k - 1);
  }
  b(n) = r(n) / d(n);
  for (int k = n - 1; k >= 1; --k) b(k) = (r(k) - c(k) * b(k + 1)) / d(k);

  for (int k = 1; k <= n - 1; ++k) {
    float hk = step(k);
    float s = (y(k + 1) - y(k)) / hk;
    t.C(k) = (3.0f * s - 2.0f * b(k) - b(k + 1)) / hk;
    t.D(k) = (b(k) + b(k + 1) - 2.0f * s) / (hk * hk);
  }
  t.C(n) = t.D(n) = 0.0f;
}

float splineCooperHead(float beta, SplineRangeNotice notice) {
  const ResponseTable& t = responseTable;
  int n = t.n;
  if (n >= 2 && beta >= t.beta(1)) {
    for (int k = 1; k <= n - 1; ++k) {
      if (beta <= t.beta(k + 1)) {
        float d = beta - t.beta(k);
        return ((t.D(k) * d + t.C(k)) * d + t.B(k)) * d + t.value(k);
      }
    }
  }
  if (n < 1) return 0.0f;
  if (notice) notice(beta, t.beta(1), t.beta(n));
  return beta < t.beta(1) ? t.value(1) : t.value(n);
}

float buildResponseTable(float betaMin, float betaMax) {
  ResponseTable& t = responseTable;
  const CooperSettings& cs = cooperSettings;
  float f = std::exp(2.302585f / float(cs.NB));
  float largest = 0.0f;
  float b = betaMin / f;
  int k = 0;
  while (k < kSplinePoints) {
    ++k;
    t.beta(k) = b;
    t.value(k) = oldCooperHead(b);
    if (t.value(k) > largest) largest = t.value(k);
    if (b > betaMax * f) break;
    b *= f;
  }
  t.n = int16_t(k);
  float w1[kSplinePoints], w2[kSplinePoints];
  buildSpline(0.0f, 0, 0.0f, 0.0f, w1, w2);
  return largest;
}

// ---------------------------------------------------------------- CooperResponse

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEulerGamma = 0.57721566490153286061;
constexpr double kLnUFirst = -50.65687204586900;  // ln 1e-22
constexpr double kLnStep = 0.01;
constexpr int kNodeCount = 6450;                    // up to u = 1e6
// Below this exponent beta u^2 / alpha, exp(-e) = 1 - e + e^2/2 - e^3/6 to 4.2e-10.
constexpr double kTaylorLimit = 1.0e-2;
constexpr double kCutoff = 50.0;  // exp(-50) = 2e-22: nothing left beyond
const double kLnTaylorLimit = std::log(kTaylorLimit), kLnCutoff = std::log(kCutoff);
// Below u0 = eps sqrt(alpha) the weights grow as u^2 (Delta is near
// (4 alpha / (pi u))^2 there): what lies below adds about eps^2 / 4 of the
// integral, 2.5e-13 for eps = 1e-6.
constexpr double kLowestRelative = 1.0e-6;

struct BesselNode {
  double u, u2, j0, y0, j1, y1;
};

// J0, Y0, J1, Y1 for a small argument by their ascending series (Abramowitz
// and Stegun 9.1.10, 9.1.13 and 9.1.11), exact in double below u = 0.1.
void smallBessel(double u, BesselNode& n) {
  const double q = 0.25 * u * u, l = std::log(0.5 * u) + kEulerGamma;
  double t0 = 1, t1 = 0.5 * u, h = 0;  // terms of J0 and J1, harmonic number H_k
  double j0 = 0, j1 = 0, y0 = 0, y1 = 0;
  for (int k = 0; k < 8; ++k) {
    j0 += t0;
    j1 += t1;
    // Y0: sum (-1)^{k+1} H_k q^k / k!^2; Y1: sum (-1)^k (H_k + H_{k+1}) (u/2)^{2k+1} / (k!(k+1)!).
    const double hNext = h + 1.0 / (k + 1);
    y0 -= h * t0;
    y1 += (h + hNext) * t1;
    t0 *= -q / double((k + 1) * (k + 1));
    t1 *= -q / double((k + 1) * (k + 2));
    h = hNext;
  }
  n.j0 = j0;
  n.j1 = j1;
  n.y0 = 2.0 / kPi * (l * j0 + y0);
  n.y1 = 2.0 / kPi * (l * j1 - 1.0 / u) - y1 / kPi;
}

// The nodes of the rule, their Bessel values made on first use of each
// node: a process pays only for the stretch its data sets reach.
class BesselNodes {
 public:
  const BesselNode& operator[](int i) {
    BesselNode& n = nodes_[std::size_t(i)];
    if (n.u == 0.0) make(i);  // u is never 0 once made
    return n;
  }

 private:
  void make(int i) {
    BesselNode& n = nodes_[std::size_t(i)];
    n.u = std::exp(kLnUFirst + kLnStep * i);
    n.u2 = n.u * n.u;
    if (n.u < 0.1) {
      smallBessel(n.u, n);
    } else {
      n.j0 = std::cyl_bessel_j(0.0, n.u);
      n.y0 = std::cyl_neumann(0.0, n.u);
      n.j1 = std::cyl_bessel_j(1.0, n.u);
      n.y1 = std::cyl_neumann(1.0, n.u);
    }
  }
  std::vector<BesselNode> nodes_ = std::vector<BesselNode>(kNodeCount);
};

BesselNodes& besselNodes() {
  static BesselNodes nodes;
  return nodes;
}

// exp(-e) for e in [0, 60], written without a library call so that the loop
// over the nodes vectorises: e = n ln 2 - r with |r| <= ln 2 / 2, the
// exponential of r by its Taylor polynomial to r^11 (error below 1e-14),
// times 2^-n set in the exponent bits. n is rounded by the shifter 1.5 * 2^52,
// which leaves it in the low bits of the sum. The polynomial goes by powers
// r^2, r^4, r^8 (Estrin) rather than one chain of eleven steps: the pieces
// are independent, so a node costs a few steps of latency, not eleven.
inline double expNegative(double e) {
  constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10;
  constexpr double kInvLn2 = 1.44269504088896338700e+00;
  constexpr double kShifter = 6755399441055744.0;  // 1.5 * 2^52
  const double t = e * kInvLn2 + kShifter;
  const double n = t - kShifter;
  const double r = (n * kLn2Hi - e) + n * kLn2Lo;  // n ln 2 - e
  const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  const double q0 = 1.0 + r, q1 = 1.0 / 2.0 + r * (1.0 / 6.0), q2 = 1.0 / 24.0 + r * (1.0 / 120.0),
               q3 = 1.0 / 720.0 + r * (1.0 / 5040.0), q4 = 1.0 / 40320.0 + r * (1.0 / 362880.0),
               q5 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
  const double p = (q0 + r2 * q1) + r4 * (q2 + r2 * q3) + r8 * (q4 + r2 * q5);
  const uint64_t scaleBits = (uint64_t(1023) - std::bit_cast<uint64_t>(t)) << 52;  // 2^-n
  return p * std::bit_cast<double>(scaleBits);
}

// sum w_k exp(-c u2_k) and sum w_k u2_k exp(-c u2_k) over [low, high),
// four nodes at a time with fused multiply-adds where the processor has
// them (x86-64-v3: AVX2 and FMA).
__attribute__((target_clones("arch=x86-64-v3", "default"))) void expSums(const double* w, const double* u2,
                                                                 std::ptrdiff_t low, std::ptrdiff_t high,
                                                                 double c, double& sum, double& dsum) {
  double s = 0, d = 0;
#pragma omp simd reduction(+ : s, d)
  for (std::ptrdiff_t k = low; k < high; ++k) {
    const double e = c * u2[k];
    const double x = w[k] * expNegative(e);
    s += x;
    d += e * x;
  }
  sum = s;
  dsum = d;
}

}  // namespace

int CooperResponse::strideFor(double alpha) {
  // The peak of the kernel near u = sqrt(alpha) narrows as alpha falls; the
  // steps keep the rule within 1e-7 of the reference grid at every alpha.
  if (alpha < 1.0e-12) return 1;
  if (alpha < 1.0e-5) return 2;
  if (alpha < 1.0e-2) return 4;
  if (alpha < 1.0e-1) return 8;
  return 16;
}

void CooperResponse::setAlpha(double alpha) {
  alpha_ = alpha;
  valid_ = std::isfinite(alpha) && alpha > 0.0;
  made_ = 0;
  count_ = 0;
  if (!valid_) return;
  stride_ = strideFor(alpha);
  // The first node in use: the lowest multiple of the stride past the
  // stretch that adds nothing.
  const double k = (std::log(kLowestRelative * std::sqrt(alpha)) - kLnUFirst) / (kLnStep * stride_);
  first_ = std::clamp(int(std::floor(std::clamp(k, 0.0, double(kNodeCount)))), 0,
                      (kNodeCount - 1) / stride_) * stride_;
  count_ = (kNodeCount - first_ + stride_ - 1) / stride_;
  // Allocated once, never cleared: only the first made_ entries are read.
  if (!weight_) {
    weight_.reset(new double[kNodeCount]);
    u2_.reset(new double[kNodeCount]);
    sums_.reset(new double[4 * (kNodeCount + 1)]);
  }
  for (int j = 0; j < 4; ++j) sums_[std::size_t(j)] = 0.0;
}

namespace {

// The weights h / Delta of nodes [low, high): denominators in, weights out.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void invertWeights(double* w, std::ptrdiff_t low,
                                                                               std::ptrdiff_t high, double h) {
#pragma omp simd
  for (std::ptrdiff_t k = low; k < high; ++k) w[k] = h / w[k];
}

}  // namespace

// Weights and prefix sums of the nodes in use up to count (<= count_),
// made as the betas asked reach them.
void CooperResponse::extend(std::ptrdiff_t count) const {
  if (count <= made_) return;
  auto& nodes = besselNodes();
  const double a2 = 2.0 * alpha_;
  double* weight = weight_.get();
  double* u2 = u2_.get();
  for (std::ptrdiff_t k = made_; k < count; ++k) {
    const BesselNode& b = nodes[first_ + int(k) * stride_];
    const double p = b.u * b.j0 - a2 * b.j1;
    const double q = b.u * b.y0 - a2 * b.y1;
    weight[k] = p * p + q * q;
    u2[k] = b.u2;
  }
  // The divisions four at a time, apart from the sums' chain.
  invertWeights(weight, made_, count, kLnStep * stride_);
  double* sums = sums_.get();
  double s0 = sums[4 * made_], s2 = sums[4 * made_ + 1], s4 = sums[4 * made_ + 2], s6 = sums[4 * made_ + 3];
  for (std::ptrdiff_t k = made_; k < count; ++k) {
    const double w = weight[k], wu2 = w * u2[k], wu4 = wu2 * u2[k];
    s0 += w;
    s2 += wu2;
    s4 += wu4;
    s6 += wu4 * u2[k];
    double* next = sums + 4 * (k + 1);
    next[0] = s0;
    next[1] = s2;
    next[2] = s4;
    next[3] = s6;
  }
  made_ = count;
}

double CooperResponse::head(double beta) const {
  double slope;
  return head(beta, slope);
}

double CooperResponse::head(double beta, double& slope) const {
  slope = 0.0;
  if (std::isnan(beta) || std::isnan(alpha_)) return std::numeric_limits<double>::quiet_NaN();
  if (!valid_ || beta <= 0.0) return 1.0;
  if (!std::isfinite(beta)) return 0.0;
  const double c = beta / alpha_;  // exponent = c u^2
  if (c == 0.0) return 1.0;        // beta / alpha below the doubles
  if (!std::isfinite(c)) return 0.0;
  const double step = kLnStep * stride_;
  const double lnFirst = kLnUFirst + kLnStep * first_;
  const std::ptrdiff_t count = count_;
  // Index (in the nodes in use) of the first node whose exponent passes e,
  // kept in range before it becomes an integer.
  const double lnC = std::log(c);
  auto index = [&](double lnE, double (*round)(double)) {
    const double k = (0.5 * (lnE - lnC) - lnFirst) / step;
    return std::ptrdiff_t(round(std::clamp(k, -1.0, double(count)))) + 1;
  };
  const std::ptrdiff_t low = std::clamp<std::ptrdiff_t>(index(kLnTaylorLimit, std::floor), 0, count);
  const std::ptrdiff_t high = std::clamp<std::ptrdiff_t>(index(kLnCutoff, std::ceil), low, count);
  extend(high);
  // Nodes below low: exp(-c u^2) by its series, through the prefix sums.
  const double* at = sums_.get() + 4 * low;
  const double c2 = c * c;
  double sum = at[0] - c * at[1] + 0.5 * c2 * at[2] - c2 * c / 6.0 * at[3];
  double dsum = -c * at[1] + c2 * at[2] - 0.5 * c2 * c * at[3];
  double es = 0, ed = 0;
  expSums(weight_.get(), u2_.get(), low, high, c, es, ed);
  sum += es;
  dsum -= ed;
  const double scale = 8.0 * alpha_ / (kPi * kPi);
  slope = scale * dsum;
  return std::clamp(scale * sum, 0.0, 1.0);
}

// ---------------------------------------------------------------- HeadTable

void HeadTable::build(const CooperResponse& r, double betaMin, double betaMax) {
  response = &r;
  n = 0;
  if (!(betaMin > 0.0) || !(betaMax >= betaMin) || !std::isfinite(betaMax)) return;
  const double f = std::log(10.0) / kHeadTablePerDecade;
  const double first = std::log(betaMin) - f, last = std::log(betaMax) + f;
  while (n < kSplinePoints) {
    const double x = first + f * n;
    lnBeta[n] = x;
    value[n] = r.head(std::exp(x), slope[n]);
    ++n;
    if (x >= last) break;
  }
}

int HeadTable::knotsFor(double betaMin, double betaMax) {
  if (!(betaMin > 0.0) || !(betaMax >= betaMin) || !std::isfinite(betaMax)) return 0;
  const double f = std::log(10.0) / kHeadTablePerDecade;
  const double span = std::log(betaMax) - std::log(betaMin) + 2 * f;
  return std::min(kSplinePoints, int(std::ceil(span / f)) + 1);
}

double HeadTable::head(double beta) const {
  if (n < 2 || !(beta > 0.0)) return response ? response->head(beta) : 0.0;
  const double x = std::log(beta);
  if (!(x >= lnBeta[0] && x <= lnBeta[n - 1])) return response->head(beta);
  const double h = lnBeta[1] - lnBeta[0];
  const int k = std::min(int((x - lnBeta[0]) / h), n - 2);
  // Cubic Hermite piece between knots k and k + 1.
  const double t = (x - lnBeta[k]) / h;
  const double t2 = t * t, t3 = t2 * t;
  const double v = (2 * t3 - 3 * t2 + 1) * value[k] + (t3 - 2 * t2 + t) * h * slope[k] +
                   (-2 * t3 + 3 * t2) * value[k + 1] + (t3 - t2) * h * slope[k + 1];
  return std::clamp(v, 0.0, 1.0);
}
