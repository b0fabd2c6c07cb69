// The units screen, its form and the conversion command.
#include <cctype>

#include "console/console.h"
#include "console/field.h"
#include "console/unattended.h"
#include "analysis/units.h"

#include "dataset/dataset.h"

namespace {

const Text<3>& label(const Array1<Text<3>, 4>& table, int16_t code) {
  return table(code >= 1 && code <= 4 ? code : 1);
}

struct UnitField {
  int row;
  int16_t UnitSettings::*code;
  bool time;
};

const UnitField kFields[5] = {
    {7, &UnitSettings::curveTimeUnit, true},
    {9, &UnitSettings::curveDistanceUnit, false},
    {11, &UnitSettings::modelTimeUnit, true},
    {13, &UnitSettings::modelDistanceUnit, false},
    {15, &UnitSettings::wellDistanceUnit, false},
};

}  // namespace

void drawUnitsScreen() {
  const UnitSettings& u = unitSettings;
  clearScreen();
  putString(5, 32, "UNITS:");
  putString(7, 10, "Curve Time.:");
  putString(7, 30, label(u.timeUnitNames, u.curveTimeUnit));
  putString(9, 10, "Curve Distance:");
  putString(9, 30, label(u.lengthUnitNames, u.curveDistanceUnit));
  putString(11, 10, "Model Time:");
  putString(11, 30, label(u.timeUnitNames, u.modelTimeUnit));
  putString(13, 10, "Model Distance:");
  putString(13, 30, label(u.lengthUnitNames, u.modelDistanceUnit));
  putString(15, 10, "Well Distance:");
  putString(15, 30, label(u.lengthUnitNames, u.wellDistanceUnit));
}

void editUnitField(int row, int col, int row2, const Array1<Text<3>, 4>& labels, int16_t& unitCode,
          Text<3>& labelOut) {
  (void)row2;  // always the same row
  placeCursor(row, col);
  for (;;) {
    int ch, scan;
    readKey(ch, scan);
    ch = std::toupper(ch & 0xFF);
    if (ch == 'N') {
      unitCode = int16_t(unitCode >= 1 && unitCode < 4 ? unitCode + 1 : 1);
      labelOut = labels(unitCode);
      putString(row, col, labelOut);
      placeCursor(row, col);
      continue;
    }
    // Extended keys (cursor pad) and Tab move on; Enter goes to the next
    // field and Esc ends the form, as the form's key classes say.
    if (ch == 0 || ch == 15 || scan == 0x0F || ch == 13 || ch == 27) return;
    soundBeep(60, 1000);
  }
}

namespace {

// The axis titles follow the curve units as each field is left.
void unitFieldLeft(int field) {
  UnitSettings& u = unitSettings;
  if (field == 1) {
    int16_t c = u.curveTimeUnit >= 1 && u.curveTimeUnit <= 4 ? u.curveTimeUnit : 1;
    wellInfo.xAxisTitle = wellInfo.timeAxisTitles(c);
  } else if (field == 2) {
    int16_t c = u.curveDistanceUnit >= 1 && u.curveDistanceUnit <= 4 ? u.curveDistanceUnit : 1;
    wellInfo.yAxisTitle = wellInfo.headAxisTitles(c);
  }
}

// A run's lines for the units form: a unit by the name <N> would show.
bool fillUnitsFromRun() {
  FormFill form("units form");
  for (int field = 1; field <= 5; ++field) {
    const UnitField& f = kFields[field - 1];
    form.field(shownLabel(f.row, 30), [f, field](const std::string& value) {
      const auto& names = f.time ? unitSettings.timeUnitNames : unitSettings.lengthUnitNames;
      std::string given = upperCase(value), offered;
      for (int16_t code = 1; code <= 4; ++code) {
        std::string name = upperCase(names(code).trimmed());
        name.erase(0, name.find_first_not_of(' '));
        if (!name.empty() && name == given) {
          unitSettings.*f.code = code;
          unitFieldLeft(field);
          return std::string();
        }
        offered += (code == 1 ? "" : code == 4 ? " OR " : ", ") + name;
      }
      return "NOT A UNIT OF THE FIELD (" + offered + ")";
    });
  }
  return form.fill();
}

}  // namespace

void unitsForm() {
  UnitSettings& u = unitSettings;
  drawUnitsScreen();
  putString(22, 5, "Use CURSOR PAD to move or end");
  putString(23, 5, "Use <N> to get next value for field");
  if (fillUnitsFromRun()) return;
  int field = 1;
  for (;;) {
    const UnitField& f = kFields[field - 1];
    const auto& labels = f.time ? u.timeUnitNames : u.lengthUnitNames;
    Text<3> shown;
    editUnitField(f.row, 30, f.row, labels, u.*f.code, shown);
    unitFieldLeft(field);
    switch (fieldMoveKey(lastScanCode)) {
      case 1: field = field > 1 ? field - 1 : 1; break;
      case 2: case 3: break;
      case 5: return;
      default: field = field < 5 ? field + 1 : 1; break;
    }
  }
}

void convertDataSetUnits() {
  UnitSettings old = unitSettings;
  unitsForm();
  convertStoredValues(old);
}
