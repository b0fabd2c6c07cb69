// Synthetic heads of a model from explicit inputs: the model, its
// parameters, the well and the units go in, the heads come out. Nothing
// here reads or writes the data set in memory or shows anything.
#pragma once
#include <cstdint>
#include <vector>

#include "dataset/records.h"
#include "models/cooper.h"
#include "models/highk.h"
#include "models/kgs.h"

struct ModelSetup {
  int16_t modelType = 1;           // 1 Cooper et al., kKgsModel the partially penetrating well
  float param[kMaxParams] = {};    // model units, as ModelParameters holds them
  bool waterTableTop = false;      // model 5: the aquifer top is a water table
  // Well, in the well length unit.
  float initialHead = 1.0f;
  float casingRadius = 0.1f;
  float intakeRadius = 0.1f;
  float aquiferThickness = 1.0f;
  float screenTop = 0.0f;
  float screenBase = 1.0f;
  float waterTable = 0.0f;
  float anisotropyRatio = 1.0f;  // high-K confined: sqrt(Kr/Kz) of the shape factor
  // Unit codes 1..4.
  int16_t modelTimeUnit = 1, curveTimeUnit = 1;
  int16_t modelDistanceUnit = 1, curveDistanceUnit = 1, wellDistanceUnit = 1;
  // Cooper et al.: the table over beta, and the old single-precision
  // response (with its settings in cooperSettings) in place of the new one.
  bool useSpline = true;
  bool oldAlgorithm = false;
  // The old response's beta outside its table (none: not told).
  SplineRangeNotice splineRangeNotice = nullptr;
};

// Heads at times[0..n) (curve units; a time <= 0 gives 0) into heads[0..n),
// in the curve length unit. tableLow and tableHigh: the smallest and largest
// absolute time the response table must span (the Cooper table is built
// once per call; tableLow > tableHigh builds none). The inputs are taken as
// they are: a value out of any sense (a negative storage coefficient, a NaN
// radius) gives heads that show it (NaN), never a value put in its place.
void syntheticHeads(const ModelSetup& setup, const float* times, int n, float tableLow, float tableHigh,
                    float* heads);
// The same in double precision: model 5's heads as computed (the fit's
// sensitivities to Ss and Kz/Kr are far below single precision), the other
// models' single-precision heads widened.
void syntheticHeads(const ModelSetup& setup, const float* times, int n, float tableLow, float tableHigh,
                    double* heads);

// The dimensionless well of model 5 and beta per curve time unit
// (Kr B / rc^2); false when no part of the screen lies in the aquifer.
bool kgsWellOf(const ModelSetup& setup, kgs::Well& well, double& betaRate);

// The well of a high-K model in the curve units, with K and Le; false when
// the geometry gives no screen or no shape factor.
bool highKWellOf(const ModelSetup& setup, highk::WellGeometry& well, double& K, double& Le);
// The effective length of the water column the geometry gives (model
// length unit): the water above the screen plus the screen's share.
double highKStartLength(const ModelSetup& setup);

// Smallest and largest absolute non-zero time below 1e15 among times[0..n);
// low > high when there is none.
void tableRange(const float* times, int n, float& low, float& high);

// The model's parameters, then the initial head.
constexpr int kFitSlots = kMaxParams + 1;
constexpr int kInitialHeadSlot = kMaxParams;  // 0-based slot of the initial head

// Observed heads, the window and the misfit of a curve against them.
struct CurveProblem {
  std::vector<float> times, heads;  // curve units, every working point
  std::vector<bool> masked;         // per point, true: left out; empty: none
  int first = 1, last = 0;          // the window, 1-based, inclusive
  int span = -1;                    // points the RMS divides by (-1: the window's unmasked points)
  Misfit misfit = Misfit::Log;
  float readingNoise = 0.0f;        // WEIGHTED: sigma of one reading, curve length unit
  ModelSetup model;                 // parameters, initial head, well, units
  int paramCount = 2;
  bool fixed[kMaxParams] = {};      // with initialHeadFixed: the degrees of freedom
  bool initialHeadFixed = true;
};

// The misfit of synthetic heads s against observed heads h over a window.
// Points with a time <= 0 give no residual but count in the divisor.
struct FitMeasure {
  Misfit misfit = Misfit::Log;
  double sumSquares = 0.0;  // of the residuals the misfit takes
  int count = 0;            // points the RMS divides by
  int dof = 0;              // count less the free parameters
  float logRms = 0.0f;      // RMS of log10(s/h), whatever the misfit
  float percent = 0.0f;     // (10^logRms - 1) * 100; infinite when logRms is 30 or more
  // Model 5: synthetic heads below what it computes to the fit's accuracy
  // (kgs::kResolvedHead of H0); the log misfit counts each against that floor.
  int unresolved = 0;
  // In the misfit's own measure: percent (LOG), RMS in the curve length
  // unit (HEADS), chi-square per degree of freedom (WEIGHTED).
  float value = 0.0f;
  // What the fit makes small: sqrt(sumSquares / count).
  double rms() const;
};

// The residual measure of a head: log10 |h| (LOG), h (HEADS), h / sigma
// (WEIGHTED); a residual is the measure of the observed head less that of
// the synthetic one.
double headMeasure(const CurveProblem& problem, double head);

// Free parameters (and the initial head when free) of the problem.
int freeParameterCount(const CurveProblem& problem);

// The synthetic heads of every point at the parameters and initial head
// given (the window filled, the rest 0; a synthetic head of 0 or less in
// the window is kept as 1e-20), and their misfit.
FitMeasure evaluateCurve(const CurveProblem& problem, const float* param, float initialHead,
                         std::vector<float>& synthetic);
// The same with the heads in double precision (syntheticHeads above); the
// other models' measure is the single-precision one.
FitMeasure evaluateCurve(const CurveProblem& problem, const float* param, float initialHead,
                         std::vector<double>& synthetic);
