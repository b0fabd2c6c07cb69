/*
 * Puts the shared unit, response and fitting-error globals back to their default-constructed
 * values.
 */
#include "models/cooper.h"
#include "analysis/forward.h"
#include "analysis/units.h"

void resetModelsState() {
  unitSettings = UnitSettings{};
  cooperSettings = CooperSettings{};
  responseTable = ResponseTable{};
  fitError = FitError{};
  workingRow = 0;
  workingCol = 0;
}
