#include "analysis/invert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/format.h"
#include "console/lines.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "inversion/fit.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "analysis/kgs_forward.h"

InversionSettings inversionSettings;
ParameterIntervals parameterIntervals;

namespace {

void showParameters() {
  showReal(1, 37, modelParams.param(1), 8);
  showReal(2, 37, modelParams.param(2), 8);
}

std::string lastEnd;

// The fitting error F10.3 can still show.
constexpr float kLargestShownPercent = 1.0e6f;

// The closing lines of a run, below everything the driver shows.
void closingLine(const std::vector<std::string>& lines) {
  lastEnd.clear();
  blankRow(24);
  placeCursor(24, 0);
  for (const std::string& text : lines) {
    lastEnd += (lastEnd.empty() ? "" : "\n") + text;
    consoleLine(text);
  }
  consoleLine("");
  consoleLine("");
}

}  // namespace

const std::string& inversionEnd() { return lastEnd; }

namespace {

// The percent of the fitting error as showFitError shows it, one blank in front.
std::string percentText() {
  const float pc = fitError.percent;
  std::string t = pc <= 99999.0f ? " " + fmtF(pc, 7, 1) : " " + fmtE(pc, 9, 2);
  const auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) {
    t = " ";
  } else if (first > 1) {
    t.erase(0, first - 1);
  }
  return t + "%";
}

// The error in the misfit's own measure, one blank in front: the percent
// for LOG, " 0.00406 m RMS" for HEADS, " 1.23 CHI2/DF" for WEIGHTED.
std::string errorText() {
  char buf[48];
  if (fitError.misfit == Misfit::Heads) {
    const UnitSettings& u = unitSettings;
    std::string unit = u.lengthUnitNames(std::clamp<int>(u.curveDistanceUnit, 1, 4)).str();
    unit.erase(0, unit.find_first_not_of(' '));
    std::snprintf(buf, sizeof buf, " %.3g %s RMS", double(fitError.value), unit.c_str());
    return buf;
  }
  if (fitError.misfit == Misfit::Weighted) {
    std::snprintf(buf, sizeof buf, " %.3g CHI2/DF", double(fitError.value));
    return buf;
  }
  return percentText();
}

std::string summaryLabel(const Text<8>& name) { return "DATA SET: " + name.trimmed() + ", ERROR = :"; }

}  // namespace

void showFitError(const Text<8>& name, int iteration, int row, int& col) {
  if (iteration <= 0) {
    const std::string label = summaryLabel(name);
    putString(row, col, label);
    col += int(label.size());
    return;
  }
  putString(row, col, std::string(20, ' '));
  putString(row, col, errorText());
}

std::string errorSummary(const Text<8>& name, bool replaced) {
  std::string s = summaryLabel(name);
  const size_t col = s.size();
  s += errorText();
  if (replaced) {
    // After the error; a longer measure than the percent pushes it on.
    const size_t at = std::max(col + 10, s.size() + 1);
    s.resize(at + 7, ' ');
    s.replace(at, 7, "REPLACE");
  }
  return s;
}

namespace {

FitResult lastFit;
int lastFitParams = 0;  // parameters of lastFit's model

// Messages of the fit go just above the error line of the driver, where
// they neither disturb its display nor scroll it away.
void inversionMessage(int row, std::string_view text) {
  blankRow(row);
  putString(row, 0, text);
}

// "2", "1E-11", "1E+10": a bound as the message names it.
std::string boundText(float v) {
  char buf[32];
  if (v >= 1.0e-3f && v < 1.0e5f) {
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
  }
  const int e = int(std::floor(std::log10(double(v)) + 1e-6));
  std::snprintf(buf, sizeof buf, "%gE%c%02d", double(v) / std::pow(10.0, e), e < 0 ? '-' : '+', std::abs(e));
  return buf;
}

}  // namespace

void statusParameterLabels() {
  const UnitSettings& u = unitSettings;
  if (modelParams.modelType == kKgsModel) {
    kgsStatusLabels();
  } else if (highKModel(modelParams.modelType)) {
    const std::string L = u.lengthUnitNames(std::clamp<int>(u.modelDistanceUnit, 1, 4)).str();
    putString(1, 20, "    CONDUCTIVITY:");
    putString(1, 47, L + "/" + u.timeUnitNames(std::clamp<int>(u.modelTimeUnit, 1, 4)).str() + "       ");
    putString(2, 20, "EFFECTIVE LENGTH:");
    putString(2, 47, L + "           ");
  } else {
    putString(1, 20, "   STORAGE COEFF:");
    putString(2, 20, "  TRANSMISSIVITY:");
    putString(2, 47, "square " + u.lengthUnitNames(u.modelDistanceUnit).str() + "/" +
                      u.timeUnitNames(u.modelTimeUnit).str());
  }
}

const char* fitParameterName(int slot) {
  static const char* const kCooper[] = {"STORAGE COEFF.", "TRANSMISSIVITY"};
  static const char* const kKgs[] = {"CONDUCTIVITY Kr", "SPEC. STORAGE Ss", "ANISOTROPY Kz/Kr", "TOP BOUNDARY",
                                     "SKIN CONDUCTIVITY", "SKIN RADIUS rsk"};
  if (slot == kInitialHeadSlot) return "INITIAL HEAD";
  static const char* const kHighK[] = {"CONDUCTIVITY K", "EFFECTIVE LENGTH"};
  if (modelParams.modelType == kKgsModel) return slot >= 0 && slot < 6 ? kKgs[slot] : "PARAMETER";
  if (highKModel(modelParams.modelType)) return slot >= 0 && slot < 2 ? kHighK[slot] : "PARAMETER";
  return slot >= 0 && slot < 2 ? kCooper[slot] : "PARAMETER";
}

void fitBounds(FitProblem& pr) {
  // What the forward calculation takes; the fit stays inside.
  static const float kCooperLow[kMaxParams] = {1.0e-11f, 1.0e-11f, 1.0e-11f, 1.0e-11f, 1.0e-11f, 1.0e-11f};
  static const float kCooperHigh[kMaxParams] = {2.0f, 1.0e+10f, 1.0e+10f, 1.0e+10f, 1.0e+10f, 1.0e+10f};
  static const float kKgsHigh[kMaxParams] = {1.0e+10f, 1.0f, 1.0e+6f, 1.0e+10f, 1.0e+10f, 1.0e+10f};
  static const float kHighKHigh[kMaxParams] = {1.0e+10f, 1.0e+6f, 1.0e+10f, 1.0e+10f, 1.0e+10f, 1.0e+10f};
  const bool kgs = pr.model.modelType == kKgsModel, highK = highKModel(pr.model.modelType);
  for (int j = 0; j < kMaxParams; ++j) {
    pr.low[j] = kCooperLow[j];
    pr.high[j] = kgs ? kKgsHigh[j] : highK ? kHighKHigh[j] : kCooperHigh[j];
  }
  pr.low[kInitialHeadSlot] = 1.0e-11f;
  pr.high[kInitialHeadSlot] = 1.0e+10f;
}

void fitProblemOfDataSet(FitProblem& pr) {
  curveProblemOfDataSet(pr);
  fitBounds(pr);
  pr.convergedStep = inversionSettings.convergedStep;
}

const FitResult& lastFitResult() { return lastFit; }
int lastFitParameterCount() { return lastFitParams; }

std::vector<std::string> boundMessages(const FitResult& r) {
  std::vector<std::string> lines;
  FitProblem bounds;
  bounds.model.modelType = modelParams.modelType;
  fitBounds(bounds);
  for (int j = 0; j < kFitSlots; ++j) {
    if (!r.atBound[j]) continue;
    const bool low = r.atLowerBound[j];
    lines.push_back(std::string(" ") + fitParameterName(j) + (low ? " AT ITS LOWER BOUND " : " AT ITS UPPER BOUND ") +
                    boundText(low ? bounds.low[j] : bounds.high[j]) + ": NOT DETERMINED BY THE DATA");
  }
  // A free parameter whose 95 % interval spans more than a decade: the data
  // hardly fix it (Kz/Kr of a test that barely feels the vertical flow).
  for (int j = 0; j < kFitSlots; ++j) {
    // One the data give no interval at all: its column of the Jacobian is
    // all but zero.
    if (r.free[j] && !r.atBound[j] && !r.hasInterval[j] && r.dof >= 1) {
      lines.push_back(std::string(" ") + fitParameterName(j) + " NOT DETERMINED BY THE DATA: NO INTERVAL");
      continue;
    }
    if (r.atBound[j] || !r.hasInterval[j] || !(r.intervalLow[j] > 0.0f)) continue;
    if (!(r.intervalHigh[j] > 10.0f * r.intervalLow[j])) continue;
    lines.push_back(std::string(" ") + fitParameterName(j) + " NOT DETERMINED BY THE DATA: 95 % INTERVAL " +
                    boundText(r.intervalLow[j]) + " TO " + boundText(r.intervalHigh[j]));
  }
  return lines;
}

void runInversion(int16_t niter, float improvement, float targetPercent, bool graphics,
            const CurveUpdate& curveUpdate) {
  auto& a = activeObs;
  auto& w = analysisWindow;

  lastEnd.clear();
  workingRow = 1;
  workingCol = 70;
  putString(23, 1, "Use <ctrl-K> to abort inversion");
  statusParameterLabels();
  showParameters();

  armAbortKey();
  int col = 1;
  showFitError(a.dataSetName, 0, 22, col);
  if (!statusFlags.modelCurrent) computeForward();
  showFitError(a.dataSetName, 1, 22, col);

  const int n = std::clamp<int>(a.fitCount, 0, kMaxObservations);
  float previousCalc[kMaxObservations];
  std::copy_n(a.fitCalc.data(), n, previousCalc);

  FitProblem pr;
  fitProblemOfDataSet(pr);
  pr.maxIterations = niter;
  pr.improvement = improvement;
  pr.targetPercent = targetPercent;
  pr.abortRequested = [] { return abortKeyPressed(); };
  const int np = modelParams.paramCount;
  std::string refusal;
  if (np * w.fitSpan > 890) {
    inversionMessage(20, " NUMBER OF PARAMETERS TIMES NUMBER OF OBSERVATIONS ");
    inversionMessage(21, "MUST BE .LE. 890");
    refusal = " ";
  } else {
    refusal = fitRefusal(pr);
    if (!refusal.empty()) inversionMessage(21, " " + refusal);
  }
  std::vector<std::string> closing;
  if (!refusal.empty()) {
    disarmAbortKey();
    parameterIntervals = ParameterIntervals{};
    clearRows(22, 23);
    if (!graphics && refusal != " ") closingLine({" FIT REFUSED: " + refusal});
    return;
  }

  // Each iteration's parameters go into the data set as it ends, so that
  // the screen shows the fit as it goes.
  auto install = [&](const FitResult& r) {
    for (int j = 1; j <= std::min<int>(np, kMaxParams); ++j) modelParams.param(j) = r.param[j - 1];
    if (!pr.initialHeadFixed) wellInfo.initialHead = r.initialHead;
    const int first = std::max<int>(w.fitFirst, 1), last = std::min<int>(w.fitLast, int(r.synthetic.size()));
    for (int k = first; k <= last; ++k) a.fitCalc(k) = r.synthetic[std::size_t(k - 1)];
    takeMeasure(r.error);
    statusFlags.modelCurrent = true;
  };
  FitResult r;
  {
    WorkingMessage working;
    r = runFit(pr, [&](int k, const FitResult& sofar) {
      install(sofar);
      if (graphics && curveUpdate) curveUpdate(previousCalc);
      std::copy_n(a.fitCalc.data(), n, previousCalc);
      if (modelParams.fitted()) showParameters();
      showFitError(a.dataSetName, k, 22, col);
    });
  }
  disarmAbortKey();
  lastFit = r;
  lastFitParams = np;
  const bool aborted = r.stop == FitStop::Aborted;
  if (r.iterations > 0) {
    install(r);
    statusFlags.resolutionCurrent = r.resolved;
  }
  if (aborted) {
    // The heads on the screen are those of the interrupted step's start;
    // off the graphics screen let the next forward calculation make them
    // match the parameters again.
    std::copy_n(previousCalc, n, a.fitCalc.data());
    if (!graphics) statusFlags.modelCurrent = false;
  }
  if (r.stop == FitStop::NothingToAdjust) {
    // No free parameter moves the curve (or every one is fixed): the
    // parameters stay; nothing is resolved.
    inversionMessage(21, " NO PARAMETER COULD BE ADJUSTED");
  }
  parameterIntervals = ParameterIntervals{};
  if (!aborted && r.resolved) intervalsOfFit(r, np);

  std::vector<std::string> bounds = boundMessages(r);
  if (r.stop == FitStop::Exhausted) {
    clearRows(22, 23);
    if (!graphics) {
      closing.push_back(" " + fmtI(std::max<int>(niter, 0), 3) + " ITERATIONS EXHAUSTED");
      closing.insert(closing.end(), bounds.begin(), bounds.end());
      closingLine(closing);
    }
    return;
  }
  if (graphics) {
    blankRow(23);  // the Ctrl-K hint is longer than the prompt
    putString(23, 5, "PRESS ANY KEY TO CONTINUE");
    if (!bounds.empty()) putString(22, 0, bounds[0]);
    int ch, scan;
    readKey(ch, scan);
    return;
  }
  if (!(fitError.percent < kLargestShownPercent)) {
    // Stuck where the misfit is beyond showing (every trial worse): that is
    // no fit, however still the parameters stood.
    closing.push_back(" NO CONVERGENCE IN " + fmtI(r.iterations, 3) + " ITERATIONS: FITTING ERROR TOO LARGE");
  } else if (r.stop == FitStop::Stalled) {
    closing.push_back(" NO CONVERGENCE IN " + fmtI(r.iterations, 3) + " ITERATIONS: NO STEP IMPROVES THE FIT");
  } else if (r.error.unresolved > 0 && r.error.misfit == Misfit::Log) {
    // Model heads below what the model computes to the fit's accuracy: the
    // log misfit there is only a bound, so the end is no least-squares fit.
    closing.push_back(" NO CONVERGENCE IN " + fmtI(r.iterations, 3) + " ITERATIONS: MODEL HEADS BELOW ITS ACCURACY");
  } else {
    closing.push_back(" CONVERGENCE IN " + fmtI(r.iterations, 3) + " ITERATIONS");
  }
  closing.insert(closing.end(), bounds.begin(), bounds.end());
  closingLine(closing);
}

void intervalsOfFit(const FitResult& r, int np) {
  ParameterIntervals& c = parameterIntervals;
  c = ParameterIntervals{};
  if (r.dof < 1) return;
  c.np = int16_t(std::clamp(np, 0, kMaxParams));
  c.dof = int16_t(r.dof);
  c.t = float(r.quantile);
  c.knownNoise = r.error.misfit == Misfit::Weighted;
  for (int j = 0; j < kFitSlots; ++j) {
    c.at[j] = j == kInitialHeadSlot ? r.initialHead : r.param[j];
    c.free[j] = r.hasInterval[j];
    c.atBound[j] = r.atBound[j];
    c.undetermined[j] = r.free[j] && !r.atBound[j] && !r.hasInterval[j];
    c.low[j] = r.intervalLow[j];
    c.high[j] = r.intervalHigh[j];
    for (int k = 0; k < kFitSlots; ++k) c.correlation[j][k] = float(r.corr(j, k));
  }
  c.initialHeadFree = r.free[kInitialHeadSlot];
}

void resetInversionState() {
  lastEnd.clear();
  inversionSettings = InversionSettings{};
  lastFit = FitResult{};
  lastFitParams = 0;
}
