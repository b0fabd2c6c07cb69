#include "command/program.h"

#include "console/console.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "interpret/crosshair.h"
#include "analysis/invert.h"
#include "analysis/units.h"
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
#include "plot/pictures.h"
#include "plot/plotter.h"
#include "plot/screen.h"
#include "command/config.h"
#include "command/commands.h"
#include "files/paths.h"
#include "command/loop.h"
#include "command/menu.h"
#include "console/statement.h"

void varnokProgram() {
  startUp();
  for (;;) commandPass();
}

void shutdownProgram() {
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
  resetCommandTable();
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
  resetPictureState();
}
