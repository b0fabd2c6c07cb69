#include "editors/forms.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "console/format.h"
#include "console/unattended.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "dataset/worksheet.h"
#include "analysis/forward.h"
#include "analysis/kgs_forward.h"
#include "models/synthetic.h"
#include "analysis/units.h"
#include "plate/axes.h"
#include "reports/report.h"

namespace {

void warn() { soundBeep(60, 1000); }

bool blankIn(const char* buf, int width) {
  return std::all_of(buf, buf + width, [](char c) { return c == ' '; });
}

constexpr char kBlanks[] = "                                        ";  // 40

// The entry part shared by both kinds of header field: buf gets the typed
// (or F2-edited) text, lastScanCode the key that ended it.
void headerEntry(char* buf, int width, bool numeric) {
  paintCells(fieldState.fieldRow, fieldState.fieldCol, width, ScreenColours(2));
  placeCursor(20, 21);
  fieldState.markField = false;
  fieldState.editExisting = false;
  fieldState.numericField = numeric;
  std::memset(buf, ' ', 80);
  fieldLineEditor(buf, width, lastScanCode);
  fieldState.editExisting = false;
  putFirstChars(20, 21, kBlanks, 30);
}

}  // namespace

void editHeaderText(char* text, int width) {
  width = std::clamp(width, 0, 80);
  char buf[80];
  headerEntry(buf, width, false);
  if (!blankIn(buf, width)) std::memcpy(text, buf, std::size_t(width));
  // F2 may have left the field's text edited on the screen: show what is kept.
  putFirstChars(fieldState.fieldRow, fieldState.fieldCol, text, width);
  paintCells(fieldState.fieldRow, fieldState.fieldCol, width, ScreenColours(1));
}

void headerFormNumber(float& value, int width, float /*low*/, float /*high*/) {
  width = std::clamp(width, 0, 80);
  // The report's text of the value, put back when the field is only passed
  // (showReal would show 0.560 as 0.56).
  char shown[80];
  readScreenText(fieldState.fieldRow, fieldState.fieldCol, shown, width);
  char buf[80];
  for (;;) {
    headerEntry(buf, width, true);
    if (fieldState.editUnchanged || blankIn(buf, width)) {
      putFirstChars(fieldState.fieldRow, fieldState.fieldCol, shown, width);
      break;
    }
    float v = 0;
    if (readReal(std::string_view(buf, std::size_t(width)), v)) {
      value = v;
      showReal(fieldState.fieldRow, fieldState.fieldCol, value, width);
      break;
    }
    warn();
    putFirstChars(fieldState.fieldRow, fieldState.fieldCol, shown, width);
  }
  paintCells(fieldState.fieldRow, fieldState.fieldCol, width, ScreenColours(1));
}

// ---------------------------------------------------------------- header form

namespace {

struct HeaderField {
  int row, col, width;
  char* text;    // text fields
  float* value;  // number fields
  float low, high;
};

// Reading order: the name, then row 5 left, row 5 right, ... row 12 right.
// Left fields have odd indices, right fields even ones from 2.
constexpr int kHeaderFields = 17;

void headerFields(HeaderField (&f)[kHeaderFields]) {
  WellInfo& w = wellInfo;
  auto text = [](int row, int col, int width, char* t) { return HeaderField{row, col, width, t, nullptr, 0, 0}; };
  auto number = [](int row, int col, float& v, float low, float high) {
    return HeaderField{row, col, 7, nullptr, &v, low, high};
  };
  f[0] = text(3, 35, 8, activeObs.dataSetName.data());
  f[1] = text(5, 19, 30, w.client.data());
  f[2] = text(5, 65, 10, w.testDate.data());
  f[3] = text(6, 19, 30, w.location.data());
  f[4] = text(6, 65, 10, w.wellNumber.data());
  f[5] = text(7, 19, 30, w.county.data());
  f[6] = number(7, 65, w.wellDepth, 0, 25000);
  f[7] = text(8, 19, 30, w.project.data());
  f[8] = number(8, 65, w.waterTable, 0, 25000);
  f[9] = text(9, 19, 30, w.aquifer.data());
  f[10] = number(9, 65, w.aquiferThickness, 0, 10000);
  f[11] = number(10, 19, activeObs.intakeRadius, 0, 5000);
  f[12] = number(10, 65, w.casingRadius, 0, 1000);
  f[13] = number(11, 19, w.screenTop, 0, w.aquiferThickness);
  f[14] = number(11, 65, w.screenBase, w.screenTop, w.aquiferThickness);
  f[15] = number(12, 19, w.initialHead, 0.001f, 10000);
  f[16] = number(12, 65, w.anisotropyRatio, 3, 10);
}

// The field reached from field i by the key class k (fieldMoveKey); -1 leaves.
int headerMove(int i, int k) {
  bool name = i == 0;
  bool left = i % 2 == 1;
  int row = name ? 3 : 5 + (i - 1) / 2;
  switch (k) {
    case 1: return name ? 0 : row == 5 ? 0 : i - 2;
    case 4: return name ? 1 : row == 12 ? i - 14 : i + 2;
    case 2: return !name && !left ? i - 1 : i;
    case 3: return !name && left ? i + 1 : i;
    case 5: return -1;
    default: return (i + 1) % kHeaderFields;
  }
}

constexpr int kEndScan = 0x4F;

// A run's lines for the header form, by the labels it shows.
bool fillHeaderFromRun() {
  FormFill form("header form");
  HeaderField fields[kHeaderFields];
  headerFields(fields);
  for (int i = 0; i < kHeaderFields; ++i) {
    form.field(shownLabel(fields[i].row, fields[i].col), [i](const std::string& value) {
      HeaderField now[kHeaderFields];
      headerFields(now);  // the screen-top range follows the thickness as filled
      const HeaderField& f = now[i];
      if (f.text) {
        // As editHeaderText takes it: the field's width, a blank entry keeps it.
        std::string why = textEntry(value, f.text, f.width);
        if (why.empty() && i == 0) upperCaseText(activeObs.dataSetName);
        return why;
      }
      float v = *f.value;
      if (value.empty()) return std::string();
      if (int(value.size()) > f.width) return fieldTooShort(f.width);
      std::string padded = value;
      padded.resize(std::size_t(f.width), ' ');
      if (!readReal(padded, v)) return std::string("NOT A NUMBER");
      *f.value = v;
      return std::string();
    });
  }
  return form.fill();
}

}  // namespace

bool headerForm() {
  clearScreen();
  placeCursor(0, 0);
  openListing(5, activeObs.dataSetName);
  listHeader();
  closeListing();
  scrollRect(3, 19, 57, 20, 0, ScreenColours(6));
  putString(19, 5, "Enter new value, use <F2> to edit or use CURSOR PAD");
  putString(20, 5, "to move or end: ");
  if (fillHeaderFromRun()) {
    lastScanCode = kEndScan;
    return true;
  }
  int i = 0;
  while (i >= 0) {
    HeaderField fields[kHeaderFields];
    headerFields(fields);  // the screen-top range follows the thickness as edited
    const HeaderField& f = fields[i];
    fieldState.fieldRow = int16_t(f.row);
    fieldState.fieldCol = int16_t(f.col);
    if (f.text) {
      editHeaderText(f.text, f.width);
    } else {
      headerFormNumber(*f.value, f.width, f.low, f.high);
    }
    if (i == 0) {
      upperCaseText(activeObs.dataSetName);
      putFirstChars(f.row, f.col, activeObs.dataSetName, 8);
    }
    i = headerMove(i, fieldMoveKey(lastScanCode));
  }
  return false;
}

// ---------------------------------------------------------------- model forms

namespace {

// A high-K model starts from a conductivity of the model before (Cooper's
// T over the aquifer thickness, the others' own K) and the effective length
// the geometry gives; an oscillating test is fitted on its heads.
void startHighK(int old) {
  ModelParameters& m = modelParams;
  float k = m.param(1);
  if (old == 1) {
    float b;
    convertLength(b, unitSettings.modelDistanceUnit, wellInfo.aquiferThickness, unitSettings.wellDistanceUnit, 1);
    k = b > 0.0f ? m.param(2) / b : m.param(2);
  }
  if (!(k > 0.0f) || !std::isfinite(k)) k = 1.0e-3f;
  m.param(1) = k;
  m.param(2) = float(highKStartLength(modelSetupOfDataSet()));
  m.paramFixed(1) = m.paramFixed(2) = false;
  if (m.misfit == Misfit::Log) m.misfit = Misfit::Heads;
}

}  // namespace

void modelChooser() {
  ModelParameters& m = modelParams;
  clearScreen();
  int16_t old = m.modelType;
  int count = std::clamp<int>(m.modelCount, 0, kModelTypes);
  for (int i = 1; i <= count; ++i) {
    showInteger(3 + i, 5, i, 2);
    putFirstChars(3 + i, 9, m.modelNames(i), 55);
  }
  putString(20, 5, "Enter model type (integer):");
  showInteger(20, 43, m.modelType, 2);
  int16_t answer = 0;
  FormFill form("model form");
  form.field(shownLabel(20, 43), [&](const std::string& value) {
    int16_t v = m.modelType;
    std::string why = integerEntry(value, v, 2, 1, count);
    if (why.empty()) answer = v;
    return why;
  });
  // The parameter form follows with lines of its own.
  if (form.fill(true)) {
    if (answer == 0) answer = m.modelType;
  } else {
    editIntegerInPlace(20, 43, answer, 2, 1, count);
  }
  // The chooser's F2 start is not meant for the fields that follow.
  fieldState.editExisting = false;
  if (answer >= 1 && answer <= count) {
    m.modelType = answer;
    m.paramCount = m.modelParamCount(answer);
    // The partially penetrating well starts isotropic, with Kz/Kr held,
    // and without a skin, held too; and from the Cooper values spread over
    // the aquifer thickness B. The Cooper model from a partially penetrating
    // well's the other way round.
    float b = 0;
    convertLength(b, unitSettings.modelDistanceUnit, wellInfo.aquiferThickness, unitSettings.wellDistanceUnit, 1);
    const bool spread = b > 0.0f && b < kNoneReal;
    if (answer == kKgsModel && old != kKgsModel) {
      if (spread && old == 1 && m.param(1) > 0.0f && m.param(2) > 0.0f) {
        const float storage = m.param(1), transmissivity = m.param(2);
        m.param(1) = transmissivity / b;
        m.param(2) = storage / b;
      }
      m.param(3) = 1.0f;
      m.paramFixed(3) = true;
      m.param(5) = m.param(6) = 0.0f;
      m.paramFixed(5) = m.paramFixed(6) = true;
    } else if (answer == 1 && old == kKgsModel && spread && m.param(1) > 0.0f && m.param(2) > 0.0f) {
      const float conductivity = m.param(1), specificStorage = m.param(2);
      m.param(1) = specificStorage * b;
      m.param(2) = conductivity * b;
    }
    if (highKModel(answer) && !highKModel(old)) startHighK(old);
  }
  if (m.modelType != old) statusFlags.modelCurrent = false;
  clearScreen();
}

namespace {

enum class EditorMode { Values, Fix };

// The FIXED/FREE field of parameter i on row; returns on any key but Enter.
void toggleFixed(int i, int row, int count) {
  ModelParameters& m = modelParams;
  for (;;) {
    paintCells(row, 70, 5, ScreenColours(2));
    placeCursor(row, 70);
    int ch = 0, scan = 0;
    readKey(ch, scan);
    ch = std::toupper(ch);
    if (ch != 13) break;
    if (m.paramFixed(i)) {
      m.paramFixed(i) = false;
      putString(row, 70, "FREE ");
    } else {
      m.paramFixed(i) = true;
      bool anyFree = !m.initialHeadFixed;
      for (int k = 1; k <= count; ++k) anyFree = anyFree || !m.paramFixed(k);
      if (!anyFree) {
        m.paramFixed(i) = false;
        warn();
        putString(17, 5, "At least one parameter must remain free");
        waitForAnyKey();
        putFirstChars(17, 5, kBlanks, 40);
      } else {
        putString(row, 70, "FIXED");
      }
    }
    paintCells(row, 70, 5, ScreenColours(1));
  }
  paintCells(row, 70, 5, ScreenColours(1));
}

// Model 5's top boundary on row 9: Enter or the space bar toggles it, any
// other key moves on like a parameter field.
void toggleTop() {
  ModelParameters& m = modelParams;
  for (;;) {
    putString(9, 27, kgsTopName());
    paintCells(9, 27, 11, ScreenColours(2));
    placeCursor(9, 27);
    int ch = 0, scan = 0;
    readKey(ch, scan);
    paintCells(9, 27, 11, ScreenColours(1));
    if (ch != 13 && ch != ' ') break;
    m.param(4) = m.waterTableTop() ? 0.0f : 1.0f;
    statusFlags.modelCurrent = false;
  }
}

// The initial head's FIXED/FREE field: Enter toggles it, any other key
// moves on. With the initial head free the model's parameters may all be
// fixed, but not the other way round.
void toggleInitialHead(int row, int count) {
  ModelParameters& m = modelParams;
  for (;;) {
    paintCells(row, 70, 5, ScreenColours(2));
    placeCursor(row, 70);
    int ch = 0, scan = 0;
    readKey(ch, scan);
    paintCells(row, 70, 5, ScreenColours(1));
    if (ch != 13) break;
    bool anyFree = false;
    for (int k = 1; k <= count; ++k) anyFree = anyFree || !m.paramFixed(k);
    if (!m.initialHeadFixed && !anyFree) {
      warn();
      putString(17, 5, "At least one parameter must remain free");
      waitForAnyKey();
      putFirstChars(17, 5, kBlanks, 40);
      continue;
    }
    m.initialHeadFixed = !m.initialHeadFixed;
    putString(row, 70, m.initialHeadFixed ? "FIXED" : "FREE ");
  }
}

// The misfit field: Enter or the space bar steps LOG, HEADS, WEIGHTED, any
// other key moves on.
void toggleMisfit(int row) {
  ModelParameters& m = modelParams;
  for (;;) {
    putString(row, 28, misfitName(m.misfit));
    paintCells(row, 28, 8, ScreenColours(2));
    placeCursor(row, 28);
    int ch = 0, scan = 0;
    readKey(ch, scan);
    paintCells(row, 28, 8, ScreenColours(1));
    if (ch != 13 && ch != ' ') break;
    m.misfit = Misfit((int(m.misfit) + 1) % kMisfitCount);
    statusFlags.modelCurrent = false;
  }
}

// A word of a toggle field's value, abbreviated as the command words are.
bool valueIs(const std::string& value, std::string_view word, std::size_t shortest) {
  std::string v = upperCase(value);
  return v.size() >= shortest && v.size() <= word.size() && word.compare(0, v.size(), v) == 0;
}

// A run's lines for the parameter editor, by the labels of the listing.
bool fillParametersFromRun(EditorMode mode, int count, bool kgs, int headRow, int misfitRow) {
  FormFill form(mode == EditorMode::Values ? "parameter form" : "FIX form");
  // Model 5's fourth row is its top boundary, a field of the values only.
  const bool top = mode == EditorMode::Values && kgs;
  for (int i = 1; i <= count; ++i) {
    int row = 1 + 2 * i;
    if (kgs && i == 4) continue;
    if (mode == EditorMode::Values) {
      form.field(shownLabel(row, 27), [i](const std::string& value) {
        std::string why = realEntry(value, modelParams.param(i), 11, -10000.0f, 100000.0f);
        statusFlags.modelCurrent = false;
        return why;
      });
    } else {
      form.field(shownLabel(row, 27), [i, count](const std::string& value) {
        if (valueIs(value, "FREE", 2)) {
          modelParams.paramFixed(i) = false;
        } else if (valueIs(value, "FIXED", 2)) {
          modelParams.paramFixed(i) = true;
          bool anyFree = !modelParams.initialHeadFixed;
          for (int k = 1; k <= count; ++k) anyFree = anyFree || !modelParams.paramFixed(k);
          if (!anyFree) {
            modelParams.paramFixed(i) = false;
            return std::string("At least one parameter must remain free");
          }
        } else {
          return std::string("NEITHER FIXED NOR FREE");
        }
        return std::string();
      });
    }
  }
  if (top) {
    form.field(shownLabel(9, 27), [](const std::string& value) {
      if (valueIs(value, "CONFINED", 1))
        modelParams.param(4) = 0.0f;
      else if (valueIs(value, "WATER TABLE", 1))
        modelParams.param(4) = 1.0f;
      else
        return std::string("NEITHER CONFINED NOR WATER TABLE");
      statusFlags.modelCurrent = false;
      return std::string();
    });
  }
  if (mode == EditorMode::Fix) {
    form.field(shownLabel(headRow, 27), [count](const std::string& value) {
      if (valueIs(value, "FREE", 2)) {
        modelParams.initialHeadFixed = false;
        return std::string();
      }
      if (!valueIs(value, "FIXED", 2)) return std::string("NEITHER FIXED NOR FREE");
      bool anyFree = false;
      for (int k = 1; k <= count; ++k) anyFree = anyFree || !modelParams.paramFixed(k);
      if (!anyFree) return std::string("At least one parameter must remain free");
      modelParams.initialHeadFixed = true;
      return std::string();
    });
  } else {
    form.field(shownLabel(misfitRow, 28), [](const std::string& value) {
      for (int k = 0; k < kMisfitCount; ++k) {
        std::string name = misfitName(Misfit(k));
        name.erase(name.find_last_not_of(' ') + 1);
        if (valueIs(value, name, 1)) {
          modelParams.misfit = Misfit(k);
          statusFlags.modelCurrent = false;
          return std::string();
        }
      }
      return std::string("NEITHER LOG, HEADS NOR WEIGHTED");
    });
    form.field(shownLabel(misfitRow, 55), [](const std::string& value) {
      float noise = modelParams.readingNoise;
      std::string why = realEntry(value, noise, 11, 0.0f, 100000.0f);
      // A noise of 0 or less is none.
      if (why.empty()) modelParams.readingNoise = noise > 0.0f && std::isfinite(noise) ? noise : 0.0f;
      statusFlags.modelCurrent = false;
      return why;
    });
  }
  if (mode == EditorMode::Values)
    form.acceptCheck([] {
      // As End refuses it: WEIGHTED divides by the noise of a reading.
      return modelParams.misfit == Misfit::Weighted && !(modelParams.readingNoise > 0.0f)
                 ? std::string("WEIGHTED misfit needs the reading noise")
                 : std::string();
    });
  return form.fill();
}

void parameterEditor(EditorMode mode) {
  ModelParameters& m = modelParams;
  clearScreen();
  if (mode == EditorMode::Values) {
    statusFlags.modelCurrent = false;
  } else {
    putString(20, 5, "Use <return> to toggle field");
  }
  putString(24, 5, "Use CURSOR PAD to move or end");
  if (m.modelType < 1 || m.modelType > kModelTypes || !m.modelAdjustable(m.modelType)) return;
  placeCursor(0, 0);
  openListing(5, activeObs.dataSetName);
  listModel();
  listFitChoices();
  closeListing();
  const bool kgs = m.modelType == kKgsModel;
  if (kgs && m.paramCount < kMaxParams) {
    // A data set of model 5 from before the skin: it gets the skin's slots,
    // without a skin and held.
    m.paramCount = kMaxParams;
    m.param(5) = m.param(6) = 0.0f;
    m.paramFixed(5) = m.paramFixed(6) = true;
  }
  int count = std::clamp<int>(m.paramCount, 1, kMaxParams);
  // Model 5's fourth field is its top boundary: toggled among the values,
  // passed over when fixing.
  const bool top = mode == EditorMode::Values && kgs;
  if (kgs) m.paramFixed(4) = true;
  if (top) putString(22, 5, "Use <return> to toggle the top boundary");
  // Below the model's rows: the initial head (FIXED or FREE in fix mode),
  // then the misfit and the reading noise (values mode).
  const int headRow = kgs ? 18 : 9, misfitRow = headRow + 2;
  const int misfitField = count + 1, noiseField = misfitField + 1;
  if (mode == EditorMode::Values) putString(21, 5, "Use <return> to change the misfit");
  int fields = mode == EditorMode::Values ? noiseField : count + 1;
  if (fillParametersFromRun(mode, count, kgs, headRow, misfitRow)) {
    clearScreen();
    return;
  }
  int i = 1, lastMove = 2;
  for (;;) {
    int row = 1 + 2 * i;
    if (kgs && i == 4 && !top) {
      // Nothing to fix on the top's row: move on the way the cursor went.
      if (lastMove >= 2 && lastMove <= 4) {
        ++i;
      } else {
        --i;
      }
      continue;
    }
    if (top && i == 4) {
      toggleTop();
    } else if (mode == EditorMode::Values && i == misfitField) {
      toggleMisfit(misfitRow);
    } else if (mode == EditorMode::Values && i == noiseField) {
      fieldState.editExisting = false;
      float noise = m.readingNoise;
      inputReal(misfitRow, 55, noise, 11, 0.0f, 100000.0f);
      fieldState.editExisting = false;
      // A noise of 0 or less is none.
      m.readingNoise = noise > 0.0f && std::isfinite(noise) ? noise : 0.0f;
      statusFlags.modelCurrent = false;
    } else if (mode == EditorMode::Fix && i == count + 1) {
      toggleInitialHead(headRow, count);
    } else if (mode == EditorMode::Values) {
      fieldState.editExisting = false;
      inputReal(row, 27, m.param(i), 11, -10000.0f, 100000.0f);
      fieldState.editExisting = false;
      statusFlags.modelCurrent = false;
    } else {
      toggleFixed(i, row, count);
    }
    lastMove = fieldMoveKey(lastScanCode);
    switch (lastMove) {
      case 1:
        if (i > 1) --i;
        break;
      case 2:
      case 3:
        // Across the parameters; Down also reaches the fields below them.
        if (i < count) ++i;
        break;
      case 4:
        if (i < fields) ++i;
        break;
      case 5:
        if (mode == EditorMode::Values && m.misfit == Misfit::Weighted && !(m.readingNoise > 0.0f)) {
          // WEIGHTED divides by the noise of a reading: it must be given.
          warn();
          putString(17, 5, "WEIGHTED misfit needs the reading noise");
          waitForAnyKey();
          putFirstChars(17, 5, kBlanks, 40);
          i = noiseField;
          break;
        }
        clearScreen();
        return;
      default:
        if (i == 1) {
          if (count >= 2) i = 2;
        } else {
          --i;
        }
        break;
    }
  }
}

}  // namespace

void editModel() {
  modelChooser();
  editModelValues();
}

void editModelValues() { parameterEditor(EditorMode::Values); }

void editFixedFlags() { parameterEditor(EditorMode::Fix); }

// ---------------------------------------------------------------- commands

namespace {

const Text<10> kTimeCaptions[4] = {"  t (sec) ", "  t (min) ", "   t (hr) ", "  t (day) "};
const Text<10> kHeadCaptions[4] = {"   H (m)  ", "   H (cm) ", "   H (ft) ", "   H (in) "};

const Text<10>& caption(const Text<10> (&table)[4], int16_t unit) {
  return table[unit >= 1 && unit <= 4 ? unit - 1 : 0];
}

}  // namespace

void editDataSequence() {
  statusFlags.modelCurrent = false;
  statusFlags.resolutionCurrent = false;
  // Filled from a run: the readings stay as they are, without their sheet.
  bool filled = headerForm();
  // Left with Esc: the form goes, so the next prompt starts on a clean screen.
  if (lastScanCode == 1 || filled) {
    clearScreen();
    return;
  }
  const Text<10> titles[2] = {caption(kTimeCaptions, unitSettings.curveTimeUnit),
                              caption(kHeadCaptions, unitSettings.curveDistanceUnit)};
  const int16_t minRows[2] = {1, 1};
  ObservationTable& t = obsTable;
  int16_t start = int16_t(std::clamp<int>(t.obsCount, 0, kMaxObservations));
  int16_t counts[2] = {start, start};
  float values[2 * kMaxObservations];
  for (;;) {
    std::copy_n(t.obsTime.data(), kMaxObservations, values);
    std::copy_n(t.obsHead.data(), kMaxObservations, values + kMaxObservations);
    worksheetEditor(values, titles, minRows, kMaxObservations, counts, 2, "TIME AND SLUG HEAD VALUES", 25);
    // Kept as left, so that a refused exit shows the sheet as it was.
    std::copy_n(values, kMaxObservations, t.obsTime.data());
    std::copy_n(values + kMaxObservations, kMaxObservations, t.obsHead.data());
    if (counts[0] != counts[1]) {
      infoBox(" BOTH DATA COLUMNS MUST BE OF EQUAL LENGTH; PRESS ANY KEY TO CONTINUE EDITING");
      continue;
    }
    clearScreen();
    t.obsCount = counts[0];
    if (acceptObservations()) break;
    // F1 on the refusal: the points that are not positive go, the rest stays.
    if (lastScanCode == 0x3B && leaveOutNonPositive()) {
      counts[0] = counts[1] = t.obsCount;
      if (acceptObservations()) break;
    }
  }
  statusFlags.modelCurrent = false;
  statusFlags.resolutionCurrent = false;
}

void editModelCommand() {
  editModel();
  if (!statusFlags.menuMode) clearScreen();
  // The plot suits the chosen model unless the user fixed the axes.
  axesForModel();
  statusFlags.modelCurrent = false;
  statusFlags.resolutionCurrent = false;
}

void fixCommand() {
  if (!modelParams.fitted()) {
    warnBox("FIX command not applicble to current model type");
    return;
  }
  editFixedFlags();
  statusFlags.resolutionCurrent = false;
}
