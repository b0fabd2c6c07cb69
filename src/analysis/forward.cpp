#include "analysis/forward.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/console.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "console/format.h"
#include "console/lines.h"
#include "models/cooper.h"
#include "models/synthetic.h"
#include "analysis/units.h"

FitError fitError;
int16_t workingRow = 0;
int16_t workingCol = 0;

WorkingMessage::WorkingMessage() { overlayTemporaryText(row, col, save, "WORKING", 7, ScreenColours(1) | 0x80); }
WorkingMessage::~WorkingMessage() { overlayTemporaryText(row, col, save, "WORKING", 7, -1); }

float sanitized(float value, float upper, float replacement) {
  if (!std::isfinite(value) || value > upper || value < 1.0e-11f) return replacement;
  return value;
}

void splineRangeLine(float beta, float first, float last) {
  consoleLine(" SPLINU:" + fmtE(beta, 13, 4) + " NOT BETWEEN" + fmtE(first, 13, 4) + " AND" +
              fmtE(last, 13, 4));
}

ModelSetup modelSetupOfDataSet() {
  ModelSetup m;
  const ModelParameters& p = modelParams;
  const WellInfo& w = wellInfo;
  const UnitSettings& u = unitSettings;
  m.modelType = p.modelType;
  for (int j = 0; j < kMaxParams; ++j) m.param[j] = p.param[std::size_t(j)];
  m.waterTableTop = p.waterTableTop();
  m.initialHead = w.initialHead;
  m.casingRadius = w.casingRadius;
  m.intakeRadius = activeObs.intakeRadius;
  m.aquiferThickness = w.aquiferThickness;
  m.screenTop = w.screenTop;
  m.screenBase = w.screenBase;
  m.waterTable = w.waterTable;
  m.anisotropyRatio = w.anisotropyRatio;
  m.modelTimeUnit = u.modelTimeUnit;
  m.curveTimeUnit = u.curveTimeUnit;
  m.modelDistanceUnit = u.modelDistanceUnit;
  m.curveDistanceUnit = u.curveDistanceUnit;
  m.wellDistanceUnit = u.wellDistanceUnit;
  m.useSpline = cooperSettings.useSpline;
  m.oldAlgorithm = cooperSettings.oldAlgorithm;
  m.splineRangeNotice = splineRangeLine;
  return m;
}

void curveProblemOfDataSet(CurveProblem& c) {
  const ActiveObservations& a = activeObs;
  const int n = std::clamp<int>(a.fitCount, 0, kMaxObservations);
  c.times.assign(a.fitTime.data(), a.fitTime.data() + n);
  c.heads.assign(a.fitHead.data(), a.fitHead.data() + n);
  c.masked.clear();
  c.first = analysisWindow.fitFirst;
  c.last = analysisWindow.fitLast;
  c.span = std::max<int>(analysisWindow.fitSpan, 0);
  c.misfit = modelParams.misfit;
  c.readingNoise = modelParams.readingNoise;
  c.model = modelSetupOfDataSet();
  c.paramCount = modelParams.paramCount;
  for (int j = 0; j < kMaxParams; ++j) c.fixed[j] = modelParams.paramFixed[std::size_t(j)];
  // Model 5's fourth slot is its top boundary, a choice, never fitted.
  if (c.model.modelType == kKgsModel) c.fixed[3] = true;
  c.initialHeadFixed = modelParams.initialHeadFixed;
}

void takeMeasure(const FitMeasure& e) {
  fitError.misfit = e.misfit;
  fitError.logRms = e.logRms;
  // Beyond showing, the percent keeps what it was.
  if (std::fabs(e.logRms) < 30.0f) fitError.percent = e.percent;
  fitError.value = e.value;
  fitError.dof = int16_t(std::clamp(e.dof, -32768, 32767));
  fitError.unresolved = int16_t(std::clamp(e.unresolved, 0, 32767));
}

void computeForward() {
  if (statusFlags.modelCurrent) return;
  WorkingMessage working;
  // Values typed in that no model takes are replaced, as FORWARD always did
  // (the fit itself keeps inside its bounds and never meets one).
  auto& p = modelParams.param;
  auto& w = wellInfo;
  auto& a = activeObs;
  if (modelParams.modelType == kKgsModel) {
    p(1) = sanitized(p(1), 1.0e+10f, 1.0e-4f);
    p(2) = sanitized(p(2), 1.0f, 1.0e-5f);
    p(3) = sanitized(p(3), 1.0e+6f, 1.0f);
    // The skin's 0 means none: only what is no length or conductivity at
    // all goes back to it.
    for (int j : {5, 6})
      if (!(p(j) >= 0.0f && p(j) <= 1.0e+10f)) p(j) = 0.0f;
  } else {
    p(1) = sanitized(p(1), 2.0f, 1.0e-05f);
    p(2) = sanitized(p(2), 1.0e+10f, 1000.0f);
  }
  w.casingRadius = sanitized(w.casingRadius, 1.0e+10f, 0.1f);
  a.intakeRadius = sanitized(a.intakeRadius, 1.0e+10f, 0.1f);
  w.initialHead = sanitized(w.initialHead, 1.0e+10f, 1.0f);

  CurveProblem c;
  curveProblemOfDataSet(c);
  std::vector<float> synthetic;
  const FitMeasure e = evaluateCurve(c, c.model.param, c.model.initialHead, synthetic);
  // Synthetic heads of points outside the window are not touched.
  const int first = std::max(c.first, 1), last = std::min<int>(c.last, int(synthetic.size()));
  for (int k = first; k <= last; ++k) a.fitCalc(k) = synthetic[std::size_t(k - 1)];
  takeMeasure(e);
  statusFlags.modelCurrent = true;
}
