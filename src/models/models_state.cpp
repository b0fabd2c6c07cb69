#include "models/cooper.h"
#include "models/forward.h"
#include "models/units.h"

void resetModelsState() {
  unitSettings = UnitSettings{};
  cooperSettings = CooperSettings{};
  responseTable = ResponseTable{};
  fitError = FitError{};
  workingRow = 0;
  workingCol = 0;
}
