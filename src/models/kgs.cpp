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
//   Sigma(s) = sum_n s_n^2 / nu_n * G_n,  G_n = K0(x_n) / (x_n K1(x_n)),
// s_n the mean of phi_n over the screen times b/B, nu_n = 1 (n = 0) or 1/2,
// and the wellbore mass balance pi rc^2 dH/dt = -2 pi rw b q then gives
//   Hbar(s) / H0 = 1 / (s + 2 (b/B)^2 / Sigma(s)).
// A full confined screen leaves only n = 0, the Cooper et al. transform.
//
// A skin (conductivity kappa Kr out to rho_s = rsk / rw) keeps the modes;
// in it x'^2 = alpha s / kappa + (Kz/Kr) (rw/B)^2 m^2, the head is
// A I0(x' rho) + C K0(x' rho), and head and flux match the formation's
// D K0(x rho) at rho_s. With zeta = kappa K0(x rho_s) / (x K1(x rho_s)):
//   G = (K0(x') + mu I0(x')) / (kappa x' (K1(x') - mu I1(x'))),
//   mu = A / C = (zeta x' K1(x' rho_s) - K0(x' rho_s)) / (I0(x' rho_s) +
//        zeta x' I1(x' rho_s)),
// all evaluated with scaled Bessel functions.
//
// The series converges slowly (terms ~ 1 / n^3 past n ~ B / rw, and for a
// short screen all modes up to n ~ B / b weigh alike), so the first modes
// are summed directly and the rest integrated: m_n^2 s_n^2 is a constant
// plus four cosines of n. Cosines of high frequency go by the Euler
// transform of a power series on the unit circle; the constant and the
// cosines of low frequency (short screens, ends near a boundary) by
// Euler-Maclaurin, the midpoint integral of the smooth f(t) cos(w t - p)
// plus its first derivative correction, integrated out to where the
// cosine has turned 40 radians and closed by parts. The direct modes and
// the quadrature nodes depend on the geometry only, never on s, so what
// error is left varies smoothly with s and the contour inversion does not
// amplify it.
#include "models/kgs.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace kgs {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEuler = 0.57721566490153286061;
// Euler-transform differences of each cosine tail: each one amplifies the
// rounding of f by about 2 / |1 - z|, so few are taken, and enough direct
// modes that (q + 1)! / (N |1 - z|)^(q + 1) is small.
constexpr int kEulerTerms = 6;
constexpr double kEulerReach = 16;
constexpr double kSnap = 1.0e-4;

// Quotients of complex numbers without the library's checks for infinite
// parts (every value here is finite): the checks cost a quarter of CALC.
inline Complex reciprocal(Complex b) {
  const double n = b.real() * b.real() + b.imag() * b.imag();
  return {b.real() / n, -b.imag() / n};
}
inline Complex quotient(Complex a, Complex b) { return a * reciprocal(b); }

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

// The ascending series' sums in t = x^2 / 4: of t^k / (k!)^2 (I0), of
// t^k / (k! (k+1)!) (2 I1 / x), and the same weighted by the harmonic
// numbers and the psi terms that K0 and K1 add. Real and imaginary parts
// by hand: the loop is the cost of every low mode.
struct AscendingSums {
  Complex a0, a1, s0, s1;
};

inline AscendingSums ascendingSums(Complex t) {
  const double tr = t.real(), ti = t.imag();
  double r0 = 1.0, j0 = 0.0, r1 = 1.0, j1 = 0.0;
  double a0r = 1.0, a0i = 0.0, a1r = 1.0, a1i = 0.0;
  double s0r = 0.0, s0i = 0.0, s1r = 1.0 - 2.0 * kEuler, s1i = 0.0;
  for (int k = 1; k <= 30; ++k) {
    double u = (r0 * tr - j0 * ti) * kSeries.inv0[k], v = (r0 * ti + j0 * tr) * kSeries.inv0[k];
    r0 = u, j0 = v;
    u = (r1 * tr - j1 * ti) * kSeries.inv1[k], v = (r1 * ti + j1 * tr) * kSeries.inv1[k];
    r1 = u, j1 = v;
    a0r += r0, a0i += j0, a1r += r1, a1i += j1;
    s0r += kSeries.harm[k] * r0, s0i += kSeries.harm[k] * j0;
    s1r += kSeries.psi[k] * r1, s1i += kSeries.psi[k] * j1;
    if (r0 * r0 + j0 * j0 < 1.0e-36 * (a0r * a0r + a0i * a0i)) break;
  }
  Complex a0(a0r, a0i), a1(a1r, a1i);
  return {a0, a1, Complex(s0r, s0i), Complex(s1r, s1i)};
}

// K0, K1, I0, I1 for complex 0 < |x| <= 4 from the ascending series (at
// |x| = 4 the cancellation in K0 costs three digits of sixteen).
void besselSmall(Complex x, Complex& k0, Complex& k1, Complex& i0, Complex& i1) {
  // log(x / 2) by parts: the library's complex log takes a slow exact path
  // near |x / 2| = 1.
  Complex t = 0.25 * x * x, lg(0.5 * std::log(0.25 * std::norm(x)), std::arg(x));
  const AscendingSums z = ascendingSums(t);
  i0 = z.a0;
  i1 = z.a1 * (0.5 * x);
  k0 = -(lg + kEuler) * z.a0 + z.s0;
  k1 = 1.0 / x + lg * i1 - 0.25 * x * z.s1;
}

// K0(x) / K1(x) ~ sum_k d_k x^-k for large |x|, the quotient of Hankel's
// expansions (exact rationals, worked out once); 22 terms hold 1e-14 for
// |x| >= 17, |arg x| <= pi/2.
constexpr double kRatioAsymptotic[22] = {1.0, -0.5, 0.375, -0.375, 0.4921875, -0.84375, 1.8544921875, -5.0625, 16.585784912109375, -63.333984375, 275.6161079406738, -1344.05419921875, 7251.037440061569, -42844.29345703125, 275032.0825918615, -1905343.3333740234, 14165199.143220821, -112471808.58785248, 949785574.1693275, -8499255534.288546, 80335031175.15779, -799733146150.2803};

Complex ratioAsymptotic(Complex x) {
  Complex y = reciprocal(x), acc = 0.0;
  for (int k = 21; k >= 0; --k) acc = acc * y + kRatioAsymptotic[k];
  return acc * y;
}

// Steed's continued fraction for K1/K0 (Temme's CF2 at order 0), |x| > 2,
// Re x >= 0: K1/K0 = (x + 1/2 - h / 4) / x; with the normalizing sum it
// also gives exp(x) K0 = sqrt(pi / 2x) / sum.
Complex steedFraction(Complex x, Complex* scaledK0) {
  Complex b = 2.0 * (1.0 + x), d = reciprocal(b), h = d, delta = d;
  Complex q1 = 0.0, q2 = 1.0, q = 0.25, c = 0.25, sum = 1.0 + 0.25 * d;
  double a = -0.25;
  for (int i = 1; i < 200; ++i) {
    a -= 2.0 * i;
    b += 2.0;
    d = reciprocal(b + a * d);
    delta = (b * d - 1.0) * delta;
    h += delta;
    if (scaledK0) {
      c = -a * c / (i + 1.0);
      Complex next = (q1 - b * q2) / a;
      q1 = q2;
      q2 = next;
      q += c * next;
      Complex ds = q * delta;
      sum += ds;
      if (std::norm(ds) < 1.0e-34 * std::norm(sum) && std::norm(delta) < 1.0e-34 * std::norm(h)) break;
    } else if (std::norm(delta) < 1.0e-32 * std::norm(h)) {
      break;
    }
  }
  if (scaledK0) *scaledK0 = std::sqrt(kPi / (2.0 * x)) / sum;
  return x + 0.5 - 0.25 * h;  // x K1 / K0
}

// I1/I0 by the continued fraction 1 / (2/x + 1 / (4/x + ...)), the
// denominator by Lentz's method from its first term (no tiny starting
// value, whose reciprocal would overflow in limited-range arithmetic).
Complex besselIRatio(Complex x) {
  const double tiny = 1.0e-150;
  Complex f = 2.0 / x, C = f, D = 0.0;
  for (int j = 2; j < 2000; ++j) {
    Complex bj = 2.0 * j / x;
    D = bj + D;
    if (std::norm(D) < tiny * tiny) D = tiny;
    C = bj + 1.0 / C;
    if (std::norm(C) < tiny * tiny) C = tiny;
    D = 1.0 / D;
    Complex delta = C * D;
    f *= delta;
    if (std::norm(delta - 1.0) < 1.0e-32) break;
  }
  return 1.0 / f;
}

}  // namespace

namespace {

// K0(x) / (x K1(x)) from x^2 (Re x >= 0): for |x| <= 4 the series needs
// only x^2 and log(x / 2) = log(x^2 / 4) / 2, no square root.
Complex besselRatioOfSquare(Complex x2) {
  const double r2 = std::abs(x2);
  if (r2 > 16.0) return besselRatio(std::sqrt(x2));
  Complex t = 0.25 * x2, lg(0.5 * std::log(0.25 * r2), 0.5 * std::arg(x2));
  const AscendingSums z = ascendingSums(t);
  // x K1 = 1 + (x^2 / 2) log(x / 2) I1-sum - (x^2 / 4) psi-sum.
  Complex k0 = -(lg + kEuler) * z.a0 + z.s0;
  Complex xk1 = 1.0 + 0.5 * x2 * lg * z.a1 - t * z.s1;
  return quotient(k0, xk1);
}

}  // namespace

Complex besselRatio(Complex x) {
  const double r2 = std::norm(x);
  if (r2 <= 16.0) {
    Complex k0, k1, i0, i1;
    besselSmall(x, k0, k1, i0, i1);
    return quotient(k0, x * k1);
  }
  if (r2 >= 17.0 * 17.0) return ratioAsymptotic(x);
  return reciprocal(steedFraction(x, nullptr));
}

void besselScaled(Complex x, Complex& k0, Complex& k1, Complex& i0, Complex& i1) {
  if (std::norm(x) <= 16.0) {
    besselSmall(x, k0, k1, i0, i1);
    Complex e = std::exp(x);
    k0 *= e;
    k1 *= e;
    i0 /= e;
    i1 /= e;
    return;
  }
  Complex xk1OverK0 = steedFraction(x, &k0);
  k1 = k0 * xk1OverK0 / x;
  // Wronskian I0 K1 + I1 K0 = 1 / x.
  Complex f = besselIRatio(x);
  i0 = 1.0 / (x * (k1 + f * k0));
  i1 = f * i0;
}

namespace {

// Euler-Maclaurin needs cosines slow on the scale of one mode; the rest go
// by the Euler transform, whose error (q + 1)! / (N |1 - z|)^(q + 1) sets
// the direct modes N.
constexpr double kSlowWave = 0.2;
// How far (in radians of the slowest cosine) the tabled integral reaches
// before the remainder is closed by parts.
constexpr double kWaveReach = 40.0;
// x beyond which f(t) is smooth enough in 1/t for one Gauss panel.
constexpr double kFarArgument = 10.0;

}  // namespace

Series::Series(const Well& well) : w_(well) {
  // A screen end within kSnap B of the top or base is taken at it: lengths
  // converted in single precision rarely add up exactly, and an end a hair
  // off a boundary only adds a cosine too slow to matter.
  w_.length = std::clamp(w_.length, 0.0, 1.0);
  w_.depth = std::clamp(w_.depth, 0.0, 1.0 - w_.length);
  if (w_.depth < kSnap) w_.depth = 0.0;
  if (w_.depth + w_.length > 1.0 - kSnap) w_.length = 1.0 - w_.depth;
  if (!(w_.skinRadius >= 1.0)) w_.skinRadius = 1.0;
  if (!(w_.skinConductivity > 0.0)) w_.skinConductivity = 1.0;
  skin_ = w_.skinned();
  k_ = std::sqrt(std::max(w_.anisotropy, 0.0)) * w_.radius;
  bool confined = w_.top == Top::Confined;
  shift_ = confined ? 0.0 : 0.5;
  first_ = confined ? 0 : 1;

  // m^2 s_n^2 = 4 {cos, sin}^2(m zc) sin^2(m b/2), zc the screen centre:
  // 1 - cos(m b) + sign [cos(2 m zc) - cos(2 m z2)/2 - cos(2 m z1)/2].
  double b = w_.length, z1 = w_.depth, z2 = z1 + b, sign = confined ? 1.0 : -1.0;
  double ws[4] = {b, z1 + z2, 2.0 * z2, 2.0 * z1};
  double cs[4] = {-1.0, sign, -0.5 * sign, -0.5 * sign};
  double coef[4]{}, freq[4]{}, phase[4]{};
  int waves = 0;
  constant_ = 1.0;
  for (int j = 0; j < 4; ++j) {
    // cos(m w) = cos(n pi w - shift pi w); equal w merge.
    double fr = std::fmod(kPi * ws[j], 2.0 * kPi), ph = kPi * shift_ * ws[j];
    if (fr < 1.0e-9 || 2.0 * kPi - fr < 1.0e-9) {
      constant_ += cs[j] * std::cos(ph);
      continue;
    }
    int i = 0;
    while (i < waves && std::fabs(freq[i] - fr) > 1.0e-12) ++i;
    if (i == waves) {
      freq[waves] = fr;
      phase[waves] = ph;
      coef[waves++] = 0.0;
    }
    coef[i] += cs[j];
  }
  if (std::fabs(constant_) < 1.0e-12) constant_ = 0.0;
  double reach = 2.0, slowest = kPi;
  for (int j = 0; j < waves; ++j) {
    if (std::fabs(coef[j]) < 1.0e-12) continue;
    double f = freq[j] > kPi ? freq[j] - 2.0 * kPi : freq[j];  // same cosine at integer n
    if (std::fabs(f) >= kSlowWave) {
      fastCoef_[fast_] = coef[j], fastFreq_[fast_] = f, fastPhase_[fast_] = phase[j];
      reach = std::min(reach, 2.0 * std::sin(0.5 * std::fabs(f)));
      ++fast_;
    } else {
      slowCoef_[slow_] = coef[j], slowFreq_[slow_] = f, slowPhase_[slow_] = phase[j];
      slowest = std::min(slowest, std::fabs(f));
      ++slow_;
    }
  }
  if (fast_ == 0 && slow_ == 0 && constant_ == 0.0) {
    direct_ = 1;  // only the uniform mode: the full confined screen
    return;
  }
  direct_ = std::clamp(int(std::ceil(kEulerReach / reach)), 32, kMaxDirect);
  // 2 s_n^2 and (k m_n)^2 of the direct modes after n = 0.
  double zc = w_.depth + 0.5 * b;
  for (int i = 0, n = first_ + (confined ? 1 : 0); n < first_ + direct_; ++n, ++i) {
    double m = modeAngle(n);
    double sn = 2.0 * (confined ? std::cos(m * zc) : std::sin(m * zc)) * std::sin(0.5 * m * b) / m;
    weight_[i] = 2.0 * sn * sn;
    wave2_[i] = k_ * k_ * m * m;
  }

  // Quadrature of the tail integral from T = N - 1/2: panels growing by a
  // factor 4 (f is smooth in log t), no longer than half a period of the
  // slowest cosine, out to where that cosine has turned kWaveReach radians
  // and x has grown past kFarArgument.
  double T = first_ + direct_ - 0.5;
  double end = 2.0 * T;
  if (slow_ > 0) end = std::max(end, T + kWaveReach / slowest);
  if (k_ > 0.0) end = std::max(end, shift_ + kFarArgument / (kPi * k_));
  double longest = slow_ > 0 ? kPi / slowest : 1.0e300;
  double lo = T;
  while (lo < end && nodes_ + 10 <= kMaxNodes) {
    double hi = std::min({4.0 * lo, lo + longest, end});
    if (hi < end && end < std::min(4.0 * hi, hi + longest)) hi = std::min(lo + longest, 0.5 * (lo + end));
    double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
    for (int i = 0; i < 5; ++i) {
      for (double sgn : {-1.0, 1.0}) {
        double t = mid + sgn * half * kGaussX[i], w = constant_;
        for (int j = 0; j < slow_; ++j) w += slowCoef_[j] * std::cos(slowFreq_[j] * t - slowPhase_[j]);
        node_[nodes_] = t;
        nodeWeight_[nodes_++] = kGaussW[i] * half * w;
      }
    }
    lo = hi;
  }
  tailEnd_ = lo;
}

double Series::modeAngle(double n) const { return kPi * (n - shift_); }

Complex Series::impedance(Complex c, double km2) const {
  if (!skin_) return besselRatioOfSquare(c + km2);
  const double kappa = w_.skinConductivity, rs = w_.skinRadius;
  Complex x = std::sqrt(c + km2), xs = std::sqrt(c / kappa + km2);
  // Looking out from the skin's outer face: head per unit skin flux.
  Complex zeta = kappa * rs * besselRatio(x * rs);
  Complex k0, k1, i0, i1, K0, K1, I0, I1;
  besselScaled(xs * rs, K0, K1, I0, I1);
  besselScaled(xs, k0, k1, i0, i1);
  Complex lambda = (zeta * xs * K1 - K0) / (I0 + zeta * xs * I1);
  Complex mu = std::exp(-2.0 * xs * (rs - 1.0)) * lambda;
  return (k0 + mu * i0) / (kappa * xs * (k1 - mu * i1));
}

Complex Series::tailTerm(Complex c, double t) const {
  double m = modeAngle(t), km = k_ * m;
  return impedance(c, km * km) / (m * m);
}

Complex Series::sum(Complex s) const {
  const Complex c = w_.alpha * s;
  const double b = w_.length;
  const bool confined = w_.top == Top::Confined;
  Complex total = 0.0;
  int n = first_;
  if (confined) {
    total = b * b * impedance(c, 0.0);
    ++n;
  }
  const int last = first_ + direct_;  // first mode of the tail
  for (int i = 0; n < last; ++n, ++i) total += weight_[i] * impedance(c, wave2_[i]);
  if (direct_ == 1 && fast_ == 0 && slow_ == 0 && constant_ == 0.0) return total;

  Complex tail = 0.0;
  // The constant and the slow cosines: the tabled integral ...
  for (int q = 0; q < nodes_; ++q) tail += nodeWeight_[q] * tailTerm(c, node_[q]);
  // ... the derivative correction of the midpoint sum, F'(T) / 24 ...
  auto weightAt = [&](double t) {
    double w = constant_;
    for (int j = 0; j < slow_; ++j) w += slowCoef_[j] * std::cos(slowFreq_[j] * t - slowPhase_[j]);
    return w;
  };
  Complex fN = tailTerm(c, last), fPrev = tailTerm(c, last - 1);
  tail += (weightAt(last) * fN - weightAt(last - 1) * fPrev) / 24.0;
  // ... the constant's remainder: more panels while x is small,
  // then t = X / u over 0 < u < 1 ...
  const double X = tailEnd_;
  if (constant_ != 0.0) {
    double lo = X, far = k_ > 0.0 ? shift_ + kFarArgument * std::max(1.0, std::sqrt(std::abs(c))) / (kPi * k_) : X;
    Complex extra = 0.0;
    for (int guard = 0; lo < far && guard < 30; ++guard) {
      double hi = 4.0 * lo, mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
      for (int i = 0; i < 5; ++i)
        extra += kGaussW[i] * half * (tailTerm(c, mid - half * kGaussX[i]) + tailTerm(c, mid + half * kGaussX[i]));
      lo = hi;
    }
    for (int i = 0; i < 5; ++i) {
      for (double u : {0.5 - 0.5 * kGaussX[i], 0.5 + 0.5 * kGaussX[i]}) {
        double t = lo / u;
        extra += 0.5 * kGaussW[i] * tailTerm(c, t) * (lo / (u * u));
      }
    }
    tail += constant_ * extra;
  }
  // ... and the slow cosines' remainder by parts:
  //   int_X^inf f cos(w t - p) = -f sin(w X - p) / w - f' cos(w X - p) / w^2 + ...
  if (slow_ > 0) {
    const double e = X / 32.0;
    Complex fX = tailTerm(c, X), dfX = (tailTerm(c, X + e) - tailTerm(c, X - e)) / (2.0 * e);
    for (int j = 0; j < slow_; ++j) {
      double w = slowFreq_[j], a = w * X - slowPhase_[j];
      tail += slowCoef_[j] * (-fX * std::sin(a) / w - dfX * std::cos(a) / (w * w));
    }
  }

  if (fast_ > 0) {
    // sum_{n >= N} z^n f(n) = z^N sum_q z^q / (1 - z)^(q+1) Delta^q f(N),
    // for z and its conjugate: f is complex.
    Complex d[kEulerTerms + 1];
    d[0] = fN;
    for (int q = 1; q <= kEulerTerms; ++q) d[q] = tailTerm(c, last + q);
    for (int q = 1; q <= kEulerTerms; ++q)
      for (int i = kEulerTerms; i >= q; --i) d[i] -= d[i - 1];
    for (int j = 0; j < fast_; ++j) {
      Complex both = 0.0;
      for (double sgn : {1.0, -1.0}) {
        Complex z = std::polar(1.0, sgn * fastFreq_[j]), r = 1.0 / (1.0 - z), acc = 0.0, zq = r;
        for (int q = 0; q <= kEulerTerms; ++q) {
          acc += zq * d[q];
          zq *= z * r;
        }
        both += acc * std::polar(1.0, sgn * (double(last) * fastFreq_[j] - fastPhase_[j]));
      }
      tail += 0.5 * fastCoef_[j] * both;
    }
  }
  return total + 2.0 * tail;
}

Complex Series::transform(Complex s) const {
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

double stehfestHead(const Series& series, double beta, int terms) {
  terms = std::clamp(terms & ~1, 2, 20);
  double v[20];
  stehfestWeights(terms, v);
  const double ln2 = 0.69314718055994531;
  double a = ln2 / beta, sum = 0.0;
  for (int k = 1; k <= terms; ++k) sum += v[k - 1] * series.transform(k * a);
  return a * sum;
}

namespace {

// The hyperbola s(u) = mu (1 + sin(i u - a)) for times t1 / kPanelSpan ..
// t1, trapezoidal in u with step h over u = -N h .. N h; the singularities
// of the transform lie on the negative real axis. Parameters tuned on
// transforms with known inverses (poles, branch points, exp(-sqrt s)):
// 5e-10 absolute over a panel of a factor 21.5.
constexpr int kContourNodes = 24;
constexpr double kContourAngle = 0.9;
constexpr double kContourScale = 0.4742 * kContourNodes;  // mu t1
constexpr double kContourStep = 4.5 / kContourNodes;

}  // namespace

void heads(const Series& series, const double* beta, int n, double* out) {
  int order[512];
  n = std::clamp(n, 0, 512);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order, order + n, [&](int a, int b) { return beta[a] > beta[b]; });
  Complex node[kContourNodes + 1], value[kContourNodes + 1];
  int i = 0;
  while (i < n) {
    double t1 = beta[order[i]];
    if (!(t1 > 0.0) || !std::isfinite(t1)) {
      out[order[i++]] = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    double mu = kContourScale / t1;
    for (int k = 0; k <= kContourNodes; ++k) {
      Complex iu(0.0, k * kContourStep);
      node[k] = mu * (1.0 + std::sin(iu - kContourAngle));
      value[k] = series.transform(node[k]) * (Complex(0.0, mu) * std::cos(iu - kContourAngle));
    }
    for (; i < n && beta[order[i]] * kPanelSpan >= t1; ++i) {
      double t = beta[order[i]], acc = 0.5 * (std::exp(node[0] * t) * value[0]).imag();
      for (int k = 1; k <= kContourNodes; ++k) acc += (std::exp(node[k] * t) * value[k]).imag();
      out[order[i]] = acc * kContourStep / kPi;
    }
  }
}

double head(const Series& series, double beta) {
  double h = 0.0;
  heads(series, &beta, 1, &h);
  return h;
}

double head(const Well& well, double beta) { return head(Series(well), beta); }

}  // namespace kgs
