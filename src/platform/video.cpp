/*
 * Holds the emulated screen as a grid of character cells, a pixel store for graphics modes, and
 * notes on text drawn as graphics. Setting a mode fills in `mode_`, from which `clearAll` sizes
 * the buffers, so the drawing code takes its limits from that one record. Text output stores cells
 * at the cursor and, in a graphics mode, also draws the glyphs through `drawGlyph` and
 * `writePixel`. Scrolling moves cells and pixels together. Changes to the picture or cursor end in
 * `touch()`. The last part turns CP437 bytes into Unicode and UTF-8 for output.
 */
#include "platform/video.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/speaker.h"

namespace vpc {

// Only the low byte of the code counts. A code not listed becomes a 640 x 480 graphics mode with 8
// x 16 cells, so a caller gets a usable grid for every value.
ModeInfo modeInfo(int code) {
  ModeInfo m;
  m.code = code & 0xFF;
  // The text grid follows from the pixel size by integer division, so a partial row at the bottom
  // is dropped: 800 x 600 with 8 x 16 cells gives 100 columns and 37 rows, leaving 8 pixel lines
  // outside the grid.
  auto gfx = [&](int w, int h, int cw, int ch) {
    m.graphics = true;
    m.width = w;
    m.height = h;
    m.cellW = cw;
    m.cellH = ch;
    m.cols = w / cw;
    m.rows = h / ch;
  };
  switch (m.code) {
    case 0: case 1: m.cols = 40; m.rows = 25; break;
    case 2: case 3: case 7: m.cols = 80; m.rows = 25; break;
    case 4: case 5: case 0x0D: gfx(320, 200, 8, 8); break;
    case 6: gfx(640, 200, 8, 8); m.monochrome = true; break;
    case 0x0E: gfx(640, 200, 8, 8); break;
    case 0x0F: gfx(640, 350, 8, 14); m.monochrome = true; break;
    case 0x10: gfx(640, 350, 8, 14); break;
    case 0x11: case 0x12: gfx(640, 480, 8, 16); break;
    // The 400-line cards keep an 8 x 8 cell: 50 text rows, the doubled grid.
    case 0x40: case 0x74: gfx(640, 400, 8, 8); m.monochrome = true; break;
    case 0xFF: gfx(640, 400, 8, 8); break;
    case 0x5B: gfx(800, 600, 8, 16); break;
    case 0x5F: gfx(1024, 768, 8, 16); break;
    case 0xFA: gfx(720, 348, 8, 14); m.hercules = m.monochrome = true; break;
    default: gfx(640, 480, 8, 16); break;
  }
  return m;
}

Video::Video() { setMode(2); }

// Must run after `mode_` is set, since the buffer sizes come from it. Hercules modes keep their
// picture in `herc_` and leave `pixels_` empty, which is why pixel access tests `mode_.hercules`
// first.
void Video::clearAll() {
  cells_.assign(size_t(mode_.rows) * mode_.cols, Cell{' ', 0x07});
  if (mode_.graphics && !mode_.hercules)
    pixels_.assign(size_t(mode_.width) * mode_.height, 0);
  else
    pixels_.clear();
  // Four banks of 0x2000 bytes. The last pixel of 720 x 348, at (719, 347), falls at offset 3 *
  // 0x2000 + 90 * 86 + 89 = 32405, inside the 32768 bytes.
  if (mode_.hercules) herc_.assign(0x8000, 0);
  layout_.assign(size_t(kLayoutRows) * kLayoutCols, LayoutChar{});
  labels_.clear();
  labelMask_.clear();
  // Has to be reset along with the mask: `writePixel` indexes `labelMask_` whenever this is true,
  // and the mask is now empty.
  inLabel_ = false;
  block_ = TextBlock{};
  hasBlock_ = false;
  curRow_ = curCol_ = 0;
  touch();
}

void Video::setMode(int code) {
  mode_ = modeInfo(code);
  clearAll();
}

// Takes the highest coordinates, not the sizes, hence the + 1: 639 and 479 give 640 x 480, with
// 16-line cells and so 80 x 30 characters. Sizes are held to 8..4096, which leaves room for at
// least one cell.
void Video::setCustomMode(int code, int maxX, int maxY) {
  ModeInfo m;
  m.code = code & 0xFF;
  m.graphics = true;
  m.width = std::clamp(maxX + 1, 8, 4096);
  m.height = std::clamp(maxY + 1, 8, 4096);
  m.cellW = 8;
  m.cellH = m.height >= 400 ? 16 : 8;
  m.cols = std::max(1, m.width / m.cellW);
  m.rows = std::max(1, m.height / m.cellH);
  mode_ = m;
  clearAll();
}

void Video::setHercules(bool graphics) {
  if (graphics)
    setMode(0xFA);
  else
    setMode(2);
}

// Clamped to 0..255 and not to the page, so the cursor may lie off the grid. The code that uses it
// must cope, as `cell` and `cellRef` do.
void Video::setCursor(int row, int col) {
  curRow_ = std::clamp(row, 0, 255);
  curCol_ = std::clamp(col, 0, 255);
  touch();
}

void Video::getCursor(int& row, int& col) const {
  row = curRow_;
  col = curCol_;
}

static const Cell kOutside{' ', 0x07};

const Cell& Video::cell(int row, int col) const {
  if (row < 0 || col < 0 || row >= mode_.rows || col >= mode_.cols) return kOutside;
  return cells_[size_t(row) * mode_.cols + col];
}

// Off the page this hands out a shared scratch cell, so a stray write is dropped. It is reset on
// each such call, or the next caller would read what the last one left there.
Cell& Video::cellRef(int row, int col) {
  static Cell scratch;
  if (row < 0 || col < 0 || row >= mode_.rows || col >= mode_.cols) {
    scratch = kOutside;
    return scratch;
  }
  return cells_[size_t(row) * mode_.cols + col];
}

// `bg` of -1 leaves the pixels around the strokes alone. `fg` goes to `writePixel` unchanged, so
// bit 7 in it makes the strokes XOR. Cell lines below the font height count as background, as does
// the whole cell when there is no glyph.
void Video::drawGlyph(int x, int y, uint8_t ch, uint8_t fg, int bg, int cellW, int cellH) {
  int fh = cellH >= 16 ? 16 : cellH >= 14 ? 14 : 8;
  const uint8_t* g = fontGlyph(fh, ch);
  for (int r = 0; r < cellH; ++r) {
    uint8_t bits = (g && r < fh) ? g[r] : 0;
    for (int c = 0; c < cellW; ++c) {
      bool on;
      if (c < 8)
        on = bits & (0x80 >> c);
      else  // the ninth column repeats the eighth for line-drawing characters
        on = (ch >= 0xC0 && ch <= 0xDF) && (bits & 1);
      if (on)
        writePixel(x + c, y + r, fg);
      else if (bg >= 0)
        writePixel(x + c, y + r, uint8_t(bg));
    }
  }
}

// Writes from the cursor without moving it, wraps at the right edge and stops at the end of the
// page instead of scrolling.
void Video::writeCharAttr(uint8_t ch, uint8_t attr, int count) {
  int r = curRow_, c = curCol_;
  for (int i = 0; i < count; ++i, ++c) {
    if (c >= mode_.cols) {
      c = 0;
      ++r;
    }
    if (r >= mode_.rows) break;
    cellRef(r, c) = Cell{ch, attr};
    if (mode_.graphics) {
      // In graphics, bit 7 asks for XOR drawing: attribute 0x8F draws the strokes with 0x8F and no
      // background, so writing the same character again restores the pixels.
      bool x = attr & 0x80;
      uint8_t fg = attr & 0x0F;
      drawGlyph(c * mode_.cellW, r * mode_.cellH, ch, uint8_t(x ? (fg | 0x80) : fg), x ? -1 : 0,
                mode_.cellW, mode_.cellH);
    }
  }
  touch();
}

// Like `writeCharAttr`, but each cell keeps the attribute it has. In graphics its low four bits
// give the stroke colour, on background 0.
void Video::writeChar(uint8_t ch, int count) {
  int r = curRow_, c = curCol_;
  for (int i = 0; i < count; ++i, ++c) {
    if (c >= mode_.cols) {
      c = 0;
      ++r;
    }
    if (r >= mode_.rows) break;
    Cell& cl = cellRef(r, c);
    cl.ch = ch;
    if (mode_.graphics)
      drawGlyph(c * mode_.cellW, r * mode_.cellH, ch, cl.attr & 0x0F, 0, mode_.cellW, mode_.cellH);
  }
  touch();
}

// The only character output here that moves the cursor. Bell, backspace and carriage return are
// done at once; a line feed or a printed character goes on to the scroll check below. In text
// modes `colour` is ignored and the cell keeps its attribute.
void Video::teletype(uint8_t ch, uint8_t colour) {
  switch (ch) {
    case 7:
      speaker::beep(60, 1000);
      return;
    case 8:
      if (curCol_ > 0) --curCol_;
      touch();
      return;
    case 10:
      ++curRow_;
      break;
    case 13:
      curCol_ = 0;
      touch();
      return;
    default: {
      Cell& cl = cellRef(curRow_, curCol_);
      cl.ch = ch;
      if (mode_.graphics) {
        cl.attr = colour & 0x0F;
        bool x = colour & 0x80;
        drawGlyph(curCol_ * mode_.cellW, curRow_ * mode_.cellH, ch, colour, x ? -1 : 0,
                  mode_.cellW, mode_.cellH);
      }
      if (++curCol_ >= mode_.cols) {
        curCol_ = 0;
        ++curRow_;
      }
    }
  }
  if (curRow_ >= mode_.rows) {
    // Teletype scrolls the whole page, the new line takes the attribute of
    // the cell at the cursor as the BIOS did.
    uint8_t attr = mode_.graphics ? 0 : cell(mode_.rows - 1, std::min(curCol_, mode_.cols - 1)).attr;
    scroll(1, attr, 0, 0, mode_.rows - 1, mode_.cols - 1);
    // A line feed on row 24 of 25 makes the row 25; the page moves up one line and the cursor
    // returns to 24. A cursor set far lower, say at row 200, also scrolls just one line and lands
    // here.
    curRow_ = mode_.rows - 1;
  }
  touch();
}

// Positive `lines` move the window up, negative ones down. The window is cut to the page first,
// and one that ends up empty changes nothing.
void Video::scroll(int lines, uint8_t attr, int top, int left, int bottom, int right) {
  top = std::max(0, top);
  left = std::max(0, left);
  bottom = std::min(bottom, mode_.rows - 1);
  right = std::min(right, mode_.cols - 1);
  if (top > bottom || left > right) return;
  int h = bottom - top + 1;
  // Zero or a count of at least the window height clears the whole window. Limiting the count to
  // the height also keeps the negation and row sums below in range.
  if (lines == 0 || lines >= h || lines <= -h) lines = lines < 0 ? -h : h;
  // `readPixel` returns values without bit 7, so `writePixel` stores the copy plainly and never
  // XORs it.
  auto moveRow = [&](int dst, int src) {
    for (int c = left; c <= right; ++c) cellRef(dst, c) = cell(src, c);
    if (mode_.graphics) {
      for (int y = 0; y < mode_.cellH; ++y)
        for (int x = left * mode_.cellW; x < (right + 1) * mode_.cellW; ++x)
          writePixel(x, dst * mode_.cellH + y, readPixel(x, src * mode_.cellH + y));
    }
  };
  auto clearRow = [&](int r) {
    for (int c = left; c <= right; ++c) cellRef(r, c) = Cell{' ', attr};
    if (mode_.graphics) {
      // Bits 4 to 6 only: with bit 7 let through, `writePixel` would XOR the old pixels instead of
      // clearing them.
      uint8_t bg = uint8_t((attr >> 4) & 0x07);
      for (int y = 0; y < mode_.cellH; ++y)
        for (int x = left * mode_.cellW; x < (right + 1) * mode_.cellW; ++x)
          writePixel(x, r * mode_.cellH + y, bg);
    }
  };
  if (lines > 0) {
    // Copies from the top down so that each source row is read before it is overwritten. With rows
    // 5..9 and `lines` 2, rows 5, 6, 7 take 7, 8, 9, then 8 and 9 are cleared. Scrolling down
    // needs the opposite order.
    for (int r = top; r + lines <= bottom; ++r) moveRow(r, r + lines);
    for (int r = std::max(top, bottom - lines + 1); r <= bottom; ++r) clearRow(r);
  } else {
    int n = -lines;
    for (int r = bottom; r - n >= top; --r) moveRow(r, r - n);
    for (int r = top; r <= std::min(bottom, top + n - 1); ++r) clearRow(r);
  }
  touch();
}

void Video::readCharAttr(uint8_t& ch, uint8_t& attr) const {
  if (mode_.graphics) {
    ch = ' ';
    attr = 0;
    return;
  }
  const Cell& c = cell(curRow_, curCol_);
  ch = c.ch;
  attr = c.attr;
}

// The layout grid has its own fixed size, independent of the mode's rows and columns. A later
// character at the same place replaces the earlier one.
void Video::noteLayoutChar(int row, int col, uint8_t ch, int x, int y, int w, int h) {
  if (!mode_.graphics || row < 0 || col < 0 || row >= kLayoutRows || col >= kLayoutCols) return;
  layout_[size_t(row) * kLayoutCols + col] = LayoutChar{ch, x, y, w, h};
  touch();
}

const Video::LayoutChar& Video::layoutChar(int row, int col) const {
  static const LayoutChar kNone;
  if (row < 0 || col < 0 || row >= kLayoutRows || col >= kLayoutCols || layout_.empty()) return kNone;
  return layout_[size_t(row) * kLayoutCols + col];
}

// Pixels written from here until `endLabel` are marked in the mask, which is allocated with the
// first label of a mode.
void Video::beginLabel(const Label& label) {
  if (!mode_.graphics) return;
  inLabel_ = true;
  if (labelMask_.empty()) labelMask_.assign(size_t(mode_.width) * mode_.height, 0);
  // The same text redrawn within 3 pixels on both axes is not listed twice: x of 100 and 103
  // match, 100 and 104 do not. `inLabel_` is already set, so the redrawn pixels are still marked.
  for (const Label& l : labels_)
    if (l.text == label.text && l.vertical == label.vertical && std::abs(l.x - label.x) <= 3.0f &&
        std::abs(l.y - label.y) <= 3.0f)
      return;
  labels_.push_back(label);
  touch();
}

void Video::endLabel() { inLabel_ = false; }

// Only the latest block is kept; clearing the screen drops it.
void Video::noteTextBlock(TextBlock block) {
  if (!mode_.graphics) return;
  block_ = std::move(block);
  hasBlock_ = true;
  touch();
}

bool Video::labelPixel(int x, int y) const {
  if (labelMask_.empty() || x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return false;
  return labelMask_[size_t(y) * mode_.width + x] != 0;
}

// Bit 7 of `colour` means XOR. A pixel of 5 written with 0x8F becomes 0x0A, and writing it again
// gives back 5. Text modes and points outside the picture are ignored.
void Video::writePixel(int x, int y, uint8_t colour) {
  if (!mode_.graphics || x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return;
  // Marks the pixel whatever its colour, background included; the mark stays until the screen is
  // cleared, even if something else is drawn there.
  if (inLabel_) labelMask_[size_t(y) * mode_.width + x] = 1;
  if (mode_.hercules) {
    size_t off = size_t(0x2000 * (y % 4) + 90 * (y / 4) + x / 8);
    uint8_t mask = uint8_t(0x80 >> (x % 8));
    if (off >= herc_.size()) return;
    if (colour == 0)
      herc_[off] &= uint8_t(~mask);
    else if (colour & 0x80)
      herc_[off] ^= mask;
    else
      herc_[off] |= mask;
  } else {
    uint8_t& p = pixels_[size_t(y) * mode_.width + x];
    if (colour & 0x80)
      p = uint8_t((p ^ colour) & 0x0F);
    else
      p = colour & 0x0F;
  }
  touch();
}

// Gives 0 or 1 in Hercules modes and 0..15 in the others; outside the picture and in text modes it
// gives 0.
uint8_t Video::readPixel(int x, int y) const {
  if (!mode_.graphics || x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return 0;
  if (mode_.hercules) {
    size_t off = size_t(0x2000 * (y % 4) + 90 * (y / 4) + x / 8);
    return off < herc_.size() && (herc_[off] & (0x80 >> (x % 8))) ? 1 : 0;
  }
  return pixels_[size_t(y) * mode_.width + x];
}

// Built on the first call, so it starts in mode 2 with a blank page, and every caller shares it.
Video& video() {
  static Video v;
  return v;
}

// Indexed by the character byte. Codes 1 to 31 map to their picture symbols, not to control
// characters.
static const char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

char32_t cp437ToUnicode(uint8_t ch) { return kCp437[ch]; }

// The lead byte carries the top bits and each following byte six more: 0x2588 becomes E2 96 88.
// The code point is not checked, so callers must pass a valid one.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace vpc
