// The straight-line methods' pieces that need no data set: Bouwer & Rice's
// shape factor from its tables, and the head range a line is read over.
#pragma once

// Bouwer & Rice coefficient tables, abscissa log10(Le/rw) increasing.
struct CoefficientTable {
  int n;
  float x[21];
  float y[21];
};
extern const CoefficientTable kBouwerRiceA;
extern const CoefficientTable kBouwerRiceB;
extern const CoefficientTable kBouwerRiceC;

// ln(Re/rw) of Bouwer & Rice for a screen of length Le and radius rw whose
// base lies Lw below the water table in an aquifer of thickness D.
float bouwerRiceShapeLog(float rw, float Le, float Lw, float D);

// The normalized-head range over which a straight line is read (Butler
// 1998): 0.20 to 0.30 H0 for Bouwer & Rice, 0.15 to 0.25 H0 for Hvorslev;
// the whole range for any other model.
struct HeadRange {
  float low = 0.0f;   // fractions of the initial head
  float high = 1.0f;
};
HeadRange recommendedHeadRange(int modelType);

// Piecewise-linear interpolation in xTable(1..n), yTable(1..n); the end
// segments are extended beyond the table.
float interpolateTable(const float* xTable, const float* yTable, int n, float x);
