// The one slug-test data set in memory and the status flags that go with it.
//
// Global instances (each a record of its own, as the files store them):
//   wellInfo        WellInfo            header texts, well geometry, axis captions
//   obsTable        ObservationTable    the edited observations with mask flags
//   activeObs       ActiveObservations  the unmasked working copy all computations use,
//                                       plus intakeRadius, dataKind and dataSetName
//   analysisWindow  AnalysisWindow      range of active points used by CALC/INVERT/plot
//   modelParams     ModelParameters     model type, parameters, fixed flags, line pick
//   statusFlags     StatusFlags         modelCurrent, resolutionCurrent, ...
// Unit codes live in UnitSettings (analysis/units.h).
//
// Arrays count from 1 as the algorithms do: a(i), i = 1..N. a[i] is the
// 0-based element and a.data() the raw storage, for callers that take arrays.
#pragma once
#include "dataset/records.h"

extern WellInfo wellInfo;
extern ObservationTable obsTable;
extern ActiveObservations activeObs;
extern AnalysisWindow analysisWindow;
extern ModelParameters modelParams;
extern StatusFlags statusFlags;

// Copy the unmasked observations, in table order, into the active set.
void rebuildActive();

// After the worksheet: unmask every point and copy it into the active set,
// requiring time and head strictly positive. On the first failure shows the
// information box and returns false (the caller goes back to the worksheet);
// true when every point passed. Clears modelCurrent; fitCalc is not touched.
bool acceptObservations();
// Leave out the points whose time or head is not positive (the box above
// offers it with F1); false when none would be left.
bool leaveOutNonPositive();

// Every record of this file back to its start-up contents (active set rebuilt).
void resetDatasetState();
