/*
 * Runs the program from start-up through the command loop, closes its devices at the end, and can
 * put the records of all its modules back to their initial values.
 */
#include "shell/program.h"

#include "console/console.h"
#include "dataset/dataset.h"
#include "dataset/field.h"
#include "interpret/crosshair.h"
#include "inversion/invert.h"
#include "models/units.h"
#include "platform/devices.h"
#include "platform/frontend.h"
#include "reports/report.h"
#include "files/datafile.h"
#include "plate/axes.h"
#include "plate/axisdraw.h"
#include "plate/border.h"
#include "plate/plate.h"
#include "plot/autocad.h"
#include "plot/dmpl.h"
#include "plot/geosoft.h"
#include "plot/plotcall.h"
#include "plot/plotcalls.h"
#include "plot/rasterizer.h"
#include "plot/plotter.h"
#include "plot/screen.h"
#include "shell/config.h"
#include "shell/keywords.h"
#include "shell/paths.h"
#include "shell/loop.h"
#include "shell/menu.h"
#include "shell/statement.h"

void VARNOK() {
  startUp();
  // There is no exit condition: the loop ends only when an exception such as ProgramExit passes
  // through.
  for (;;) commandPass();
}

void shutdownProgram() {
  // The printer channel was opened through the device layer, so it is flushed and closed before
  // that layer shuts down. Its failure text is not reported here.
  closePrinter();
  vpc::closeDevices();
}

void resetProgramState() {
  resetConsoleState();
  resetDatasetState();
  resetFieldState();
  resetModelsState();
  resetReportsState();
  resetInversionState();
  resetKeywordState();
  resetShellStatementState();
  resetMenuState();
  resetLoopState();
  resetConfigState();
  resetPathsState();
  resetFilesState();
  resetAxesState();
  resetPlateState();
  resetScreenState();
  resetAxisDrawState();
  resetBorderState();
  resetInterpretState();
  resetPlotCallsState();
  resetPlotterState();
  resetPlotcallState();
  resetDmplState();
  resetAutocadState();
  resetGeosoftState();
  resetRasterizerState();
}
