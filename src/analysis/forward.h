// Forward calculation of the Cooper et al. model over the analysis window,
// with its logarithmic fitting error.
#pragma once
#include <cstdint>

#include "models/synthetic.h"

struct FitError {
  float logRms = 0.0f;   // RMS of the decimal-log misfit of the last CALC
  float percent = 0.0f;  // (10^logRms - 1) * 100
  // The data set's misfit and the error in its own measure: percent (LOG),
  // RMS in the curve length unit (HEADS), chi-square per degree of
  // freedom (WEIGHTED, with dof its degrees of freedom).
  Misfit misfit = Misfit::Log;
  float value = 0.0f;
  int16_t dof = 0;
  int16_t unresolved = 0;  // model heads the last CALC could not compute to the fit's accuracy
};

extern FitError fitError;

// Where CALC shows "WORKING" (0, 0 at start; the inversion driver and the
// interactive loop use row 1, column 70).
extern int16_t workingRow;
extern int16_t workingCol;

// "WORKING" blinks at (workingRow, workingCol) while a response is computed;
// what it covered comes back when it goes.
struct WorkingMessage {
  int16_t save[14];
  int row = workingRow, col = workingCol;
  WorkingMessage();
  ~WorkingMessage();
};

// Synthetic heads fitCalc(fitFirst..fitLast), fitError and modelCurrent.
// Returns at once when modelCurrent is already set. Out-of-range values
// typed into the data set are replaced first (see sanitized); the rest is
// evaluateCurve over the data set's curve.
void computeForward();

// " SPLINU: beta NOT BETWEEN first AND last", a console line: the old
// response's beta outside its table, as the data set's setup reports it.
void splineRangeLine(float beta, float first, float last);

// The model, well and units of the data set in memory (the old response's
// out-of-table betas reported by splineRangeLine).
ModelSetup modelSetupOfDataSet();
// The active points, window, misfit and model of the data set in memory.
void curveProblemOfDataSet(CurveProblem& problem);
// fitError from a measure (the percent kept when beyond showing).
void takeMeasure(const FitMeasure& e);

// The replacement CALC applies to an out-of-range input: not finite, above
// upper, or below 1.0e-11.
float sanitized(float value, float upper, float replacement);

// The expert settings of the old Cooper response (FORWARD LIMITS: DIFACT,
// NB, spline, old algorithm) asked on the text screen.
void forwardLimitsDialogue();
