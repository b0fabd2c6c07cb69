#include "analysis/units.h"

#include "dataset/dataset.h"

#include <cmath>
#include <iterator>

UnitSettings unitSettings;

namespace {

// The definitions: 1 cm = 0.01 m, 1 ft = 0.3048 m, 1 in = 0.0254 m; 1 min =
// 60 s, 1 hr = 3600 s, 1 day = 86,400 s. Factors are ratios of these in
// double precision, so that a conversion and its inverse give the value back.
constexpr double kMetresPer[4] = {1.0, 0.01, 0.3048, 0.0254};
constexpr double kSecondsPer[4] = {1.0, 60.0, 3600.0, 86400.0};

constexpr double ratio(const double (&per)[4], int from, int to) { return per[from] / per[to]; }
constexpr float lengthRatio(int from, int to) { return float(ratio(kMetresPer, from, to)); }
constexpr float timeRatio(int from, int to) { return float(ratio(kSecondsPer, from, to)); }
}  // namespace

const float kLengthFactor[4][4] = {
    {lengthRatio(0, 0), lengthRatio(0, 1), lengthRatio(0, 2), lengthRatio(0, 3)},
    {lengthRatio(1, 0), lengthRatio(1, 1), lengthRatio(1, 2), lengthRatio(1, 3)},
    {lengthRatio(2, 0), lengthRatio(2, 1), lengthRatio(2, 2), lengthRatio(2, 3)},
    {lengthRatio(3, 0), lengthRatio(3, 1), lengthRatio(3, 2), lengthRatio(3, 3)}};
const float kTimeFactor[4][4] = {
    {timeRatio(0, 0), timeRatio(0, 1), timeRatio(0, 2), timeRatio(0, 3)},
    {timeRatio(1, 0), timeRatio(1, 1), timeRatio(1, 2), timeRatio(1, 3)},
    {timeRatio(2, 0), timeRatio(2, 1), timeRatio(2, 2), timeRatio(2, 3)},
    {timeRatio(3, 0), timeRatio(3, 1), timeRatio(3, 2), timeRatio(3, 3)}};

const Text<20> kHeadLabels[4] = {"   Head, H (m)      ", "   Head, H (cm)     ",
                                 "   Head, H (ft)     ", "   Head, H (in)     "};
const Text<10> kTimeLabels[4] = {"   (secs) ", "   (mins) ", "  (hours) ", "   (days) "};

namespace {

bool validCode(int16_t c) { return c >= 1 && c <= 4; }

// A code read from a file may be anything; an unknown one converts nothing.
double factor(const double (&per)[4], int16_t from, int16_t to) {
  if (!validCode(from) || !validCode(to) || from == to) return 1.0;
  return ratio(per, from - 1, to - 1);
}

}  // namespace

void convertLength(float& result, int16_t toUnit, float value, int16_t fromUnit, int16_t power) {
  result = float(double(value) * std::pow(factor(kMetresPer, fromUnit, toUnit), double(power)));
}

void convertTime(float& result, int16_t toUnit, float value, int16_t fromUnit, int16_t power) {
  if (toUnit == fromUnit) {
    result = value;
    return;
  }
  result = float(double(value) * std::pow(factor(kSecondsPer, fromUnit, toUnit), double(power)));
}

void unitLabels(Text<10>& timeLabel, Text<20>& headLabel) {
  int16_t t = unitSettings.curveTimeUnit, l = unitSettings.curveDistanceUnit;
  timeLabel = kTimeLabels[validCode(t) ? t - 1 : 0];
  headLabel = kHeadLabels[validCode(l) ? l - 1 : 0];
}

namespace {

// By model type, the dimension of each parameter slot in the model units.
constexpr ParameterDimension kParameterDimensions[][kMaxParams] = {
    // Cooper et al.: S, T; the third slot keeps the length per time it was
    // always converted by.
    {{0, 0}, {2, -1}, {1, -1}, {0, 0}, {0, 0}, {0, 0}},
    // The straight-line models: K, T = K x thickness.
    {{1, -1}, {2, -1}, {1, -1}, {0, 0}, {0, 0}, {0, 0}},
    {{1, -1}, {2, -1}, {1, -1}, {0, 0}, {0, 0}, {0, 0}},
    {{1, -1}, {2, -1}, {1, -1}, {0, 0}, {0, 0}, {0, 0}},
    // Partially penetrating well: Kr, Ss, Kz/Kr, the top boundary, skin
    // conductivity and radius.
    {{1, -1}, {-1, 0}, {0, 0}, {0, 0}, {1, -1}, {1, 0}},
    // High-K models: K, the effective length of the water column.
    {{1, -1}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{1, -1}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
};
static_assert(std::size(kParameterDimensions) == kModelTypes,
              "every model type states the dimensions of its parameters");

}  // namespace

ParameterDimension parameterDimension(int modelType, int slot) {
  if (modelType < 1 || modelType > kModelTypes || slot < 1 || slot > kMaxParams) return {};
  return kParameterDimensions[modelType - 1][slot - 1];
}

namespace {

// The heads of a straight-line pick outside its run.
constexpr float kOutsideLine = -1.0E20f;

void convertHead(float& h, const UnitSettings& old) {
  if (h != kOutsideLine) convertLength(h, unitSettings.curveDistanceUnit, h, old.curveDistanceUnit, 1);
}

// A model-unit quantity of dimension length^a time^b.
void convertModelValue(float& v, const UnitSettings& old, int16_t a, int16_t b) {
  convertLength(v, unitSettings.modelDistanceUnit, v, old.modelDistanceUnit, a);
  convertTime(v, unitSettings.modelTimeUnit, v, old.modelTimeUnit, b);
}

}  // namespace

void convertStoredValues(const UnitSettings& old) {
  const UnitSettings& u = unitSettings;
  // The table is rescaled with the working copy, or the next rebuild (mask,
  // edit) would bring back numbers in the old units under the new labels.
  auto& o = obsTable;
  for (int i = 1; i <= o.obsCount && i <= kMaxObservations; ++i) {
    convertHead(o.obsHead(i), old);
    convertHead(o.obsCalc(i), old);
    convertTime(o.obsTime(i), u.curveTimeUnit, o.obsTime(i), old.curveTimeUnit, 1);
  }
  auto& a = activeObs;
  for (int i = 1; i <= a.fitCount && i <= kMaxObservations; ++i) {
    convertHead(a.fitHead(i), old);
    convertHead(a.fitCalc(i), old);
    convertTime(a.fitTime(i), u.curveTimeUnit, a.fitTime(i), old.curveTimeUnit, 1);
  }

  // The noise of one reading is a head.
  convertLength(modelParams.readingNoise, u.curveDistanceUnit, modelParams.readingNoise, old.curveDistanceUnit, 1);

  // The well geometry is read in the well unit by every model: left as it
  // was, the same numbers would describe another well.
  auto well = [&](float& v) { convertLength(v, u.wellDistanceUnit, v, old.wellDistanceUnit, 1); };
  WellInfo& w = wellInfo;
  for (float* v : {&w.initialHead, &w.aquiferThickness, &w.casingRadius, &w.screenTop, &w.screenBase,
                   &w.wellDepth, &w.waterTable, &a.intakeRadius})
    well(*v);

  // The straight-line pick: times and heads in the curve units, its slope
  // in log10 head per curve time, its intercept the log10 of a head.
  ModelParameters& m = modelParams;
  convertTime(m.lineTime1, u.curveTimeUnit, m.lineTime1, old.curveTimeUnit, 1);
  convertTime(m.lineTime2, u.curveTimeUnit, m.lineTime2, old.curveTimeUnit, 1);
  convertHead(m.lineHead1, old);
  convertHead(m.lineHead2, old);
  convertTime(m.lineSlope, u.curveTimeUnit, m.lineSlope, old.curveTimeUnit, -1);
  float unitHead = 1.0f;
  convertHead(unitHead, old);
  m.lineIntercept += std::log10(unitHead);

  if (m.modelType < 1 || m.modelType > kModelTypes) return;
  for (int j = 1; j <= kMaxParams; ++j) {
    const ParameterDimension d = parameterDimension(m.modelType, j);
    convertModelValue(m.param(j), old, d.length, d.time);
  }
}
