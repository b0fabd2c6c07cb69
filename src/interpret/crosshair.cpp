// Crosshair blink and its tick.
#include "interpret/crosshair.h"

bool crosshairQuiet = false;

void CRSHRS(float, float) {}

bool blinkAndPoll(float, float, int&, int&, int&) { return false; }

void resetInterpretState() { crosshairQuiet = false; }
