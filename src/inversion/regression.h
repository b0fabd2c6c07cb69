// Least-squares line through the picked points of the straight-line methods.
#pragma once
#include <cstdint>

// Line y = b0 + b1*x through x(1..n), y(1..n) (plain arrays, first point at
// x[0]). With fewer than two points or all x equal the line is b0 = 0,
// b1 = 1 with error 0.
void regressLine(const float* x, const float* y, int16_t n, float& b0, float& b1, float& error);

// RMS difference between the points and the line, relative to the mean of
// observed and fitted value, in percent.
float lineFitError(const float* x, const float* y, int16_t n, float b0, float b1);
