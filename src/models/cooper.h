// Cooper et al. confined-aquifer response.
//
// CooperResponse is the one the program uses: H/H0 in double precision,
// good to about 1e-8, with an optional cubic table over ln(beta) that CALC
// builds once per call. The old single-precision algorithm (oldCooperHead, splineCooperHead:
// Gauss-Legendre intervals shrinking towards u = 0, polynomial Bessel
// functions, natural spline over beta) stays for reproducing reports made
// with it; FORWARD LIMITS chooses it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dataset/records.h"

struct CooperSettings {
  float beta = 0.0f;                     // beta of the next evaluation
  float DIFACT = 0.5f;                   // lower/upper limit ratio of each interval
  float convergenceTolerance = 0.001f;   // relative tolerance of the interval sum
  bool CHSALG = false;                   // asked for, read by nothing
  int16_t NB = 5;                        // spline points per factor of ten in beta
  bool useSpline = true;
  bool oldAlgorithm = false;             // oldCooperHead/splineCooperHead instead of CooperResponse
  float alpha = 0.0f;                    // alpha of the current forward calculation
  float betaInUse = 0.0f;                // beta most recently passed to oldCooperHead
};

constexpr int kSplinePoints = 100;

struct ResponseTable {
  int16_t n = 0;  // points in use; negated when buildSpline refused the table
  Array1<float, kSplinePoints> beta{};   // abscissas
  Array1<float, kSplinePoints> value{};  // I(alpha, beta_k)
  Array1<float, kSplinePoints> B{};      // slope
  Array1<float, kSplinePoints> C{};      // quadratic coefficient
  Array1<float, kSplinePoints> D{};      // cubic coefficient
};

extern CooperSettings cooperSettings;
extern ResponseTable responseTable;

// I(alpha, beta) with alpha from cooperSettings.
float oldCooperHead(float beta);
// Six-point Gauss-Legendre estimate of the integral of f over [a, b].
double gaussLegendre6(double a, double b, double (*f)(double));
// exp(-beta u^2 / alpha) / (u Delta(u)), alpha and beta from cooperSettings.
double cooperKernel(double u);
// u * Delta(u).
float uTimesDelta(float u);
void besselJY0(float& j0, float& y0, float x);
void besselJY1(float& j1, float& y1, float x);

// Spline coefficients of responseTable from its abscissas and values.
// h = 0: knots are the abscissas; h > 0: uniform spacing h. selector 0:
// natural ends (second derivative 0); 1: end slopes e1, en. The work
// arrays hold at least responseTable.n values.
void buildSpline(float h, int16_t selector, float e1, float en, float* work1, float* work2);
// Told of a beta outside the spline table, with the table's first and last
// beta (the caller shows it; nothing here does).
using SplineRangeNotice = void (*)(float beta, float first, float last);
// Spline value at beta; outside the table the nearest end value, and
// notice (when given) hears of it.
float splineCooperHead(float beta, SplineRangeNotice notice = nullptr);

// Fill responseTable over [betaMin, betaMax] (NB points per decade and one
// beyond each end) and build its spline. Returns the largest value stored.
float buildResponseTable(float betaMin, float betaMax);

// H/H0 = (8 alpha / pi^2) * Int_0^inf exp(-beta u^2 / alpha) / (u Delta(u)) du
// for one alpha at any beta. In x = ln u the integrand exp(-beta u^2/alpha) /
// Delta(u) is smooth and decays at both ends, apart from a narrow peak where
// u Y0 - 2 alpha Y1 crosses zero (u near sqrt(alpha), width about 0.05 in
// ln u for alpha 1e-15): the trapezoid rule converges geometrically there,
// with an error near exp(-2 pi width / h). The nodes are fixed (u = 1e-22
// .. 1e6 at 0.01 in ln u); an alpha uses every 1st to 16th of them, the
// wider its peak the wider the step (strideFor), from the first that adds
// anything (u = 1e-6 sqrt(alpha)). Their Bessel values are made once per
// run as the first data set reaches them, the weights 1 / Delta depend on
// alpha only and are made as far as the betas asked need them; one beta
// then costs about a hundred exponentials, evaluated four at a time.
class CooperResponse {
 public:
  CooperResponse() = default;
  explicit CooperResponse(double alpha) { setAlpha(alpha); }
  void setAlpha(double alpha);
  double alpha() const { return alpha_; }
  // H/H0, clamped to [0, 1]: 1 for beta <= 0, 0 for an infinite beta; a
  // NaN beta or alpha gives NaN, so that a bad input shows.
  double head(double beta) const;
  // The same with slope = d(H/H0) / d ln(beta) (unclamped).
  double head(double beta, double& slope) const;

 // The step of the rule in units of the finest (0.01 in ln u) for alpha.
  static int strideFor(double alpha);

 private:
  void extend(std::ptrdiff_t count) const;
  double alpha_ = 0.0;
  int stride_ = 2;
  int first_ = 0;  // first node in use (a multiple of the stride)
  int count_ = 0;  // nodes in use from first_ on
  bool valid_ = false;
  // Made as far as the betas asked need them (made_ nodes).
  mutable std::ptrdiff_t made_ = 0;
  mutable std::unique_ptr<double[]> weight_;  // h / Delta(u_i) on the nodes in use
  mutable std::unique_ptr<double[]> u2_;      // u_i^2 on the same nodes
  // Prefix sums of weight * u^0, u^2, u^4, u^6, four to a node.
  mutable std::unique_ptr<double[]> sums_;
};

// The table of CooperResponse over ln(beta): kHeadTablePerDecade knots per
// factor of ten (a cubic Hermite piece with exact end slopes between knots
// is then good to about 4e-7 in H/H0), one knot beyond each end of the
// wanted range; at most kSplinePoints knots. A beta outside the knots is
// evaluated directly.
constexpr int kHeadTablePerDecade = 20;
struct HeadTable {
  int n = 0;
  double lnBeta[kSplinePoints] = {};
  double value[kSplinePoints] = {};
  double slope[kSplinePoints] = {};  // d value / d ln beta
  const CooperResponse* response = nullptr;

  void build(const CooperResponse& r, double betaMin, double betaMax);
  // Knots a table over [betaMin, betaMax] takes (0 when it cannot be made):
  // worth building only for more points than that.
  static int knotsFor(double betaMin, double betaMax);
  double head(double beta) const;
};

