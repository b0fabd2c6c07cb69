#include "platform/terminal/painter.h"

#include <algorithm>

namespace vpc::term {

namespace {

// CGA colour number (blue, green, cyan, red...) to ANSI (red, green, yellow, blue...).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int fgCode(uint8_t attr) {
  int c = attr & 0x0F;
  return c < 8 ? 30 + kAnsi[c] : 90 + kAnsi[c - 8];
}
int bgCode(uint8_t attr) { return 40 + kAnsi[(attr >> 4) & 7]; }

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

char32_t glyph(uint8_t ch) {
  char32_t cp = cp437ToUnicode(ch);
  // A control code reaching the terminal would move its cursor.
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) cp = ' ';
  return cp;
}

size_t glyphBytes(uint8_t ch) {
  char32_t cp = glyph(ch);
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

bool same(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

}  // namespace

void frameFromVideo(const Video& v, Frame& f) {
  if (f.rows != v.rows() || f.cols != v.cols()) f.resize(v.rows(), v.cols());
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.cols; ++c) f.at(r, c) = v.cell(r, c);
  f.cursorRow = v.cursorRow();
  f.cursorCol = v.cursorCol();
}

std::string sgrParameters(uint8_t attr) {
  std::string s = std::to_string(fgCode(attr)) + ";" + std::to_string(bgCode(attr));
  if (attr & 0x80) s += ";5";
  return s;
}

void Painter::setAttr(uint8_t attr, std::string& out) {
  if (sgr_ == attr) return;
  out += "\x1b[";
  if (sgr_ < 0) {
    out += "0;";
    out += sgrParameters(attr);
  } else {
    // Only what differs, to keep a colour change short.
    uint8_t old = uint8_t(sgr_);
    bool first = true;
    auto param = [&](int n) {
      if (!first) out += ';';
      appendNumber(out, n);
      first = false;
    };
    if ((old & 0x0F) != (attr & 0x0F)) param(fgCode(attr));
    if ((old & 0x70) != (attr & 0x70)) param(bgCode(attr));
    if ((old & 0x80) != (attr & 0x80)) param(attr & 0x80 ? 5 : 25);
  }
  out += 'm';
  sgr_ = attr;
}

void Painter::putCell(const Cell& cell, std::string& out) {
  setAttr(cell.attr, out);
  appendUtf8(out, glyph(cell.ch));
  // Autowrap is off, but terminals differ at the right margin: trust nothing there.
  if (++tCol_ >= cols_) tCol_ = -1;
}

void Painter::moveTo(int r, int c, const Frame& f, std::string& out) {
  if (tRow_ == r && tCol_ == c) return;
  if (tRow_ == r && tCol_ >= 0 && c > tCol_) {
    // A short run of unchanged cells in the current colour is cheaper to
    // write again than to skip.
    int gap = c - tCol_;
    size_t skip = gap < 10 ? 4 : gap < 100 ? 5 : 6;
    size_t rewrite = 0;
    bool ok = gap <= 4;
    for (int x = tCol_; ok && x < c; ++x) {
      const Cell& cell = f.at(r, x);
      ok = cell.attr == sgr_;
      rewrite += glyphBytes(cell.ch);
    }
    if (ok && rewrite <= skip) {
      for (int x = tCol_; x < c; ++x) putCell(f.at(r, x), out);
      return;
    }
    out += "\x1b[";
    if (gap > 1) appendNumber(out, gap);
    out += 'C';
    tCol_ = c;
    return;
  }
  if (c == 0 && tRow_ == r) {
    out += '\r';
  } else if (c == 0 && tRow_ >= 0 && r == tRow_ + 1) {
    out += "\r\n";  // never at the bottom row, so it cannot scroll
  } else {
    out += "\x1b[";
    if (r > 0 || c > 0) appendNumber(out, r + 1);
    if (c > 0) {
      out += ';';
      appendNumber(out, c + 1);
    }
    out += 'H';
  }
  tRow_ = r;
  tCol_ = c;
}

void Painter::paint(const Frame& f, int termRows, int termCols, std::string& out) {
  int rows = std::min(f.rows, termRows);
  int cols = std::min(f.cols, termCols);
  bool full = !valid_ || rows != rows_ || cols != cols_;
  if (full) {
    rows_ = rows;
    cols_ = cols;
    shadow_.assign(size_t(rows) * cols, Cell{});
    out += "\x1b[?25l\x1b[0m\x1b[2J";
    cursorShown_ = false;
    sgr_ = -1;
    tRow_ = tCol_ = -1;
    valid_ = true;
  }
  bool hidden = false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell& cell = f.at(r, c);
      Cell& shown = shadow_[size_t(r) * cols + c];
      if (!full && same(cell, shown)) continue;
      if (cursorShown_ && !hidden) {
        // Hide the cursor while drawing so it does not race across the screen.
        out += "\x1b[?25l";
        hidden = true;
        cursorShown_ = false;
      }
      moveTo(r, c, f, out);
      putCell(cell, out);
      shown = cell;
    }
  }
  bool onGrid = f.cursorRow >= 0 && f.cursorRow < rows && f.cursorCol >= 0 && f.cursorCol < cols;
  if (onGrid) {
    moveTo(f.cursorRow, f.cursorCol, f, out);
    if (!cursorShown_) {
      out += "\x1b[?25h";
      cursorShown_ = true;
    }
  } else if (cursorShown_) {
    out += "\x1b[?25l";
    cursorShown_ = false;
  }
}

}  // namespace vpc::term
