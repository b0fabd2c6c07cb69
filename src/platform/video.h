// The video adapter as the BIOS kept it: a text page of CP437 cells with
// attributes and a cursor, or a graphics page of colour indices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vpc {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

// Geometry of a mode: pixel size (0 for text), text grid and font cell.
struct ModeInfo {
  int code = 2;          // low byte of the mode code (255 Tecmar, 250 Hercules)
  bool graphics = false;
  int width = 0, height = 0;  // pixels, graphics modes only
  int rows = 25, cols = 80;   // text grid (BIOS character cells)
  int cellW = 8, cellH = 16;  // font cell used for text in graphics pages
  bool hercules = false;
  // One bit a pixel (CGA 640 x 200, mono EGA, the 400-line cards, Hercules):
  // a set pixel is the foreground, white.
  bool monochrome = false;
};

// Look up the geometry the BIOS used for a mode code (low byte). Unknown
// codes come back as a 640 x 480 graphics mode unless registered as custom.
ModeInfo modeInfo(int code);

class Video {
 public:
  Video();

  // BIOS 10h/00h. Only the low byte counts; mode 2 (and 0..3, 7) are text.
  void setMode(int code);
  // A mode the user describes (custom BIOS mode with its largest column and row).
  void setCustomMode(int code, int maxX, int maxY);
  // The Hercules page: 720 x 348, real interleaved memory at B000h.
  void setHercules(bool graphics);
  const ModeInfo& mode() const { return mode_; }
  bool graphics() const { return mode_.graphics; }

  void setCursor(int row, int col);
  void getCursor(int& row, int& col) const;
  int cursorRow() const { return curRow_; }
  int cursorCol() const { return curCol_; }

  // 10h/09h: character and attribute at the cursor, count times, cursor stays.
  void writeCharAttr(uint8_t ch, uint8_t attr, int count = 1);
  // 10h/0Ah: character only, keeping the attribute.
  void writeChar(uint8_t ch, int count = 1);
  // 10h/0Eh teletype: BEL sounds, BS, LF, CR move; scrolls at the bottom row.
  // colour is the foreground in graphics modes; in text modes the cell keeps
  // its attribute.
  void teletype(uint8_t ch, uint8_t colour = 0x07);
  // 10h/06h (lines > 0 up), 10h/07h (lines < 0 down); 0 clears the rectangle.
  void scroll(int lines, uint8_t attr, int top, int left, int bottom, int right);
  // 10h/08h: text modes only; graphics pages answer blank / 0.
  void readCharAttr(uint8_t& ch, uint8_t& attr) const;

  // 10h/0Ch and 0Dh, row counted from the top. Bit 7 of colour = exclusive or.
  void writePixel(int x, int y, uint8_t colour);
  uint8_t readPixel(int x, int y) const;
  // Draw one character of the bitmap font into the graphics page at a pixel
  // position (top-left), foreground colour, background left alone when
  // bg < 0. Used by teletype in graphics modes and by the console's own font.
  void drawGlyph(int x, int y, uint8_t ch, uint8_t fg, int bg, int cellW, int cellH);

  // Cells of the text page (valid in text modes; graphics modes keep a
  // shadow grid of what teletype wrote, for snapshots).
  const Cell& cell(int row, int col) const;
  Cell& cellRef(int row, int col);
  int rows() const { return mode_.rows; }
  int cols() const { return mode_.cols; }

  // Graphics page, one colour index per pixel, width x height.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Hercules memory (32 KB at B000h), pixels derive from it.
  std::vector<uint8_t>& herculesMemory() { return herc_; }

  // ---- Text on a graphics page, for front-ends that show the page in
  // character cells, where no picture of a glyph can be read.

  // The program's own characters, by the cell of its 80 x 25 layout they
  // belong to (mapping layout rows to the page's text rows is the
  // console's business): the console notes each character it puts on a
  // graphics page with the pixel box its glyph was drawn in. Cleared with
  // the page.
  struct LayoutChar {
    uint8_t ch = 0;  // 0: none
    int x = 0, y = 0, w = 0, h = 0;
  };
  static constexpr int kLayoutRows = 25, kLayoutCols = 80;
  void noteLayoutChar(int row, int col, uint8_t ch, int x, int y, int w, int h);
  const LayoutChar& layoutChar(int row, int col) const;

  // Text a plot writes with its stroke font: the characters, the pixel
  // (row from the top) at the middle of the text, whether it runs up the
  // page, its colour. The pixels drawn between beginLabel and endLabel are
  // its strokes. The same text put again within a few pixels (strokes
  // thickened by several passes) stays one label.
  struct Label {
    std::string text;  // CP437
    float x = 0, y = 0;
    bool vertical = false;
    uint8_t colour = 15;
  };
  void beginLabel(const Label& label);
  void endLabel();
  const std::vector<Label>& labels() const { return labels_; }
  // Drawn by a label's strokes (false outside the page).
  bool labelPixel(int x, int y) const;

  // A block of ruled boxes of text lines (a plate's title block), which a
  // front-end showing the page in character cells sets out on its own
  // grid: the pixel columns left..right and rows top..bottom (from the top,
  // inclusive) it covers, top being its innermost top rule (above lies the
  // rest of the plot), its boxes in reading order, each as strips of lines
  // with a rule between strips, and its colour. The labels whose middle
  // lies in it are its lines as drawn. One to a page, cleared with it.
  struct TextBlock {
    int left = 0, top = 0, right = -1, bottom = -1;
    std::vector<std::vector<std::vector<std::string>>> boxes;  // CP437
    uint8_t colour = 15;
  };
  void noteTextBlock(TextBlock block);
  // The page's block, nullptr when none.
  const TextBlock* textBlock() const { return hasBlock_ ? &block_ : nullptr; }

  // Bumped on every change, so a front-end knows when to present.
  uint64_t generation() const { return gen_; }

 private:
  void clearAll();
  void touch() { ++gen_; }
  ModeInfo mode_;
  std::vector<Cell> cells_;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> herc_;
  int curRow_ = 0, curCol_ = 0;
  uint64_t gen_ = 1;
  std::vector<LayoutChar> layout_;
  std::vector<Label> labels_;
  std::vector<uint8_t> labelMask_;  // per pixel, while any label exists
  bool inLabel_ = false;
  TextBlock block_;
  bool hasBlock_ = false;
};

Video& video();

// CP437 code to Unicode code point, for terminal output and snapshots.
char32_t cp437ToUnicode(uint8_t ch);
// Append the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t cp);

// Bitmap fonts generated from the system console font, CP437 order,
// 256 glyphs of h rows, one byte per row, bit 7 leftmost.
const uint8_t* fontGlyph(int height, uint8_t ch);  // height 8, 14 or 16

}  // namespace vpc
