// Border and title block.
#include "plate/border.h"

#include <algorithm>

#include "dataset/dataset.h"
#include "dataset/field.h"
#include "models/units.h"
#include "plate/plate.h"

Text<38> organisationName;

void resetBorderState() { organisationName = Text<38>(); }

namespace {

// A unit name of the tables without its leading blanks.
std::string unitName(const Text<3>& name) {
  std::string s = name.trimmed();
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  return s;
}

int unitIndex(int16_t code) { return code >= 1 && code <= 4 ? code : 1; }

std::string wellUnit() {
  return unitName(unitSettings.lengthUnitNames(unitIndex(unitSettings.wellDistanceUnit)));
}

std::string flowUnit() {
  return unitName(unitSettings.lengthUnitNames(unitIndex(unitSettings.modelDistanceUnit))) + "/" +
         unitName(unitSettings.timeUnitNames(unitIndex(unitSettings.modelTimeUnit)));
}

}  // namespace

float shrinkFactor(float borderRight, float borderTop, float windowRight, float windowTop) {
  const float s =
      std::min({9.9f / borderRight, 9.8f / windowRight, 7.3f / borderTop, 7.3f / windowTop});
  return s > 0.99f ? 1.0f : s;
}

std::string titleNumber(float value) {
  char text[8];
  int digits = 4;
  GFORMT(value, text, digits, 8);
  return std::string(text, std::size_t(digits));
}

std::string wellDataRow(int row) {
  const WellInfo& w = wellInfo;
  switch (row) {
    case 3: return "WELL DATA: Units: " + wellUnit();
    case 4: return "AQUIFER: " + w.aquifer.trimmed();
    case 5:
      return "THICKNESS: " +
             (w.aquiferThickness > 0.0f ? titleNumber(w.aquiferThickness) : std::string("UNKNOWN"));
    case 6: return "SCREEN:  top: " + titleNumber(w.screenTop) + "  base: " + titleNumber(w.screenBase);
    case 7:
      return "DIAMETER:  casing: " + titleNumber(2.0f * w.casingRadius) +
             "  intake: " + titleNumber(2.0f * activeObs.intakeRadius);
    case 8:
      return "DEPTH:  Water Table: " + titleNumber(w.waterTable) + "  TD: " + titleNumber(w.wellDepth);
    default: return {};
  }
}

std::string modelTypeLine() {
  static const char* const names[] = {"COOPER et al.       ", "BOUWER and RICE     ",
                                      "HVORSLEV            ", "HVORSLEV            "};
  const int type = modelParams.modelType;
  return std::string("MODEL TYPE: ") + (type >= 1 && type <= 4 ? names[type - 1] : "                    ");
}

std::string modelRow(int row) {
  const int type = modelParams.modelType;
  const float p1 = modelParams.param(1), p2 = modelParams.param(2);
  if (row == 4) return "INITIAL HEAD: " + titleNumber(wellInfo.initialHead) + " " + wellUnit();
  if (type == 1) {
    if (row == 2) return "TRANSMISSIVITY: " + titleNumber(p2) + " sq. " + flowUnit();
    if (row == 3) return "STORATIVITY: " + titleNumber(p1);
  } else if (type >= 2 && type <= 4) {
    if (row == 2) return "CONDUCTIVITY: " + titleNumber(p1) + " " + flowUnit();
    if (row == 3) {
      if (!(p2 > 0.0f)) return "TRANSMISSIVITY: UNKNOWN";
      return "TRANSMISSIVITY: " + titleNumber(p2) + " sq. " + flowUnit();
    }
  }
  return {};
}

void BORDER(bool, bool& aborted) { aborted = false; }
void SHRINK() {}
void BOXIT(float, float, float, float) {}
void PLTSTR(std::string_view, int16_t& count, int, float, float, float, float, bool) { count = 0; }
