// Partially penetrating well (Hyder et al., 1994), in the dimensionless
// variables of kgs.h.
//
// Derivation, with z measured down from the aquifer top, the screen on
// d < z < d + b at r = rw, and Laplace transform over beta:
//   Kr (h_rr + h_r / r) + Kz h_zz = Ss dh/dt,  h -> 0 far away, h_z = 0 at
//   the base, h_z = 0 (confined) or h = 0 (water table) at the top.
// Separation in z with the modes phi_n = cos(m_n z/B), m_n = pi n (n >= 0),
// for a no-flow top, or sin(m_n z/B), m_n = pi (n - 1/2) (n >= 1), for a
// constant-head top, and K0(x_n r/rw) in r with x_n^2 = alpha s + (Kz/Kr)
// (rw/B)^2 m_n^2. The screen condition is the approximation of the paper:
// the flux out of the screen is uniform along it and the well head is the
// mean aquifer head over the screen. Projecting the uniform flux on the
// modes gives the head per unit flux
//   Sigma(s) = sum_n s_n^2 / nu_n * K0(x_n) / (x_n K1(x_n)),
// s_n the mean of phi_n over the screen times b/B, nu_n = 1 (n = 0) or 1/2,
// and the wellbore mass balance pi rc^2 dH/dt = -2 pi rw b q then gives
//   Hbar(s) / H0 = 1 / (s + 2 (b/B)^2 / Sigma(s)).
// A full confined screen leaves only n = 0, the Cooper et al. transform.
//
// The series converges slowly (terms ~ ln n / n^2 until n ~ B / rw), so the
// first modes are summed directly and the rest estimated: m_n^2 s_n^2 is a
// constant plus a few cosines of n; the constant part by Euler-Maclaurin
// (midpoint integral plus its first derivative correction), each cosine by
// the Euler transform of a power series on the unit circle. The number of
// direct modes depends on the geometry only, never on s, so what error is
// left varies smoothly with s and the Stehfest inversion does not amplify it.
#include "models/kgs.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace kgs {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEuler = 0.57721566490153286061;
// Euler-transform differences of each cosine tail: each one amplifies the
// rounding of f by about 2 / |1 - z|, so few are taken, and enough direct
// modes that (q + 1)! / (N |1 - z|)^(q + 1) is small.
constexpr int kEulerTerms = 4;
constexpr double kEulerReach = 24;
constexpr double kSnap = 1.0e-4;

// Ten-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kGaussX[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                               0.8650633666889845, 0.9739065285171717};
constexpr double kGaussW[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                               0.1494513491505806, 0.0666713443086881};

// Power-series factors: 1/k^2, 1/(k (k+1)), H_k and psi(k+1) + psi(k+2).
struct SeriesTable {
  double inv0[31], inv1[31], harm[31], psi[31];
  SeriesTable() {
    double h = 0.0;
    for (int k = 1; k <= 30; ++k) {
      h += 1.0 / k;
      inv0[k] = 1.0 / (double(k) * k);
      inv1[k] = 1.0 / (double(k) * (k + 1));
      harm[k] = h;
      psi[k] = 2.0 * (h - kEuler) + 1.0 / (k + 1);
    }
  }
};
const SeriesTable kSeries;

// K0 and K1 for 0 < x <= 2 from I0, I1 and the harmonic-number sums.
void besselK01Small(double x, double& k0, double& k1) {
  double t = 0.25 * x * x, lg = std::log(0.5 * x);
  double term0 = 1.0, term1 = 1.0;  // t^k / (k!)^2, t^k / (k! (k+1)!)
  double i0 = 1.0, i1 = 1.0, s0 = 0.0, s1 = 1.0 - 2.0 * kEuler;  // psi(1) + psi(2)
  for (int k = 1; k <= 30; ++k) {
    term0 *= t * kSeries.inv0[k];
    term1 *= t * kSeries.inv1[k];
    i0 += term0;
    i1 += term1;
    s0 += kSeries.harm[k] * term0;
    s1 += kSeries.psi[k] * term1;
    if (term0 < 1.0e-18 * i0) break;
  }
  i1 *= 0.5 * x;
  k0 = -(lg + kEuler) * i0 + s0;
  k1 = 1.0 / x + lg * i1 - 0.25 * x * s1;
}

constexpr double kTrapezoidStep = kPi * kPi / 58.0;
constexpr int kTrapezoidNodes = 32;  // past cosh t - 1 = 21, the bound at x = 2
struct TrapezoidTable {
  double cosh[kTrapezoidNodes], excess[kTrapezoidNodes];
  TrapezoidTable() {
    for (int j = 0; j < kTrapezoidNodes; ++j) {
      cosh[j] = std::cosh(j * kTrapezoidStep);
      excess[j] = cosh[j] - 1.0;
    }
  }
};
const TrapezoidTable kTrapezoid;

}  // namespace

void besselK01Scaled(double x, double& k0, double& k1) {
  if (x <= 2.0) {
    besselK01Small(x, k0, k1);
    double e = std::exp(x);
    k0 *= e;
    k1 *= e;
    return;
  }
  if (x <= 18.0) {
    // exp(x) K_nu(x) = integral over t > 0 of exp(-x (cosh t - 1)) cosh(nu t):
    // the trapezoidal rule converges geometrically; its step keeps the
    // error below 1e-16 relative up to x = 18, and it stops where the
    // integrand falls below that.
    double a0 = 0.5, a1 = 0.5, limit = 42.0 / x;
    for (int j = 1; j < kTrapezoidNodes && kTrapezoid.excess[j] <= limit; ++j) {
      double e = std::exp(-x * kTrapezoid.excess[j]);
      a0 += e;
      a1 += e * kTrapezoid.cosh[j];
    }
    k0 = a0 * kTrapezoidStep;
    k1 = a1 * kTrapezoidStep;
    return;
  }
  // Asymptotic expansion, far below its smallest term at these x.
  double f = std::sqrt(kPi / (2.0 * x));
  double s0 = 1.0, s1 = 1.0, t0 = 1.0, t1 = 1.0;
  for (int k = 1; k < 40 && k < 2.0 * x; ++k) {
    double odd = double(2 * k - 1) * (2 * k - 1);
    t0 *= (0.0 - odd) / (k * 8.0 * x);
    t1 *= (4.0 - odd) / (k * 8.0 * x);
    s0 += t0;
    s1 += t1;
    if (std::fabs(t0) < 1.0e-17 && std::fabs(t1) < 1.0e-17) break;
  }
  k0 = f * s0;
  k1 = f * s1;
}

namespace {

// K0(x) / (x K1(x)) and its derivative (K0^2 - K1^2) / (x K1^2).
void ratio(double x, double& g, double& dg) {
  double k0, k1;
  besselK01Scaled(x, k0, k1);
  g = k0 / (x * k1);
  dg = (k0 * k0 - k1 * k1) / (x * k1 * k1);
}

double ratio(double x) {
  double k0, k1;
  if (x <= 2.0) {
    besselK01Small(x, k0, k1);
  } else {
    besselK01Scaled(x, k0, k1);
  }
  return k0 / (x * k1);
}

}  // namespace

Series::Series(const Well& well) : w_(well) {
  // A screen end within kSnap B of the top or base is taken at it: lengths
  // converted in single precision rarely add up exactly, and an end a hair
  // off a boundary would ask for more direct modes than kMaxDirect. Just
  // past kSnap the tail estimates are still good to 1e-6.
  w_.length = std::clamp(w_.length, 0.0, 1.0);
  w_.depth = std::clamp(w_.depth, 0.0, 1.0 - w_.length);
  if (w_.depth < kSnap) w_.depth = 0.0;
  if (w_.depth + w_.length > 1.0 - kSnap) w_.length = 1.0 - w_.depth;
  k_ = std::sqrt(std::max(w_.anisotropy, 0.0)) * w_.radius;
  bool confined = w_.top == Top::Confined;
  shift_ = confined ? 0.0 : 0.5;
  first_ = confined ? 0 : 1;

  // m^2 s_n^2 = 4 {cos, sin}^2(m zc) sin^2(m b/2), zc the screen centre:
  // 1 - cos(m b) + sign [cos(2 m zc) - cos(2 m z2)/2 - cos(2 m z1)/2].
  double b = w_.length, z1 = w_.depth, z2 = z1 + b, sign = confined ? 1.0 : -1.0;
  double ws[4] = {b, z1 + z2, 2.0 * z2, 2.0 * z1};
  double cs[4] = {-1.0, sign, -0.5 * sign, -0.5 * sign};
  for (int j = 0; j < 4; ++j) {
    // cos(m w) = cos(n pi w - shift pi w); equal w merge.
    double fr = std::fmod(kPi * ws[j], 2.0 * kPi), ph = kPi * shift_ * ws[j];
    if (fr < 1.0e-9 || 2.0 * kPi - fr < 1.0e-9) {
      constant_ += cs[j] * std::cos(ph);
      continue;
    }
    int i = 0;
    while (i < waves_ && std::fabs(freq_[i] - fr) > 1.0e-12) ++i;
    if (i == waves_) {
      freq_[waves_] = fr;
      phase_[waves_] = ph;
      coef_[waves_++] = 0.0;
    }
    coef_[i] += cs[j];
  }
  int kept = 0;
  double reach = 2.0;
  for (int j = 0; j < waves_; ++j) {
    if (std::fabs(coef_[j]) < 1.0e-12) continue;
    coef_[kept] = coef_[j], freq_[kept] = freq_[j], phase_[kept] = phase_[j];
    reach = std::min(reach, 2.0 * std::sin(0.5 * freq_[kept]));
    ++kept;
  }
  waves_ = kept;
  if (std::fabs(constant_) < 1.0e-12) constant_ = 0.0;
  if (waves_ == 0 && constant_ == 0.0) {
    direct_ = 1;  // only the uniform mode: the full confined screen
  } else {
    direct_ = std::clamp(int(std::ceil(kEulerReach / reach)), 32, kMaxDirect);
  }
  // 2 s_n^2 and (k m_n)^2 of the direct modes after n = 0.
  double zc = w_.depth + 0.5 * b;
  for (int i = 0, n = first_ + (confined ? 1 : 0); n < first_ + direct_; ++n, ++i) {
    double m = modeAngle(n);
    double sn = 2.0 * (confined ? std::cos(m * zc) : std::sin(m * zc)) * std::sin(0.5 * m * b) / m;
    weight_[i] = 2.0 * sn * sn;
    wave2_[i] = k_ * k_ * m * m;
  }
}

double Series::modeAngle(double n) const { return kPi * (n - shift_); }

double Series::sum(double s) const {
  const double c = w_.alpha * s, b = w_.length;
  const bool confined = w_.top == Top::Confined;
  double total = 0.0;
  int n = first_;
  if (confined) {
    total = b * b * ratio(std::sqrt(c));
    ++n;
  }
  const int last = first_ + direct_;  // first mode of the tail
  for (int i = 0; n < last; ++n, ++i) total += weight_[i] * ratio(std::sqrt(c + wave2_[i]));
  if (direct_ == 1 && waves_ == 0 && constant_ == 0.0) return total;

  // f(n) = K0/(x K1) / m_n^2 over the tail.
  auto f = [&](double nu) {
    double m = modeAngle(nu), km = k_ * m;
    return ratio(std::sqrt(c + km * km)) / (m * m);
  };

  if (constant_ != 0.0) {
    // sum_{n >= N} f(n) ~ integral from N - 1/2 of f  +  f'(N - 1/2) / 24.
    double nu0 = last - 0.5, M = modeAngle(nu0), a = k_ * M;
    double integral;
    if (a == 0.0) {
      integral = ratio(std::sqrt(c)) / (kPi * M);
    } else {
      // With m = M / u: (1 / (pi M)) integral over 0 < u < 1 of g(x(M/u)); g
      // turns from ~u/a to its value at sqrt(c) near u = a / sqrt(c), so the
      // panels grow geometrically from there.
      auto g = [&](double u) {
        double q = a / u;
        return ratio(std::sqrt(c + q * q));
      };
      double u0 = std::min(1.0, a / std::max(1.0, std::sqrt(c)));
      double acc = 0.0, lo = 0.0, hi = u0;
      while (lo < 1.0) {
        double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo), part = 0.0;
        for (int i = 0; i < 5; ++i) part += kGaussW[i] * (g(mid - half * kGaussX[i]) + g(mid + half * kGaussX[i]));
        acc += part * half;
        lo = hi;
        hi = std::min(1.0, 4.0 * hi);
      }
      integral = acc / (kPi * M);
    }
    double x = std::sqrt(c + a * a), gx, dgx;
    ratio(x, gx, dgx);
    double dF = dgx * (k_ * k_ * M / x) / (M * M) - 2.0 * gx / (M * M * M);
    total += 2.0 * constant_ * (integral + kPi * dF / 24.0);
  }

  if (waves_ > 0) {
    // sum_{n >= N} z^n f(n) = z^N sum_q z^q / (1 - z)^(q+1) Delta^q f(N).
    double d[kEulerTerms + 1];
    for (int q = 0; q <= kEulerTerms; ++q) d[q] = f(last + q);
    for (int q = 1; q <= kEulerTerms; ++q)
      for (int i = kEulerTerms; i >= q; --i) d[i] -= d[i - 1];
    for (int j = 0; j < waves_; ++j) {
      std::complex<double> z = std::polar(1.0, freq_[j]), r = 1.0 / (1.0 - z), acc = 0.0, zq = r;
      for (int q = 0; q <= kEulerTerms; ++q) {
        acc += zq * d[q];
        zq *= z * r;
      }
      acc *= std::polar(coef_[j], double(last) * freq_[j] - phase_[j]);
      total += 2.0 * acc.real();
    }
  }
  return total;
}

double Series::transform(double s) const {
  double b = w_.length;
  if (b <= 0.0) return 1.0 / s;
  return 1.0 / (s + 2.0 * b * b / sum(s));
}

void stehfestWeights(int terms, double* v) {
  int half = terms / 2;
  auto fact = [](int k) {
    double f = 1.0;
    for (int i = 2; i <= k; ++i) f *= i;
    return f;
  };
  for (int k = 1; k <= terms; ++k) {
    double sum = 0.0;
    for (int j = (k + 1) / 2; j <= std::min(k, half); ++j) {
      sum += std::pow(double(j), half) * fact(2 * j) /
             (fact(half - j) * fact(j) * fact(j - 1) * fact(k - j) * fact(2 * j - k));
    }
    v[k - 1] = ((k + half) % 2 ? -1.0 : 1.0) * sum;
  }
}

double head(const Series& series, double beta, int terms) {
  terms = std::clamp(terms & ~1, 2, 20);
  double v[20];
  stehfestWeights(terms, v);
  const double ln2 = 0.69314718055994531;
  double a = ln2 / beta, sum = 0.0;
  for (int k = 1; k <= terms; ++k) sum += v[k - 1] * series.transform(k * a);
  return a * sum;
}

double head(const Well& well, double beta, int terms) { return head(Series(well), beta, terms); }

}  // namespace kgs
