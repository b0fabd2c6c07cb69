// The four-point damping search of one least-squares step, apart from the
// trial step it runs, so that it can be driven by any error function.
#pragma once
#include <functional>

// Trial step at damping lambda: returns its fitting error; sets abort when
// the user asked to stop.
using DampingTrial = std::function<float(float lambda, bool& abort)>;

// Searches [start, finish] (start < finish) for the damping with the
// smallest error, preferring the smaller damping (the longer step) within
// 1 %. At most six trials. chosen is the damping picked (finish until a
// choice has been made). Returns the number of trials run.
int dampingSearch(float start, float finish, float& chosen, bool& abort, const DampingTrial& trial);
