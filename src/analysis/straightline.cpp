#include "analysis/straightline.h"

#include <cmath>

#include "dataset/dataset.h"
#include "analysis/units.h"

namespace {

// Well length unit to curve length unit.
float toCurve(float v) {
  float r;
  convertLength(r, unitSettings.curveDistanceUnit, v, unitSettings.wellDistanceUnit, 1);
  return r;
}

// K from curve units (length/time) to model units.
float conductivityToModel(float k) {
  convertTime(k, unitSettings.modelTimeUnit, k, unitSettings.curveTimeUnit, -1);
  convertLength(k, unitSettings.modelDistanceUnit, k, unitSettings.curveDistanceUnit, 1);
  return k;
}

void store(float K, float T) {
  modelParams.param(1) = K;
  modelParams.param(2) = T;
  statusFlags.modelCurrent = true;
}

// K per unit decay rate (curve units): K = coefficient x s.
float bouwerRiceCoefficient() {
  const float rw = toCurve(activeObs.intakeRadius);
  const float rc = toCurve(wellInfo.casingRadius);
  const float zb = toCurve(wellInfo.screenBase);
  const float zt = toCurve(wellInfo.screenTop);
  const float zw = toCurve(wellInfo.waterTable);
  const float D = toCurve(wellInfo.aquiferThickness);

  const float Le = zb - zt;  // screen length
  return rc * rc * bouwerRiceShapeLog(rw, Le, zb - zw, D) / (2.0f * Le);
}

float hvorslevCoefficient(char kind) {
  const float rw = toCurve(activeObs.intakeRadius);
  const float rc = toCurve(wellInfo.casingRadius);
  const float zb = toCurve(wellInfo.screenBase);
  const float zt = toCurve(wellInfo.screenTop);
  const float m = wellInfo.anisotropyRatio;

  const float L = zb - zt;
  const float Dw = 2.0f * rw;  // intake diameter
  const float d = 2.0f * rc;   // casing diameter
  float x = m * L / Dw;
  if (kind == 'F') x = 2.0f * x;  // mirrored in the impervious boundary
  const float shape = x > 4.0f ? std::log(2.0f * x) : std::log(x + std::sqrt(1.0f + x * x));
  return d * d * shape / (8.0f * L);
}

float thicknessInModelUnits() {
  float Dm;
  convertLength(Dm, unitSettings.modelDistanceUnit, wellInfo.aquiferThickness,
                unitSettings.wellDistanceUnit, 1);
  return Dm;
}

// The decay rate of the line, ln(h0/y) / t at either end: the line's own
// head at time 0, not the observed initial head, so that a line that
// starts below it (a delayed start, a filter pack draining) gives the K of
// its slope and does not change with the end picked.
float lineDecayRate(float t1, float t2, float y1, float y2, float h0) {
  if (t2 != 0.0f) return std::log(h0 / y2) / t2;
  return std::log(h0 / y1) / t1;
}

}  // namespace

float conductivityPerDecayRate(int modelType) {
  float c;
  switch (modelType) {
    case 2: c = bouwerRiceCoefficient(); break;
    case 3: c = hvorslevCoefficient('G'); break;
    case 4: c = hvorslevCoefficient('F'); break;
    default: return 0.0f;
  }
  return conductivityToModel(c);
}

float lineTransmissivity(float K) { return K * thicknessInModelUnits(); }

void bouwerRiceConductivity(float& K, float& T, float t1, float t2, float y1, float y2, float h0) {
  K = conductivityToModel(bouwerRiceCoefficient() * lineDecayRate(t1, t2, y1, y2, h0));
  T = lineTransmissivity(K);
  store(K, T);
}

void hvorslevConductivity(float& K, float& T, float t1, float t2, float y1, float y2, float h0,
                          char kind) {
  K = conductivityToModel(hvorslevCoefficient(kind) * lineDecayRate(t1, t2, y1, y2, h0));
  T = lineTransmissivity(K);
  store(K, T);
}

float initialHeadInCurveUnits() { return toCurve(wellInfo.initialHead); }
