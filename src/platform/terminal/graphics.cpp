#include "platform/terminal/graphics.h"

#include <chafa.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/palette.h"

namespace vpc::term {

namespace {

using Clock = GraphicsPresenter::Clock;

// The cell area every screen of the program is laid out in.
constexpr int kRows = 25, kCols = 80;
// Fast drawing (a plot being built) is shown at most this often.
constexpr auto kFrameTime = std::chrono::milliseconds(33);

bool isSet(const char* s) { return s && *s; }
bool is(const char* s, const char* v) { return s && std::strcmp(s, v) == 0; }
bool has(const char* s, const char* v) { return s && std::strstr(s, v); }

// Colour indices of the whole page, row by row.
void pageIndices(const Video& v, std::vector<uint8_t>& out) {
  const ModeInfo& m = v.mode();
  size_t n = size_t(m.width) * size_t(m.height);
  if (v.pixels().size() == n) {
    out.assign(v.pixels().begin(), v.pixels().end());
    return;
  }
  out.resize(n);  // Hercules: the pixels live in its interleaved memory
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) out[size_t(y) * m.width + x] = v.readPixel(x, y);
}

// Where each of `to` target positions starts over `from` source positions.
std::vector<int> boxStarts(int from, int to) {
  std::vector<int> s(size_t(to) + 1);
  for (int i = 0; i <= to; ++i) s[size_t(i)] = int((long long)i * from / to);
  return s;
}

// Colour of a box of source pixels. Where the box is mostly the page's
// background, the most frequent other colour wins, so that lines one pixel
// wide and small marks survive a reduction; where it is mostly ink, the
// ink does (a letter's stroke keeps its rows, none is cut into a gap).
uint8_t boxColour(const std::vector<uint8_t>& page, int width, int x0, int x1, int y0, int y1, int background) {
  if (x1 - x0 == 1 && y1 - y0 == 1) return page[size_t(y0) * width + x0];
  std::array<int, 16> count{};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++count[page[size_t(y) * width + x] & 0x0F];
  int main = 0;
  for (int i = 1; i < 16; ++i)
    if (count[i] > count[main]) main = i;
  if (main != background) return uint8_t(main);
  int other = -1;
  for (int i = 0; i < 16; ++i)
    if (i != main && count[i] > 0 && (other < 0 || count[i] > count[other])) other = i;
  return uint8_t(other >= 0 ? other : main);
}

// Most frequent colour of the page: its background.
int pageBackground(const std::vector<uint8_t>& page);

// A part of the page: pixel columns x0..x1 - 1, rows y0..y1 - 1.
struct PageArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// That part of the page brought to tw x th colour indices: an enlargement
// repeats pixels, a reduction takes whole boxes (boxColour).
void resample(const std::vector<uint8_t>& page, int w, const PageArea& a, int tw, int th,
              std::vector<uint8_t>& out) {
  const int background = pageBackground(page);
  std::vector<int> xs = boxStarts(a.x1 - a.x0, tw), ys = boxStarts(a.y1 - a.y0, th);
  out.resize(size_t(tw) * th);
  for (int ty = 0; ty < th; ++ty) {
    int y0 = a.y0 + ys[size_t(ty)], y1 = std::max(y0 + 1, a.y0 + ys[size_t(ty) + 1]);
    for (int tx = 0; tx < tw; ++tx) {
      int x0 = a.x0 + xs[size_t(tx)], x1 = std::max(x0 + 1, a.x0 + xs[size_t(tx) + 1]);
      out[size_t(ty) * tw + tx] = boxColour(page, w, x0, x1, y0, y1, background);
    }
  }
}

void resample(const std::vector<uint8_t>& page, int w, int h, int tw, int th, std::vector<uint8_t>& out) {
  resample(page, w, PageArea{0, 0, w, h}, tw, th, out);
}

void toRgb(const std::vector<uint8_t>& indices, bool hercules, std::vector<uint8_t>& rgb) {
  rgb.resize(indices.size() * 3);
  uint8_t* p = rgb.data();
  for (uint8_t i : indices) {
    Rgb c = pageColour(hercules, i);
    *p++ = c.r;
    *p++ = c.g;
    *p++ = c.b;
  }
}

void appendNumber(std::string& out, long n) { out += std::to_string(n); }

// Clear the area before a full picture: what a smaller or older picture left
// must not show around it.
constexpr char kClear[] = "\x1b[?25l\x1b[0m\x1b[2J";

// Drawing only when the page changed, at most once a frame time unless asked.
class PresenterBase : public GraphicsPresenter {
 public:
  void present(const Video& v, const TermGeometry& g, Clock::time_point now, bool urgent,
               std::string& out) final {
    const ModeInfo& m = v.mode();
    bool full = !valid_ || g.rows != geo_.rows || g.cols != geo_.cols || g.cellWidth != geo_.cellWidth ||
                g.cellHeight != geo_.cellHeight || m.width != width_ || m.height != height_ ||
                m.hercules != hercules_;
    if (!full && v.generation() == generation_) return;
    if (!full && !urgent && now - drawn_ < kFrameTime) return;
    pageIndices(v, page_);
    textGrid(v, cells_);
    bool same = !full && page_ == lastPage_ && cells_ == lastCells_;
    if (!same) {
      if (full) out += kClear;
      draw(v, page_, g, full, out);
      drawn_ = now;
    }
    valid_ = true;
    geo_ = g;
    width_ = m.width;
    height_ = m.height;
    hercules_ = m.hercules;
    generation_ = v.generation();
    page_.swap(lastPage_);
    cells_.swap(lastCells_);
  }

  void invalidate() override { valid_ = false; }

  void leave(std::string& out) override {
    remove(out);
    valid_ = false;
  }

 protected:
  // Append the picture of `page` (colour indices, the mode's size). `full`:
  // the screen was just cleared.
  virtual void draw(const Video& v, const std::vector<uint8_t>& page, const TermGeometry& g, bool full,
                    std::string& out) = 0;
  virtual void remove(std::string& /*out*/) {}

 private:
  static void textGrid(const Video& v, std::vector<uint16_t>& out) {
    out.resize(size_t(v.rows()) * v.cols());
    for (int r = 0; r < v.rows(); ++r)
      for (int c = 0; c < v.cols(); ++c) {
        const Cell& cell = v.cell(r, c);
        out[size_t(r) * v.cols() + c] = uint16_t(cell.ch | cell.attr << 8);
      }
  }

  bool valid_ = false;
  TermGeometry geo_;
  int width_ = 0, height_ = 0;
  bool hercules_ = false;
  uint64_t generation_ = 0;
  Clock::time_point drawn_{};
  std::vector<uint8_t> page_, lastPage_;
  std::vector<uint16_t> cells_, lastCells_;
};

// ---- Unicode symbols ------------------------------------------------------

// CGA colour number (blue, green, cyan, red...) to ANSI (red, green, yellow, blue...).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int fgCode(int c) { return c < 8 ? 30 + kAnsi[c] : 90 + kAnsi[c - 8]; }
int bgCode(int c) { return c < 8 ? 40 + kAnsi[c] : 100 + kAnsi[c - 8]; }

struct SymbolCell {
  char32_t cp = 0;  // 0: not known to be on the terminal
  uint8_t fg = 7, bg = 0;
  bool operator==(const SymbolCell&) const = default;
};

// Most frequent colour of the page: its background.
int pageBackground(const std::vector<uint8_t>& page) {
  std::array<int, 16> all{};
  for (uint8_t p : page) ++all[p & 0x0F];
  int bg = 0;
  for (int i = 1; i < 16; ++i)
    if (all[i] > all[bg]) bg = i;
  return bg;
}

// Braille dot bits by dot column and row within a cell.
constexpr uint8_t kDot[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// The nearest of the 16 colours to an RGB value chafa made (it averages
// the pixels of a cell's two parts; with one colour to a part the average
// is that colour).
uint8_t nearestIndex(uint32_t rgb) {
  int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = r - kPalette[i].r, dg = g - kPalette[i].g, db = b - kPalette[i].b;
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) best = i, bestD = d;
  }
  return uint8_t(best);
}

// The page as Unicode symbols by chafa: each cell gets the symbol and the
// two colours that match it best. chafa sees a cell as 8 x 8 pixels but
// draws a braille dot two of them high: the page is brought to the 2 x 4
// dots of a cell by boxColour first (so that no line is lost however thin)
// and each dot handed over as 4 x 2 pixels.
class SymbolCanvas {
 public:
  explicit SymbolCanvas(bool sextants) {
    ChafaSymbolMap* map = chafa_symbol_map_new();
    int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_BRAILLE | CHAFA_SYMBOL_TAG_BLOCK |
               CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD;
    if (sextants) tags |= CHAFA_SYMBOL_TAG_SEXTANT;
    chafa_symbol_map_add_by_tags(map, ChafaSymbolTags(tags));
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, kCols, kRows);
    chafa_canvas_config_set_cell_geometry(config, 8, 8);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_AVERAGE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_symbol_map(config, map);
    canvas_ = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(map);
  }
  ~SymbolCanvas() { chafa_canvas_unref(canvas_); }
  SymbolCanvas(const SymbolCanvas&) = delete;
  SymbolCanvas& operator=(const SymbolCanvas&) = delete;

  // The part `a` of the page over the first `cols` columns (the rest blank).
  void cells(const std::vector<uint8_t>& page, int w, const PageArea& a, int cols, int background,
             std::vector<SymbolCell>& out) {
    constexpr int dotsX = kCols * 2, dotsY = kRows * 4, pixelsX = kCols * 8;
    if (cols == kCols) {
      resample(page, w, a, dotsX, dotsY, dots_);
    } else {
      resample(page, w, a, cols * 2, dotsY, part_);
      dots_.assign(size_t(dotsX) * dotsY, uint8_t(background));
      for (int y = 0; y < dotsY; ++y)
        std::memcpy(&dots_[size_t(y) * dotsX], &part_[size_t(y) * cols * 2], size_t(cols) * 2);
    }
    expanded_.resize(size_t(pixelsX) * kRows * 8);
    for (int y = 0; y < kRows * 8; ++y)
      for (int x = 0; x < pixelsX; ++x) expanded_[size_t(y) * pixelsX + x] = dots_[size_t(y / 2) * dotsX + x / 4];
    toRgb(expanded_, false, rgb_);
    chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGB8, rgb_.data(), kCols * 8, kRows * 8, kCols * 8 * 3);
    out.resize(size_t(kRows) * kCols);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        gint fg = 0, bg = 0;
        chafa_canvas_get_colors_at(canvas_, c, r, &fg, &bg);
        SymbolCell& cell = out[size_t(r) * kCols + c];
        cell.cp = chafa_canvas_get_char_at(canvas_, c, r);
        cell.bg = nearestIndex(uint32_t(bg));
        cell.fg = fg < 0 ? cell.bg : nearestIndex(uint32_t(fg));
        if (cell.fg == cell.bg || cell.cp == 0) cell.cp = U' ';
        if (cell.cp == U'\u2588') cell = SymbolCell{U' ', cell.fg, cell.fg};  // solid: a coloured blank
        // Lines and marks on the page's background are said exactly by
        // braille dots, which keep them thin; a block element would say
        // the same dots as a bar half a cell thick. Where two lines cross
        // (the curve through a point) the dots take the colour most of
        // them have: a block in a blend of both would hide the crossing.
        std::array<int, 16> inks{};
        uint8_t bits = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            int d = dots_[size_t(r * 4 + dy) * dotsX + c * 2 + dx];
            if (d == background) continue;
            ++inks[size_t(d & 0x0F)];
            bits |= kDot[dx][dy];
          }
        int other = -1, colours = 0;
        for (int i = 0; i < 16; ++i) {
          if (inks[size_t(i)] == 0) continue;
          ++colours;
          if (other < 0 || inks[size_t(i)] > inks[size_t(other)]) other = i;
        }
        if (other >= 0 && bits != 0xFF) cell = SymbolCell{char32_t(0x2800 + bits), uint8_t(other), uint8_t(background)};
        if (other >= 0 && bits == 0xFF && colours == 1) {
          // Every dot inked: a fill is a coloured blank, but a line that
          // straddles the cell's two dot columns (or rows) stays dots, as
          // the same line elsewhere is, not a block.
          const int aw = a.x1 - a.x0, ah = a.y1 - a.y0;
          const int x0 = a.x0 + c * aw / cols, x1 = a.x0 + (c + 1) * aw / cols;
          const int y0 = a.y0 + r * ah / kRows, y1 = a.y0 + (r + 1) * ah / kRows;
          int ink = 0;
          for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ink += page[size_t(y) * w + x] != background;
          const bool fill = ink * 2 >= (x1 - x0) * (y1 - y0);
          cell = fill ? SymbolCell{U' ', uint8_t(other), uint8_t(other)}
                      : SymbolCell{U'\u28FF', uint8_t(other), uint8_t(background)};
        }
        if (other < 0) cell = SymbolCell{U' ', 7, uint8_t(background)};
      }
  }

 private:
  ChafaCanvas* canvas_;
  std::vector<uint8_t> dots_, part_, expanded_, rgb_;
};

// The page as two colours to a cell, top half over bottom half: coarser
// than braille but drawn from glyphs every console font has.
// The part `a` of the page over the first `cols` columns (the rest blank).
void halfBlockCells(const std::vector<uint8_t>& page, int w, const PageArea& a, int cols, int background,
                    std::vector<SymbolCell>& cells) {
  std::vector<uint8_t> halves;
  resample(page, w, a, cols, kRows * 2, halves);
  cells.assign(size_t(kRows) * kCols, SymbolCell{U' ', 7, uint8_t(background)});
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < cols; ++c) {
      uint8_t top = halves[size_t(r * 2) * cols + c], bottom = halves[size_t(r * 2 + 1) * cols + c];
      cells[size_t(r) * kCols + c] =
          top == bottom ? SymbolCell{U' ', 7, top} : SymbolCell{U'\u2580', top, bottom};
    }
}

// A glyph of the console's font still on the page as drawn (a line through
// it leaves it legible; drawn again by exclusive or or rubbed out, it is
// gone): its colour and background.
bool glyphThere(const std::vector<uint8_t>& page, const ModeInfo& m, const Video::LayoutChar& lc, int& fg, int& bg) {
  int fh = lc.h >= 16 ? 16 : lc.h >= 14 ? 14 : 8;
  const uint8_t* glyph = fontGlyph(fh, lc.ch);
  // A glyph may hang over the page's edge (the monochrome page's first row).
  if (!glyph || lc.x < 0 || lc.x + 8 > m.width || lc.y + fh <= 0 || lc.y >= m.height) return false;
  std::array<int, 16> on{}, off{};
  int ons = 0, offs = 0;
  for (int y = std::max(0, -lc.y); y < fh && lc.y + y < m.height; ++y)
    for (int x = 0; x < 8; ++x) {
      int p = page[size_t(lc.y + y) * m.width + lc.x + x] & 0x0F;
      if (glyph[y] & (0x80 >> x))
        ++on[p], ++ons;
      else
        ++off[p], ++offs;
    }
  fg = bg = 0;
  for (int i = 1; i < 16; ++i) {
    if (on[i] > on[fg]) fg = i;
    if (off[i] > off[bg]) bg = i;
  }
  return ons > 0 && fg != bg && on[fg] * 4 >= ons * 3 && off[bg] * 4 >= offs * 3;
}

// The text on the page to show as characters, by cell (cp 0 where none),
// and the page with the pixels of that text taken out, so that no picture
// of it shows around the characters. The console's characters keep their
// layout cells; a plot's stroke text goes to the cells nearest to it where
// the part `a` of the page is shown over the first `cols` columns, a label
// up the page down a column, and never over the console's. The labels of
// a text block set out on its own are left to it.
void pageText(const Video& v, const PageArea& a, int cols, std::vector<uint8_t>& page,
              std::vector<SymbolCell>& text) {
  const ModeInfo& m = v.mode();
  text.assign(size_t(kRows) * kCols, SymbolCell{});
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const Video::LayoutChar& lc = v.layoutChar(r, c);
      if (lc.ch == 0 || lc.ch == ' ' || lc.ch == 0xFF) continue;
      int fg, bg;
      if (!glyphThere(page, m, lc, fg, bg)) continue;
      char32_t cp = cp437ToUnicode(lc.ch);
      text[size_t(r) * kCols + c] = SymbolCell{cp < 0x20 ? U' ' : cp, uint8_t(fg), uint8_t(bg)};
      int fh = lc.h >= 16 ? 16 : lc.h >= 14 ? 14 : 8;
      const uint8_t* glyph = fontGlyph(fh, lc.ch);
      for (int y = std::max(0, -lc.y); y < fh && lc.y + y < m.height; ++y)
        for (int x = 0; x < 8; ++x) {
          uint8_t& p = page[size_t(lc.y + y) * m.width + lc.x + x];
          if ((glyph[y] & (0x80 >> x)) && p == fg) p = uint8_t(bg);
        }
    }
  if (v.labels().empty()) return;
  int bg = pageBackground(page);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (v.labelPixel(x, y)) page[size_t(y) * m.width + x] = uint8_t(bg);
  const float cellW = float(a.x1 - a.x0) / float(cols), cellH = float(a.y1 - a.y0) / kRows;
  const Video::TextBlock* block = cols < kCols ? v.textBlock() : nullptr;
  // Beside a text block the picture's outer cells are the plate's border
  // (its last row the block's top rule): labels stay inside them.
  const int edge = block ? 1 : 0;
  const int top = edge, left = edge, bottom = kRows - edge, right = cols - edge;
  // Top to bottom, so that lines closer than a row (a title block's) take
  // the free rows below one another in their order.
  std::vector<const Video::Label*> order;
  for (const Video::Label& l : v.labels())
    if (!block || l.x < float(block->left) || l.x > float(block->right) || l.y <= float(block->top) ||
        l.y > float(block->bottom))
      order.push_back(&l);
  std::stable_sort(order.begin(), order.end(), [](const Video::Label* a, const Video::Label* b) {
    if (a->vertical != b->vertical) return a->vertical;
    return !a->vertical && a->y < b->y;
  });
  for (const Video::Label* label : order) {
    const Video::Label& l = *label;
    int n = int(l.text.size());
    float col = (l.x - float(a.x0)) / cellW, row = (l.y - float(a.y0)) / cellH;
    int r0 = int(std::floor(row)), c0 = int(std::floor(col));
    // Whole cells centred on the middle of the text; where text stands
    // there already (lines closer than a cell, as in a title block), the
    // nearest row (column) beside that is free.
    int first = int(std::lround((l.vertical ? row : col) - float(n) / 2.0f));
    // Kept whole on the screen: a title block reaches to the page's edges.
    first = std::max(top, std::min(first, (l.vertical ? bottom : right) - n));
    auto at = [&](int i, int shift, int& r, int& c) {
      r = l.vertical ? first + i : r0 + shift;
      c = l.vertical ? c0 + shift : first + i;
      return r >= top && c >= left && r < bottom && c < right;
    };
    // A label takes its cells whole, its blanks too (no rule of the
    // picture shows through them), with a cell either side free or blank
    // so that two labels on a row do not run together.
    auto fits = [&](int shift) {
      for (int i = -1; i <= n; ++i) {
        int r, c;
        if (!at(i, shift, r, c)) {
          if (i >= 0 && i < n) return false;
          continue;
        }
        const char32_t there = text[size_t(r) * kCols + c].cp;
        if (there != 0 && ((i >= 0 && i < n) || there != U' ')) return false;
      }
      return true;
    };
    // Where no row near it has room, it is not set at all: pieces of it
    // among other lines would read as one garbled line.
    int shift = 0;
    bool whole = false;
    for (int k : {0, 1, -1, 2, -2, 3, -3})
      if (fits(k)) {
        shift = k;
        whole = true;
        break;
      }
    if (!whole) continue;
    for (int i = 0; i < n; ++i) {
      uint8_t ch = uint8_t(l.text[size_t(i)]);
      int r, c;
      if (!at(i, shift, r, c)) continue;
      SymbolCell& cell = text[size_t(r) * kCols + c];
      if (cell.cp == 0) cell = SymbolCell{ch == ' ' ? U' ' : cp437ToUnicode(ch), l.colour, uint8_t(bg)};
    }
  }
}

// ---- A text block on the cell grid

// Fewest columns left to the picture beside a text block.
constexpr int kMinPictureCols = 30;

// The columns a text block takes at the right of the screen: its longest
// line between a rule and a blank either side.
int blockWidth(const Video::TextBlock& b) {
  size_t longest = 0;
  for (const auto& box : b.boxes)
    for (const auto& strip : box)
      for (const std::string& line : strip) longest = std::max(longest, line.size());
  return std::clamp(int(longest) + 4, 12, kCols - kMinPictureCols);
}

// A text block set out in the last `width` columns: its boxes one under
// another in their order (left to right on the page, top to bottom here),
// every line on a row of its own between rules of box-drawing characters,
// the rows it needs counted up from the bottom of the screen. Where the
// screen has too few rows the rules between a box's strips go first (the
// box with the most strips first), then the frame's top and bottom; a line
// too long for the width is cut to end in '~', as on the plate.
void blockCells(const Video::TextBlock& b, int width, int background, std::vector<SymbolCell>& cells) {
  struct Row {
    const std::string* text;  // nullptr: a rule
    char32_t left, right;
  };
  std::vector<bool> stripRules(b.boxes.size(), true);
  bool frame = true;
  auto plan = [&] {
    std::vector<Row> rows;
    if (frame) rows.push_back({nullptr, U'\u250C', U'\u2510'});
    for (size_t i = 0; i < b.boxes.size(); ++i) {
      if (i > 0) rows.push_back({nullptr, U'\u255E', U'\u2561'});  // double between boxes
      for (size_t j = 0; j < b.boxes[i].size(); ++j) {
        if (j > 0 && stripRules[i]) rows.push_back({nullptr, U'\u251C', U'\u2524'});
        for (const std::string& line : b.boxes[i][j]) rows.push_back({&line, U'\u2502', U'\u2502'});
      }
    }
    if (frame) rows.push_back({nullptr, U'\u2514', U'\u2518'});
    return rows;
  };
  std::vector<Row> rows = plan();
  while (int(rows.size()) > kRows) {
    int most = -1;
    size_t strips = 1;
    for (size_t i = 0; i < b.boxes.size(); ++i)
      if (stripRules[i] && b.boxes[i].size() > strips) most = int(i), strips = b.boxes[i].size();
    if (most >= 0)
      stripRules[size_t(most)] = false;
    else if (frame)
      frame = false;
    else
      break;
    rows = plan();
  }
  if (int(rows.size()) > kRows) rows.resize(size_t(kRows));
  const int c0 = kCols - width, r0 = kRows - int(rows.size());
  const int room = width - 4;
  for (size_t k = 0; k < rows.size(); ++k) {
    SymbolCell* row = &cells[size_t(r0 + int(k)) * kCols + size_t(c0)];
    const Row& plan = rows[k];
    for (int c = 0; c < width; ++c) row[c] = SymbolCell{U' ', b.colour, uint8_t(background)};
    row[0].cp = plan.left;
    row[width - 1].cp = plan.right;
    if (!plan.text) {
      const char32_t line = plan.left == U'\u255E' ? U'\u2550' : U'\u2500';
      for (int c = 1; c < width - 1; ++c) row[c].cp = line;
      continue;
    }
    std::string text = *plan.text;
    if (int(text.size()) > room) text = text.substr(0, size_t(room - 1)) + "~";
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t ch = uint8_t(text[i]);
      row[2 + int(i)].cp = ch == ' ' ? U' ' : cp437ToUnicode(ch);
    }
  }
}

class SymbolPresenter : public PresenterBase {
 public:
  SymbolPresenter(bool braille, bool sextants) {
    if (braille) canvas_ = std::make_unique<SymbolCanvas>(sextants);
  }

 protected:
  void draw(const Video& v, const std::vector<uint8_t>& page, const TermGeometry&, bool full,
            std::string& out) override {
    if (full) {
      shown_.assign(size_t(kRows) * kCols, SymbolCell{});
      row_ = col_ = fg_ = bg_ = -1;
    }
    picture_ = page;
    const ModeInfo& m = v.mode();
    // A text block (a plate's title block) is set out in cells of its own
    // at the right, the rest of the plot shown beside it.
    PageArea area{0, 0, m.width, m.height};
    int cols = kCols;
    const Video::TextBlock* block = v.textBlock();
    if (block && !block->boxes.empty() && block->top > 0 && block->left >= 0 && block->right > block->left &&
        block->right < m.width && block->top < m.height) {
      cols = kCols - blockWidth(*block);
      area = PageArea{block->left, 0, block->right + 1, block->top + 1};
    } else {
      block = nullptr;
    }
    pageText(v, area, cols, picture_, text_);
    const int background = pageBackground(picture_);
    if (canvas_)
      canvas_->cells(picture_, m.width, area, cols, background, cells_);
    else
      halfBlockCells(picture_, m.width, area, cols, background, cells_);
    if (block) blockCells(*block, kCols - cols, background, cells_);
    for (size_t i = 0; i < cells_.size(); ++i)
      if (text_[i].cp != 0) cells_[i] = text_[i];
    if (v.mode().monochrome) {
      // Monochrome: lit pixels are white, as in every picture of the page.
      for (SymbolCell& cell : cells_) {
        if (cell.fg == 1) cell.fg = 15;
        if (cell.bg == 1) cell.bg = 15;
      }
    }
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        size_t i = size_t(r) * kCols + c;
        const SymbolCell& cell = cells_[i];
        if (cell == shown_[i]) continue;
        if (row_ != r || col_ != c) {
          out += "\x1b[";
          appendNumber(out, r + 1);
          out += ';';
          appendNumber(out, c + 1);
          out += 'H';
        }
        if (cell.fg != fg_ || cell.bg != bg_) {
          out += "\x1b[";
          appendNumber(out, fgCode(cell.fg));
          out += ';';
          appendNumber(out, bgCode(cell.bg));
          out += 'm';
          fg_ = cell.fg;
          bg_ = cell.bg;
        }
        appendUtf8(out, cell.cp);
        row_ = r;
        // Terminals differ at the right margin: trust nothing there.
        col_ = c + 1 < kCols ? c + 1 : -1;
        shown_[i] = cell;
      }
  }

 private:
  std::unique_ptr<SymbolCanvas> canvas_;
  std::vector<uint8_t> picture_;
  std::vector<SymbolCell> cells_, text_, shown_;
  int row_ = -1, col_ = -1, fg_ = -1, bg_ = -1;  // terminal cursor and colours, -1 unknown
};

// ---- Images ---------------------------------------------------------------

// Pixel size of the image over the 80 x `rows` cell area: the terminal's
// own cell size where it tells, else the page's size.
void imageSize(const Video& v, const TermGeometry& g, int rows, int& w, int& h) {
  if (g.cellWidth > 0 && g.cellHeight > 0) {
    w = kCols * g.cellWidth;
    h = rows * g.cellHeight;
  } else {
    w = v.mode().width;
    h = v.mode().height;
  }
}

void appendBase64(std::string& out, const uint8_t* p, size_t n) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < n) {
    uint32_t v = uint32_t(p[i]) << 16 | (i + 1 < n ? uint32_t(p[i + 1]) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < n ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// Cells of an image, for an update that sends only what changed.
struct CellRect {
  int r0 = 0, c0 = 0, r1 = -1, c1 = -1;  // inclusive; empty when r1 < r0
  bool empty() const { return r1 < r0; }
  int cells() const { return empty() ? 0 : (r1 - r0 + 1) * (c1 - c0 + 1); }
};

// The cells of a w x h image over `rows` x 80 cells in which a and b differ.
CellRect changedCells(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h, int rows) {
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* pa = &a[size_t(y) * w];
    const uint8_t* pb = &b[size_t(y) * w];
    if (std::memcmp(pa, pb, size_t(w)) == 0) continue;
    y0 = std::min(y0, y);
    y1 = y;
    for (int x = 0; x < w; ++x)
      if (pa[x] != pb[x]) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      }
  }
  CellRect r;
  if (y1 < 0) return r;
  r.c0 = int((long long)x0 * kCols / w);
  r.c1 = int((long long)x1 * kCols / w);
  r.r0 = int((long long)y0 * rows / h);
  r.r1 = int((long long)y1 * rows / h);
  return r;
}

// The pixel rows or columns of cells first..last of n over `size` pixels.
void cellSpan(int first, int last, int n, int size, int& from, int& to) {
  from = int((long long)first * size / n);
  to = int((long long)(last + 1) * size / n);
}

void crop(const std::vector<uint8_t>& image, int w, int x0, int y0, int cw, int ch, std::vector<uint8_t>& out) {
  out.resize(size_t(cw) * ch);
  for (int y = 0; y < ch; ++y)
    std::memcpy(&out[size_t(y) * cw], &image[size_t(y0 + y) * w + x0], size_t(cw));
}

// More than this share of the cells changed: a whole picture is as cheap.
constexpr int kWholePicture = kRows * kCols / 3;

// The cells of a w x h image over `rows` x 80 cells in which a and b
// differ, as separate rectangles: changes a cell or more apart (where the
// crosshair was and where it is now) are not joined into one box over
// everything between them.
std::vector<CellRect> changedAreas(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h,
                                   int rows) {
  std::vector<uint8_t> changed(size_t(rows) * kCols, 0);
  bool any = false;
  for (int y = 0; y < h; ++y) {
    const uint8_t* pa = &a[size_t(y) * w];
    const uint8_t* pb = &b[size_t(y) * w];
    if (std::memcmp(pa, pb, size_t(w)) == 0) continue;
    const int r = int((long long)y * rows / h);
    for (int x = 0; x < w; ++x)
      if (pa[x] != pb[x]) {
        changed[size_t(r) * kCols + size_t((long long)x * kCols / w)] = 1;
        any = true;
      }
  }
  std::vector<CellRect> areas;
  if (!any) return areas;
  // Connected cells (touching by side or corner) make one area.
  std::vector<int> todo;
  for (int start = 0; start < rows * kCols; ++start) {
    if (changed[size_t(start)] != 1) continue;
    CellRect r{start / kCols, start % kCols, start / kCols, start % kCols};
    changed[size_t(start)] = 2;
    todo.assign(1, start);
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      const int row = at / kCols, col = at % kCols;
      r.r0 = std::min(r.r0, row), r.r1 = std::max(r.r1, row);
      r.c0 = std::min(r.c0, col), r.c1 = std::max(r.c1, col);
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const int nr = row + dr, nc = col + dc;
          if (nr < 0 || nc < 0 || nr >= rows || nc >= kCols) continue;
          uint8_t& n = changed[size_t(nr) * kCols + nc];
          if (n == 1) {
            n = 2;
            todo.push_back(nr * kCols + nc);
          }
        }
    }
    areas.push_back(r);
  }
  return areas;
}

bool overlap(const CellRect& a, const CellRect& b) {
  return !(a.r1 < b.r0 || b.r1 < a.r0 || a.c1 < b.c0 || b.c1 < a.c0);
}

// The kitty graphics protocol, written here rather than through chafa: a
// zlib-compressed page is a few kilobytes where raw RGBA would be a megabyte
// for every picture. One image holds the page; what changes a little later
// (a blinking crosshair) goes in small images placed over the cells that
// changed since what the terminal shows, one to each separate area, and
// each goes again when a later change meets it (showing the page beneath
// once more): a blink costs the cells of the cross wherever it has moved.
// q=2 keeps the terminal's answers out of the key input, C=1 keeps the
// cursor still.
class KittyPresenter : public PresenterBase {
 public:
  static constexpr unsigned kImageId = 0x564E4B31;  // any fixed numbers
  static constexpr unsigned kPatchId = 0x564E4B32;  // the first small image; the next ones follow
  // More small images than this: a whole picture again.
  static constexpr int kMaxPatches = 16;

 protected:
  void draw(const Video& v, const std::vector<uint8_t>& page, const TermGeometry& g, bool full,
            std::string& out) override {
    int w, h;
    imageSize(v, g, kRows, w, h);
    if (w != v.mode().width || h != v.mode().height)
      resample(page, v.mode().width, v.mode().height, w, h, scaled_);
    else
      scaled_ = page;
    hercules_ = v.mode().monochrome;
    if (!full && shown_ && main_.size() == scaled_.size() && w == mainW_ && patchUpdate(w, h, out)) return;
    removePatches(out);
    out += "\x1b[H";
    transmit(scaled_, w, h, kCols, kRows, kImageId, 1, out);
    main_ = scaled_;
    onScreen_ = scaled_;
    mainW_ = w;
    shown_ = true;
  }

  void remove(std::string& out) override {
    if (!shown_) return;
    removePatches(out);
    out += "\x1b_Ga=d,d=I,i=" + std::to_string(kImageId) + ",q=2\x1b\\";
    shown_ = false;
    main_.clear();
  }

 private:
  struct Patch {
    unsigned id;
    CellRect cells;
    std::vector<uint8_t> pixels;  // what it shows, the cells' pixels row by row
  };

  // The change as small images; false when a whole picture does better.
  // An area that changed since what the terminal shows takes away the
  // small images it meets when that alone shows the new page there (the
  // crosshair's blink off); otherwise a small image of the area goes on
  // top, and those it covers wholly go.
  bool patchUpdate(int w, int h, std::string& out) {
    const std::vector<CellRect> areas = changedAreas(onScreen_, scaled_, w, h, kRows);
    if (areas.empty()) return true;
    int cells = 0;
    for (const CellRect& a : areas) cells += a.cells();
    if (cells > kWholePicture) return false;
    std::vector<Patch> patches = patches_;
    std::string update;
    for (const CellRect& area : areas) {
      std::vector<Patch> rest;
      std::vector<CellRect> freed{area};
      for (const Patch& p : patches) {
        if (overlap(area, p.cells))
          freed.push_back(p.cells);
        else
          rest.push_back(p);
      }
      if (freed.size() > 1) {
        composite(rest, w, h, trial_);
        bool restored = true;
        for (const CellRect& r : freed) restored = restored && sameCells(trial_, scaled_, r, w, h);
        if (restored) {
          for (const Patch& p : patches)
            if (overlap(area, p.cells)) update += deletion(p.id);
          patches = std::move(rest);
          continue;
        }
      }
      std::vector<Patch> kept;
      for (const Patch& p : patches) {
        if (inside(p.cells, area))
          update += deletion(p.id);
        else
          kept.push_back(p);
      }
      int x0, x1, y0, y1;
      cellSpan(area.c0, area.c1, kCols, w, x0, x1);
      cellSpan(area.r0, area.r1, kRows, h, y0, y1);
      Patch added{freePatchId(kept), area, {}};
      crop(scaled_, w, x0, y0, x1 - x0, y1 - y0, added.pixels);
      update += "\x1b[" + std::to_string(area.r0 + 1) + ";" + std::to_string(area.c0 + 1) + "H";
      transmit(added.pixels, x1 - x0, y1 - y0, area.c1 - area.c0 + 1, area.r1 - area.r0 + 1, added.id,
               2 + int(kept.size()), update);
      kept.push_back(std::move(added));
      patches = std::move(kept);
    }
    if (int(patches.size()) > kMaxPatches) return false;
    out += update;
    patches_ = std::move(patches);
    composite(patches_, w, h, onScreen_);
    return true;
  }

  static std::string deletion(unsigned id) {
    return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
  }

  static bool inside(const CellRect& a, const CellRect& b) {
    return a.r0 >= b.r0 && a.r1 <= b.r1 && a.c0 >= b.c0 && a.c1 <= b.c1;
  }

  // What the terminal shows with these small images over the page.
  void composite(const std::vector<Patch>& patches, int w, int h, std::vector<uint8_t>& out) const {
    out = main_;
    for (const Patch& p : patches) {
      int x0, x1, y0, y1;
      cellSpan(p.cells.c0, p.cells.c1, kCols, w, x0, x1);
      cellSpan(p.cells.r0, p.cells.r1, kRows, h, y0, y1);
      for (int y = y0; y < y1; ++y)
        std::memcpy(&out[size_t(y) * w + x0], &p.pixels[size_t(y - y0) * (x1 - x0)], size_t(x1 - x0));
    }
  }

  static bool sameCells(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const CellRect& r, int w,
                        int h) {
    int x0, x1, y0, y1;
    cellSpan(r.c0, r.c1, kCols, w, x0, x1);
    cellSpan(r.r0, r.r1, kRows, h, y0, y1);
    for (int y = y0; y < y1; ++y)
      if (std::memcmp(&a[size_t(y) * w + x0], &b[size_t(y) * w + x0], size_t(x1 - x0)) != 0) return false;
    return true;
  }

  static unsigned freePatchId(const std::vector<Patch>& used) {
    for (unsigned id = kPatchId;; ++id) {
      bool taken = false;
      for (const Patch& p : used) taken = taken || p.id == id;
      if (!taken) return id;
    }
  }

  void removePatches(std::string& out) {
    for (const Patch& p : patches_) out += deletion(p.id);
    patches_.clear();
  }

  void transmit(const std::vector<uint8_t>& indices, int w, int h, int cols, int rows, unsigned id, int z,
                std::string& out) {
    toRgb(indices, hercules_, rgb_);
    uLongf packedSize = compressBound(uLong(rgb_.size()));
    packed_.resize(packedSize);
    if (compress2(packed_.data(), &packedSize, rgb_.data(), uLong(rgb_.size()), 6) != Z_OK)
      throw std::runtime_error("compressing the graphics page");
    encoded_.clear();
    appendBase64(encoded_, packed_.data(), packedSize);
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < encoded_.size(); at += kChunk) {
      bool more = at + kChunk < encoded_.size();
      out += "\x1b_G";
      if (at == 0) {
        out += "a=T,f=24,o=z,s=" + std::to_string(w) + ",v=" + std::to_string(h) + ",c=" + std::to_string(cols) +
               ",r=" + std::to_string(rows) + ",i=" + std::to_string(id) + ",p=1,z=" + std::to_string(z) + ",C=1,";
      }
      out += more ? "m=1,q=2;" : "m=0,q=2;";
      out.append(encoded_, at, std::min(kChunk, encoded_.size() - at));
      out += "\x1b\\";
    }
  }

  std::vector<uint8_t> scaled_, main_, onScreen_, trial_, part_, rgb_, packed_;
  std::string encoded_;
  int mainW_ = 0;
  bool hercules_ = false;
  bool shown_ = false;
  std::vector<Patch> patches_;  // in the order placed
};

// Sixels of colour indices with the 16 colours as the palette, each
// register set to its colour (in the percent steps sixel colours have):
// no colour is quantised or dithered into another. P2 = 1: every pixel is
// painted in its own colour, none by a background fill.
void appendSixels(const std::vector<uint8_t>& image, int w, int h, bool hercules, std::string& out) {
  out += "\x1bP0;1;0q\"1;1;" + std::to_string(w) + ";" + std::to_string(h);
  std::array<bool, 16> used{};
  for (uint8_t i : image) used[i & 0x0F] = true;
  for (int i = 0; i < 16; ++i) {
    if (!used[size_t(i)]) continue;
    Rgb c = pageColour(hercules, uint8_t(i));
    auto pct = [](uint8_t v) { return std::to_string((int(v) * 100 + 127) / 255); };
    out += "#" + std::to_string(i) + ";2;" + pct(c.r) + ";" + pct(c.g) + ";" + pct(c.b);
  }
  std::vector<uint8_t> bits(size_t(16) * w);
  for (int y = 0; y < h; y += 6) {
    std::fill(bits.begin(), bits.end(), 0);
    std::array<bool, 16> inBand{};
    for (int dy = 0; dy < 6 && y + dy < h; ++dy) {
      const uint8_t* row = &image[size_t(y + dy) * w];
      for (int x = 0; x < w; ++x) {
        int c = row[x] & 0x0F;
        bits[size_t(c) * w + x] |= uint8_t(1 << dy);
        inBand[size_t(c)] = true;
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!inBand[size_t(c)]) continue;
      if (!first) out += '$';
      first = false;
      out += '#';
      out += std::to_string(c);
      const uint8_t* b = &bits[size_t(c) * w];
      // The last run of nothing need not be sent.
      int end = w;
      while (end > 0 && b[end - 1] == 0) --end;
      for (int x = 0; x < end;) {
        int n = 1;
        while (x + n < end && b[x + n] == b[x]) ++n;
        char ch = char(63 + b[x]);
        if (n > 3)
          out += "!" + std::to_string(n) + ch;
        else
          out.append(size_t(n), ch);
        x += n;
      }
    }
    if (y + 6 < h) out += '-';
  }
  out += "\x1b\\";
}

// Sixels, scaled here to whole pixels (smooth scaling would blur one-pixel
// lines into other colours). A change to a few cells (a blinking
// crosshair) is sent as a picture of those cells alone, where the
// terminal's cell size is known.
class SixelPresenter : public PresenterBase {
 protected:
  void draw(const Video& v, const std::vector<uint8_t>& page, const TermGeometry& g, bool full,
            std::string& out) override {
    // A picture reaching the last line makes some terminals scroll when the
    // cursor moves below it: on a terminal of just 25 lines it takes 24.
    int rows = g.rows > kRows ? kRows : kRows - 1;
    TermGeometry cell = g;
    bool known = cell.cellWidth > 0 && cell.cellHeight > 0;
    if (!known) {
      // Unknown cell size: a small guess leaves a small picture, a large one
      // would scroll the screen.
      cell.cellWidth = 6;
      cell.cellHeight = 12;
    }
    int w, h;
    imageSize(v, cell, rows, w, h);
    h -= h % 6;  // whole sixel bands, none hanging below the area
    resample(page, v.mode().width, v.mode().height, w, h, scaled_);
    bool hercules = v.mode().monochrome;
    if (!full && known && shown_.size() == scaled_.size() && w == shownW_) {
      CellRect r = changedCells(shown_, scaled_, w, h, rows);
      if (r.empty()) return;
      if (r.cells() <= kWholePicture) {
        int x0 = r.c0 * cell.cellWidth, x1 = std::min(w, (r.c1 + 1) * cell.cellWidth);
        int y0 = r.r0 * cell.cellHeight, y1 = std::min(h, (r.r1 + 1) * cell.cellHeight);
        crop(scaled_, w, x0, y0, x1 - x0, y1 - y0, part_);
        out += "\x1b[" + std::to_string(r.r0 + 1) + ";" + std::to_string(r.c0 + 1) + "H";
        appendSixels(part_, x1 - x0, y1 - y0, hercules, out);
        shown_.swap(scaled_);
        return;
      }
    }
    out += "\x1b[H";
    appendSixels(scaled_, w, h, hercules, out);
    if (rows < kRows) {
      // The line left out is black like the page, not the terminal's own colour.
      out += "\x1b[25;1H\x1b[0;40m";
      out.append(size_t(kCols), ' ');
    }
    shown_.swap(scaled_);
    shownW_ = w;
  }

  void remove(std::string&) override { shown_.clear(); }

 private:
  std::vector<uint8_t> scaled_, shown_, part_;
  int shownW_ = 0;
};

}  // namespace

Protocol chooseProtocol(GraphicsOutput how, const EnvLookup& env, const AttributeQuery& askAttributes) {
  const char* term = env("TERM");
  const Protocol symbols = is(term, "linux") ? Protocol::HalfBlocks : Protocol::Symbols;
  switch (how) {
    case GraphicsOutput::Kitty: return Protocol::Kitty;
    case GraphicsOutput::Sixel: return Protocol::Sixel;
    case GraphicsOutput::Symbols: return symbols;
    case GraphicsOutput::Auto: break;
  }
  const char* program = env("TERM_PROGRAM");
  // Under tmux or screen the window id of a kitty outside is inherited, but
  // the multiplexer would not pass the image on.
  bool multiplexed = isSet(env("TMUX")) || isSet(env("STY"));
  if ((isSet(env("KITTY_WINDOW_ID")) && !multiplexed) || is(term, "xterm-kitty") || is(program, "WezTerm") ||
      is(program, "ghostty"))
    return Protocol::Kitty;
  if (has(term, "sixel") || has(term, "mlterm") || has(term, "foot")) return Protocol::Sixel;
  if (askAttributes) {
    if (std::optional<std::vector<int>> a = askAttributes())
      if (std::find(a->begin(), a->end(), 4) != a->end()) return Protocol::Sixel;
  }
  return symbols;
}

bool takeDeviceAttributes(std::string& bytes, std::vector<int>& attributes) {
  for (size_t start = bytes.find("\x1b[?"); start != std::string::npos; start = bytes.find("\x1b[?", start + 1)) {
    std::vector<int> params;
    int n = 0;
    size_t i = start + 3;
    for (; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c >= '0' && c <= '9') {
        n = std::min(n * 10 + (c - '0'), 99999);
      } else if (c == ';') {
        params.push_back(n);
        n = 0;
      } else {
        break;
      }
    }
    if (i == bytes.size()) return false;  // the rest is still on its way
    if (bytes[i] != 'c') continue;
    params.push_back(n);
    attributes = std::move(params);
    bytes.erase(start, i + 1 - start);
    return true;
  }
  return false;
}

bool drawsSextants(const EnvLookup& env) {
  const char* term = env("TERM");
  const char* program = env("TERM_PROGRAM");
  return isSet(env("KITTY_WINDOW_ID")) || is(term, "xterm-kitty") || has(term, "foot") || is(program, "WezTerm") ||
         is(program, "ghostty");
}

std::unique_ptr<GraphicsPresenter> makeGraphicsPresenter(Protocol protocol, bool sextants) {
  switch (protocol) {
    case Protocol::Kitty: return std::make_unique<KittyPresenter>();
    case Protocol::Sixel: return std::make_unique<SixelPresenter>();
    case Protocol::HalfBlocks: return std::make_unique<SymbolPresenter>(false, false);
    case Protocol::Symbols: break;
  }
  return std::make_unique<SymbolPresenter>(true, sextants);
}

}  // namespace vpc::term
