// Partially penetrating well with wellbore storage (model 5): the slug-test
// solution of Hyder, Butler, McElwee and Liu (1994), radial and vertical
// flow from a screen of length b whose top lies d below the top of an
// aquifer of thickness B, with a no-flow base and a no-flow (confined) or
// constant-head (water-table) top. The Laplace-domain solution is summed
// over vertical eigenmodes and inverted with the Stehfest algorithm.
//
// Everything here is dimensionless:
//   alpha = Ss B rw^2 / rc^2      (S rw^2 / rc^2 of the Cooper model)
//   beta  = Kr B t / rc^2         (T t / rc^2 of the Cooper model)
// so that a screen through the whole confined aquifer gives the Cooper
// et al. response at the same alpha and beta.
#pragma once

namespace kgs {

enum class Top { Confined, WaterTable };

struct Well {
  double alpha = 1.0e-5;
  double radius = 0.0025;   // rw / B
  double depth = 0.0;       // d / B: screen top below the aquifer top
  double length = 1.0;      // b / B
  double anisotropy = 1.0;  // Kz / Kr
  Top top = Top::Confined;
};

// What the tail estimates of the eigenmode series leave of the transform,
// relative (measured against sums of a million terms and more).
constexpr double kSeriesTolerance = 1.0e-7;
// Stehfest terms: 16 keep the full-screen case within 1e-5 of the Cooper
// et al. response; in double precision more terms gain nothing, their
// weights (sum |V_k| / k = 5e11 at 20) magnify rounding beyond that.
constexpr int kStehfestTerms = 16;

// Modified Bessel functions K0(x), K1(x) scaled by exp(x), x > 0, to about
// 1e-15 relative.
void besselK01Scaled(double x, double& k0, double& k1);

// The eigenmode series, planned once per well and evaluated per Laplace
// argument.
class Series {
 public:
  explicit Series(const Well& well);
  // Laplace transform of H/H0 at dimensionless argument s > 0.
  double transform(double s) const;
  // Modes summed term by term before the tail estimates take over.
  int directModes() const { return direct_; }

 private:
  double sum(double s) const;  // sum over modes of s_n^2 / nu_n * K0/(x K1)
  double modeAngle(double n) const;
  Well w_;
  double k_ = 0.0;        // sqrt(Kz/Kr) rw / B: x_n = sqrt(alpha s + (k m_n)^2)
  double shift_ = 0.0;    // m_n = pi (n - shift): 0 confined, 1/2 water table
  int first_ = 0;         // first mode (0 confined, 1 water table)
  int direct_ = 0;
  double constant_ = 1.0;  // non-oscillating part of m_n^2 s_n^2 in the tail
  int waves_ = 0;
  double coef_[4]{}, freq_[4]{}, phase_[4]{};  // coef cos(n freq - phase)
  static constexpr int kMaxDirect = 4096;  // short screens: b / B down to 0.002
  double weight_[kMaxDirect]{}, wave2_[kMaxDirect]{};  // 2 s_n^2, (k m_n)^2
};

// Stehfest weights V_1..V_N (N even, at most 20) in v[0..N-1].
void stehfestWeights(int terms, double* v);

// H/H0 at dimensionless time beta (> 0) with the given Stehfest terms.
double head(const Series& series, double beta, int terms = kStehfestTerms);
double head(const Well& well, double beta, int terms = kStehfestTerms);

}  // namespace kgs
