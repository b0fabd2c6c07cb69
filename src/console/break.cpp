#include "console/break.h"

bool breakBusy = false;

namespace {
bool installed = false;
}  // namespace

void installBreakHandler() {
  breakBusy = false;
  installed = true;
}

bool breakHandlerInstalled() { return installed; }
