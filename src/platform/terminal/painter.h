// Brings a terminal from the picture it shows to the next one with few bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video.h"

namespace vpc::term {

// A grid of CP437 cells to show at the terminal's top-left, with the cursor
// (shown only when it lies on the grid).
struct Frame {
  std::vector<Cell> cells;
  int rows = 0, cols = 0;
  int cursorRow = -1, cursorCol = -1;
  Cell& at(int r, int c) { return cells[size_t(r) * cols + c]; }
  const Cell& at(int r, int c) const { return cells[size_t(r) * cols + c]; }
  void resize(int r, int c) {
    rows = r;
    cols = c;
    cells.assign(size_t(r) * c, Cell{});
  }
};

// The text page and cursor of the video adapter as a frame.
void frameFromVideo(const Video& v, Frame& f);

// SGR parameters of a CGA attribute: foreground, background, blink.
std::string sgrParameters(uint8_t attr);

class Painter {
 public:
  // The terminal's contents are unknown (start, resize, after a notice):
  // the next paint clears and draws everything.
  void invalidate() { valid_ = false; }
  // Append the bytes that change the terminal's picture to `f`, drawing at
  // most termRows x termCols cells. Nothing is appended when nothing changed.
  void paint(const Frame& f, int termRows, int termCols, std::string& out);

 private:
  void moveTo(int r, int c, const Frame& f, std::string& out);
  void setAttr(uint8_t attr, std::string& out);
  void putCell(const Cell& cell, std::string& out);

  std::vector<Cell> shadow_;  // what the terminal shows
  int rows_ = 0, cols_ = 0;   // drawn area
  bool valid_ = false;
  int tRow_ = -1, tCol_ = -1;  // terminal cursor; -1 unknown
  int sgr_ = -1;               // attribute the terminal draws with; -1 unknown
  bool cursorShown_ = true;
};

}  // namespace vpc::term
