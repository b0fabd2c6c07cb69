/*
 * Each call reads the data set's globals afresh, so results follow the current parameters,
 * geometry and units. One path repairs those globals before building the well; the skin query
 * builds it without these repairs.
 */
#include "analysis/kgs_forward.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/field.h"
#include "dataset/dataset.h"
#include "analysis/forward.h"
#include "analysis/units.h"

bool kgsWellOfDataSet(kgs::Well& well, double& betaRate) {
  auto& p = modelParams.param;
  WellInfo& w = wellInfo;
  p(1) = sanitized(p(1), 1.0e+10f, 1.0e-4f);
  p(2) = sanitized(p(2), 1.0f, 1.0e-5f);
  p(3) = sanitized(p(3), 1.0e+6f, 1.0f);
  // The skin's 0 means none: only what is not a length or conductivity at
  // all goes back to it.
  for (int j : {5, 6})
    if (!(p(j) >= 0.0f && p(j) <= 1.0e+10f)) p(j) = 0.0f;
  w.casingRadius = sanitized(w.casingRadius, 1.0e+10f, 0.1f);
  activeObs.intakeRadius = sanitized(activeObs.intakeRadius, 1.0e+10f, 0.1f);
  w.initialHead = sanitized(w.initialHead, 1.0e+10f, 1.0f);
  // Has to follow the repairs, since the setup is taken from the globals they change.
  return kgsWellOf(modelSetupOfDataSet(), well, betaRate);
}

void kgsStatusLabels() {
  const UnitSettings& u = unitSettings;
  std::string L = u.lengthUnitNames(std::clamp<int>(u.modelDistanceUnit, 1, 4)).str();
  std::string T = u.timeUnitNames(std::clamp<int>(u.modelTimeUnit, 1, 4)).str();
  putString(1, 20, "    CONDUCTIVITY:");
  putString(1, 47, L + "/" + T + "       ");
  putString(2, 20, "SPECIFIC STORAGE:");
  putString(2, 47, "per " + L + "       ");
}

float kgsTransmissivity() {
  float b;
  convertLength(b, unitSettings.modelDistanceUnit, wellInfo.aquiferThickness, unitSettings.wellDistanceUnit, 1);
  // With 10 ft of aquifer and a model in metres, b is 3.048, so 2 m/day gives 6.096.
  return modelParams.param(1) * b;
}

// Both names fill 11 columns, so either one overwrites the other completely.
const char* kgsTopName() { return modelParams.waterTableTop() ? "WATER TABLE" : "CONFINED   "; }

bool kgsSkinned() {
  kgs::Well well;
  double rate;
  // A failed build gives false before the well is read.
  return kgsWellOf(modelSetupOfDataSet(), well, rate) && well.skinned();
}
