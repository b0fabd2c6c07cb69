// Ctrl-C and Ctrl-Break. The terminal runs without signals, so the keys
// arrive as ordinary key words and KBDIN asks whether to end; what is left
// of the DOS break handler is its guard against a break inside a break.
#pragma once

// Set while the break handler runs.
extern bool breakBusy;

// Called first thing at start-up, before any key is read.
void installBreakHandler();
bool breakHandlerInstalled();
