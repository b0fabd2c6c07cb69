// Straight-line methods over the data set in memory: Bouwer & Rice (model
// 2) and Hvorslev (models 3, 4).
// Both turn the line fitted through log(head) against time into a hydraulic
// conductivity K and a transmissivity T (model units), store them as
// param(1), param(2) and set modelCurrent. The decay rate is the line's
// own, ln(h0/y2)/t2 with h0 the head of the line at time 0 (ln(h0/y1)/t1
// when t2 is 0): the observed initial head does not enter.
#pragma once

#include "models/shape.h"

void bouwerRiceConductivity(float& K, float& T, float t1, float t2, float y1, float y2, float h0);
// kind 'G': filter in uniform soil (model 3); 'F': at an impervious boundary
// (model 4).
void hvorslevConductivity(float& K, float& T, float t1, float t2, float y1, float y2, float h0, char kind);

// K in model units per unit decay rate s = ln(h0/y)/t (per curve time unit)
// for model type 2, 3 or 4 with the current geometry; 0 for another type.
float conductivityPerDecayRate(int modelType);
// T = K x aquifer thickness, in model units.
float lineTransmissivity(float K);

// The initial head of the header in the curve length unit.
float initialHeadInCurveUnits();
