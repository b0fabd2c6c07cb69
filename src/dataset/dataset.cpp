#include "dataset/dataset.h"

#include "console/console.h"

WellInfo wellInfo;
ObservationTable obsTable;
ActiveObservations activeObs;
AnalysisWindow analysisWindow;
ModelParameters modelParams;
StatusFlags statusFlags;

void rebuildActive() {
  auto& a = activeObs;
  a.fitCount = 0;
  int n = obsTable.obsCount;
  if (n > kMaxObservations) n = kMaxObservations;
  for (int i = 1; i <= n; ++i) {
    if (obsTable.obsMasked(i)) continue;
    ++a.fitCount;
    a.fitTime(a.fitCount) = obsTable.obsTime(i);
    a.fitHead(a.fitCount) = obsTable.obsHead(i);
    a.fitCalc(a.fitCount) = obsTable.obsCalc(i);
  }
}

bool acceptObservations() {
  auto& a = activeObs;
  statusFlags.modelCurrent = false;
  int n = obsTable.obsCount;
  if (n > kMaxObservations) n = kMaxObservations;
  for (int i = 1; i <= n; ++i) {
    obsTable.obsMasked(i) = false;
    a.fitTime(i) = obsTable.obsTime(i);
    a.fitHead(i) = obsTable.obsHead(i);
    // "> 0" also turns away NaN.
    if (!(obsTable.obsHead(i) > 0.0f) || !(obsTable.obsTime(i) > 0.0f)) {
      MSGINF("BOTH TIME AND HEAD VALUES MUST BE POSITIVE; PRESS ANY KEY TO CONTINUE EDITING");
      return false;
    }
  }
  a.fitCount = int16_t(n);
  return true;
}

void resetDatasetState() {
  wellInfo = WellInfo{};
  obsTable = ObservationTable{};
  activeObs = ActiveObservations{};
  analysisWindow = AnalysisWindow{};
  modelParams = ModelParameters{};
  statusFlags = StatusFlags{};
  rebuildActive();
}
