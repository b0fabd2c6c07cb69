// The inversion driver of the Cooper et al. model, its running error
// display and the resolution listing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/text.h"
#include "inversion/fit.h"

// An inversion runs until an iteration changes no free parameter by more
// than a factor convergedStep: there the gradient of the log misfit is
// zero, so the parameters are the least-squares fit. minImprovement and
// targetPercent can end it sooner (an iteration that improves logRms by
// less than that factor; a fitting error below that percent); by default
// they never do.
struct InversionSettings {
  int16_t defaultIterations = 30;  // INVERT with no positive count
  int16_t batchIterations = 30;    // inversions of a batch run
  float minImprovement = 1.0f;     // logRms must fall by this factor to go on
  float minImprovementBatch = 1.0f;
  float targetPercent = 0.0f;      // stop below this fitting error (percent)
  float targetPercentBatch = 0.0f;
  float convergedStep = 1.0001f;   // a smaller step of every parameter: converged
};
extern InversionSettings inversionSettings;

// Called after every iteration when the inversion runs on the graphics
// screen, with the synthetic heads of all working points as they were
// before the iteration (point 1 first).
using CurveUpdate = std::function<void(const float* previousCalc)>;

// Fits the free parameters by at most niter iterations (none when
// niter <= 0), stopping at convergence (see InversionSettings), when an
// iteration improves logRms by less than the factor improvement, when the
// error falls below targetPercent, or on Ctrl-K. The caller sets the analysis window. graphics: the interactive
// loop's screen (curveUpdate is run after each iteration, and a converged
// or aborted run waits for a key).
void runInversion(int16_t niter, float improvement, float targetPercent, bool graphics,
            const CurveUpdate& curveUpdate = {});

// The closing lines of the last text-screen run (" CONVERGENCE IN   7
// ITERATIONS" or "  30 ITERATIONS EXHAUSTED", then a line for each
// parameter that ended on a bound), one per "\n", for a caller that lists
// more after them and wants them seen again below.
const std::string& inversionEnd();

// The fit of the data set in memory: its curve (curveProblemOfDataSet),
// the bounds of its model and the converged step of inversionSettings.
void fitProblemOfDataSet(FitProblem& problem);
// The bounds of the model type in problem.model: what the forward
// calculation takes (storage coefficient 1E-11 to 2, transmissivity 1E-11
// to 1E+10, ...; the initial head 1E-11 to 1E+10 in the well unit).
void fitBounds(FitProblem& problem);
// "STORAGE COEFF.", "TRANSMISSIVITY", "INITIAL HEAD", ... of a slot.
const char* fitParameterName(int slot);
// The names and units of the two parameters shown on rows 1 and 2 of the
// status lines (INVERT, the curve matching), by model type.
void statusParameterLabels();
// " STORAGE COEFF. AT ITS LOWER BOUND 1E-11: NOT DETERMINED BY THE DATA",
// one for each slot of the result that ended on a bound.
std::vector<std::string> boundMessages(const FitResult& result);
// The result of the last runInversion (its resolution for listResolution).
const FitResult& lastFitResult();
// parameterIntervals (below) from a result of np parameters.
void intervalsOfFit(const FitResult& result, int np);

// Running error display: iteration <= 0 writes "DATA SET: name, ERROR = :"
// at (row, col) and advances col past it; iteration > 0 writes the current
// fitting error at (row, col) in the misfit's measure: percent (LOG), the
// RMS of the heads with their unit (HEADS), chi-square per degree of
// freedom (WEIGHTED, "CHI2/DF").
void showFitError(const Text<8>& name, int iteration, int row, int& col);
// The fitting-error summary as one line of text, as showFitError leaves it on a
// blank row from column 0; with replaced, "REPLACE" 10 columns after the
// label (or one past a longer error), as BATCH marks a second summary.
std::string errorSummary(const Text<8>& name, bool replaced);

// Model parameters of the last runInversion's result (its resolution's
// rows, with the initial head's when it was free).
int lastFitParameterCount();

// Approximate 95 % confidence intervals of the fitted parameters, from the
// Jacobian at the end of the last inversion (written there; listed by
// listConfiguration, reports/report.h): in log10 p,
// q * sqrt(C(j,j)) with C the covariance of the log10 parameters over the
// free ones: s^2 (J'J)^-1 with s^2 = sum r^2 / dof and q Student's t for
// LOG and HEADS; (J'J)^-1 of the residuals over the reading noise and q the
// normal 1.960 for WEIGHTED. Entry kMaxParams is the initial head.
struct ParameterIntervals {
  static constexpr int kEntries = kMaxParams + 1;
  int16_t np = 0;   // 0: none available
  int16_t dof = 0;
  float t = 0.0f;   // the quantile used
  bool knownNoise = false;          // WEIGHTED: the normal quantile, the reading noise given
  bool initialHeadFree = false;
  float at[kEntries] = {};          // the values they belong to
  bool free[kEntries] = {};         // false: fixed (or at a bound), no interval
  bool atBound[kEntries] = {};      // ended on a bound: not determined
  bool undetermined[kEntries] = {}; // fitted, but the data give it no interval
  float low[kEntries] = {};
  float high[kEntries] = {};
  float correlation[kEntries][kEntries] = {};
};
extern ParameterIntervals parameterIntervals;

// Settings and the workspace back to their start-up contents.
void resetInversionState();
