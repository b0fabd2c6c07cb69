// Cooper et al. confined-aquifer response: I(alpha, beta) by Gauss-Legendre
// quadrature over Bessel functions, optionally through a cubic-spline table
// over beta that CALC builds once per call.
#pragma once
#include <cstdint>

#include "dataset/dataset.h"

struct CooperSettings {
  float beta = 0.0f;                     // beta of the next evaluation
  float DIFACT = 0.5f;                   // lower/upper limit ratio of each interval
  float convergenceTolerance = 0.001f;   // relative tolerance of the interval sum
  bool CHSALG = false;                   // asked for, read by nothing
  int16_t NB = 5;                        // spline points per factor of ten in beta
  bool useSpline = true;
  float alpha = 0.0f;                    // alpha of the current forward calculation
  float betaInUse = 0.0f;                // beta most recently passed to SLUGH
};

constexpr int kSplinePoints = 100;

struct ResponseTable {
  int16_t n = 0;  // points in use; negated when SPLINP refused the table
  Array1<float, kSplinePoints> beta{};   // abscissas
  Array1<float, kSplinePoints> value{};  // I(alpha, beta_k)
  Array1<float, kSplinePoints> B{};      // slope
  Array1<float, kSplinePoints> C{};      // quadratic coefficient
  Array1<float, kSplinePoints> D{};      // cubic coefficient
};

extern CooperSettings cooperSettings;
extern ResponseTable responseTable;

// I(alpha, beta) with alpha from cooperSettings.
float SLUGH(float beta);
// Six-point Gauss-Legendre estimate of the integral of f over [a, b].
double GLPQAD(double a, double b, double (*f)(double));
// exp(-beta u^2 / alpha) / (u Delta(u)), alpha and beta from cooperSettings.
double SLGKNL(double u);
// u * Delta(u).
float UDELU(float u);
void BESJY0(float& j0, float& y0, float x);
void BESJY1(float& j1, float& y1, float x);

// Spline coefficients of responseTable from its abscissas and values.
// h = 0: knots are the abscissas; h > 0: uniform spacing h. selector 0:
// natural ends (second derivative 0); 1: end slopes e1, en. The work
// arrays hold at least responseTable.n values.
void SPLINP(float h, int16_t selector, float e1, float en, float* work1, float* work2);
// Spline value at beta; outside the table a console line and the nearest end value.
float SPLINU(float beta);

// Fill responseTable over [betaMin, betaMax] (NB points per decade and one
// beyond each end) and build its spline. Returns the largest value stored.
float buildResponseTable(float betaMin, float betaMax);

// The expert-settings dialogue (FORWARD LIMITS).
void LIMIN();
