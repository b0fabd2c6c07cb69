// Pieces shared by the console's own files.
#pragma once
#include <cstdint>

#include "platform/video.h"

namespace console_detail {

int mapRow(int row);
int unmapRow(int row);
// The monochrome page without BIOS text, where we draw the characters.
bool drawnText();
void drawSoftChar(int x, int y, uint8_t ch, uint8_t attr);
void softPut(uint8_t ch);
// Character and attribute at a 25-row layout position; cursor unchanged.
void putCell(int row, int col, uint8_t ch, uint8_t attr);
void putCellChar(int row, int col, uint8_t ch);
vpc::Cell cellAt(int row, int col);
void writeText(const char* text, int n);
// A key straight from the BIOS queue, without the Ctrl-C question.
uint16_t rawKey();
void resetKeyboardState();
void resetWindows();

}  // namespace console_detail
