// The full-screen front-end on a real terminal.
#pragma once
#include <memory>
#include "platform/frontend.h"

namespace vpc {

enum class GraphicsOutput { Auto, Kitty, Sixel, Symbols };

// Takes over the controlling terminal (raw mode, alternate screen, hidden
// host cursor handling, signal handlers for SIGTERM/SIGHUP/SIGINT/SIGQUIT/
// SIGSEGV...). The terminal is given back by the destructor and, on fatal
// signals, by the handler before the program dies.
std::unique_ptr<FrontEnd> makeTerminalFrontEnd(GraphicsOutput graphics);

// Give the terminal back now (idempotent); for the fatal-error path in main.
void restoreTerminal();

// Diagnostic: show the BIOS key word of every key pressed until Esc twice.
// Used by the terminal smoke test to check the key decoding.
int runKeyTest();

}  // namespace vpc
