#include "platform/terminal/graphics.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "interpret/plot_fixture.h"
#include "interpret/plotd.h"
#include "platform/palette.h"
#include "platform/video.h"

namespace {

using vpc::GraphicsOutput;
using vpc::Video;
using vpc::term::GraphicsPresenter;
using vpc::term::Protocol;
using vpc::term::TermGeometry;
using Clock = GraphicsPresenter::Clock;

TEST(TerminalGraphics, ProtocolFromOptionEnvironmentAndAnswer) {
  struct Case {
    GraphicsOutput how;
    std::map<std::string, std::string> env;
    std::optional<std::vector<int>> answer;
    Protocol want;
    bool asks;
  };
  const std::vector<int> vt340{63, 1, 2, 4, 6, 9, 15, 22}, vt220{62, 1, 6, 22};
  const Case cases[] = {
      {GraphicsOutput::Kitty, {{"TERM", "xterm"}}, vt340, Protocol::Kitty, false},
      {GraphicsOutput::Sixel, {}, std::nullopt, Protocol::Sixel, false},
      {GraphicsOutput::Symbols, {{"TERM", "xterm-kitty"}}, vt340, Protocol::Symbols, false},
      {GraphicsOutput::Auto, {{"TERM", "xterm-256color"}, {"KITTY_WINDOW_ID", "3"}}, vt340, Protocol::Kitty, false},
      {GraphicsOutput::Auto, {{"TERM", "xterm-kitty"}}, std::nullopt, Protocol::Kitty, false},
      {GraphicsOutput::Auto, {{"TERM_PROGRAM", "WezTerm"}}, std::nullopt, Protocol::Kitty, false},
      {GraphicsOutput::Auto, {{"TERM_PROGRAM", "ghostty"}}, std::nullopt, Protocol::Kitty, false},
      // The window id leaks into tmux, which does not pass kitty images on.
      {GraphicsOutput::Auto, {{"TERM", "tmux-256color"}, {"TMUX", "/tmp/t,1,0"}, {"KITTY_WINDOW_ID", "3"}},
       vt220, Protocol::Symbols, true},
      {GraphicsOutput::Auto, {{"TERM", "foot"}}, std::nullopt, Protocol::Sixel, false},
      {GraphicsOutput::Auto, {{"TERM", "mlterm"}}, std::nullopt, Protocol::Sixel, false},
      {GraphicsOutput::Auto, {{"TERM", "xterm-sixel"}}, std::nullopt, Protocol::Sixel, false},
      {GraphicsOutput::Auto, {{"TERM", "xterm-256color"}}, vt340, Protocol::Sixel, true},
      {GraphicsOutput::Auto, {{"TERM", "xterm-256color"}}, vt220, Protocol::Symbols, true},
      {GraphicsOutput::Auto, {{"TERM", "xterm-256color"}}, std::nullopt, Protocol::Symbols, true},
      {GraphicsOutput::Auto, {}, std::vector<int>{}, Protocol::Symbols, true},
      // The Linux console's fonts have no braille.
      {GraphicsOutput::Auto, {{"TERM", "linux"}}, std::vector<int>{6}, Protocol::HalfBlocks, true},
      {GraphicsOutput::Symbols, {{"TERM", "linux"}}, std::nullopt, Protocol::HalfBlocks, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    auto ask = [&]() {
      asked = true;
      return c.answer;
    };
    std::string what = c.env.count("TERM") ? c.env.at("TERM") : "(no TERM)";
    EXPECT_EQ(vpc::term::chooseProtocol(c.how, env, ask), c.want) << what;
    EXPECT_EQ(asked, c.asks) << what;
  }
}

TEST(TerminalGraphics, DeviceAttributesCutFromTerminalBytes) {
  struct Case {
    std::string bytes;
    bool found;
    std::vector<int> attributes;
    std::string rest;
  };
  const Case cases[] = {
      {"\x1b[?62;4;22c", true, {62, 4, 22}, ""},
      {"ab\x1b[?6cxy", true, {6}, "abxy"},                        // keys typed around the answer stay
      {"\x1b[?25h\x1b[?1;2c", true, {1, 2}, "\x1b[?25h"},         // another report first
      {"\x1b[?62;4", false, {}, "\x1b[?62;4"},                     // not all there yet
      {"\x1b[A\x1b[B", false, {}, "\x1b[A\x1b[B"},                 // arrow keys only
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    std::vector<int> attributes;
    EXPECT_EQ(vpc::term::takeDeviceAttributes(bytes, attributes), c.found) << c.bytes;
    EXPECT_EQ(bytes, c.rest) << c.bytes;
    if (c.found) {
      EXPECT_EQ(attributes, c.attributes) << c.bytes;
    }
  }
}

// Enough of a terminal to replay the symbols output: cursor position, SGR
// colours, erase, cursor visibility, UTF-8 text without autowrap.
struct Screen {
  struct Glyph {
    char32_t cp = ' ';
    int fg = 39, bg = 49;
  };
  int rows, cols;
  std::vector<Glyph> g;
  int row = 0, col = 0, fg = 39, bg = 49;
  Screen(int r, int c) : rows(r), cols(c), g(size_t(r) * c) {}
  const Glyph& at(int r, int c) const { return g[size_t(r) * cols + c]; }

  void feed(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      unsigned char b = s[i];
      if (b == 0x1b) {
        ASSERT_EQ(s[i + 1], '[');
        i += 2;
        bool priv = s[i] == '?';
        if (priv) ++i;
        std::vector<int> ps{0};
        while (isdigit((unsigned char)s[i]) || s[i] == ';') {
          if (s[i] == ';') ps.push_back(0);
          else ps.back() = ps.back() * 10 + (s[i] - '0');
          ++i;
        }
        char f = s[i++];
        if (priv) continue;
        if (f == 'H') {
          row = std::max(ps[0], 1) - 1;
          col = (ps.size() > 1 ? std::max(ps[1], 1) : 1) - 1;
        } else if (f == 'J') {
          for (Glyph& x : g) x = Glyph{' ', fg, bg};
        } else if (f == 'm') {
          for (int p : ps) {
            if (p == 0) fg = 39, bg = 49;
            else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) fg = p;
            else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) bg = p;
            else ADD_FAILURE() << "unexpected SGR " << p;
          }
        } else {
          ADD_FAILURE() << "unexpected CSI final " << f;
        }
        continue;
      }
      ASSERT_GE(b, 0x20) << "control byte in output";
      int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
      for (int k = 1; k < n; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
      i += size_t(n);
      ASSERT_LT(row, rows);
      ASSERT_LT(col, cols);
      g[size_t(row) * cols + col] = Glyph{cp, fg, bg};
      if (col < cols - 1) ++col;
    }
  }
};

// Written out by hand: CGA colour to ANSI SGR codes.
constexpr int kFg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
constexpr int kBg[16] = {40, 44, 42, 46, 41, 45, 43, 47, 100, 104, 102, 106, 101, 105, 103, 107};

struct SymbolsFixture {
  Video v;
  std::unique_ptr<GraphicsPresenter> p = vpc::term::makeGraphicsPresenter(Protocol::Symbols);
  Screen screen{30, 100};
  TermGeometry geo{30, 100, 0, 0};
  Clock::time_point t0 = Clock::now();

  std::string present(int ms = 0, bool urgent = true) {
    std::string out;
    p->present(v, geo, t0 + std::chrono::milliseconds(ms), urgent, out);
    screen.feed(out);
    return out;
  }
  void fill(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) v.writePixel(x, y, colour);
  }
};

TEST(TerminalGraphics, SymbolsShowBlocksAndThinLinesAndNothingWhenUnchanged) {
  SymbolsFixture f;
  f.v.setMode(0x10);  // 640 x 350: 8 x 14 pixels to a cell
  f.present();
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(f.screen.at(r, c).bg, kBg[0]) << r << "," << c;

  // A yellow block of exactly cells (10..11, 10..11), a white line along the
  // top pixel row of cell row 5, one blue pixel in cell (20, 40).
  f.fill(80, 140, 96, 168, 14);
  f.fill(0, 70, 640, 71, 15);
  f.v.writePixel(325, 284, 1);
  f.present();
  for (int r : {10, 11})
    for (int c : {10, 11}) {
      EXPECT_EQ(f.screen.at(r, c).bg, kBg[14]) << r << "," << c;
      EXPECT_EQ(f.screen.at(r, c).cp, U' ') << r << "," << c;
    }
  EXPECT_EQ(f.screen.at(9, 10).bg, kBg[0]);
  EXPECT_EQ(f.screen.at(12, 11).bg, kBg[0]);
  for (int c = 0; c < 80; ++c) {
    // Braille dots 1 and 4: the top row of the cell.
    ASSERT_EQ(f.screen.at(5, c).cp, U'\u2809') << c;
    ASSERT_EQ(f.screen.at(5, c).fg, kFg[15]) << c;
    ASSERT_EQ(f.screen.at(5, c).bg, kBg[0]) << c;
  }
  EXPECT_EQ(f.screen.at(4, 0).cp, U' ');
  EXPECT_EQ(f.screen.at(6, 0).cp, U' ');
  // x 325 is the right dot column of cell 40; y 284 is in its second dot row.
  EXPECT_EQ(f.screen.at(20, 40).cp, U'\u2810');
  EXPECT_EQ(f.screen.at(20, 40).fg, kFg[1]);

  EXPECT_EQ(f.present(), "") << "same generation";
  f.v.setCursor(3, 3);
  EXPECT_EQ(f.present(), "") << "a new generation, the same picture";
  f.v.writePixel(325, 284, 0);
  std::string one = f.present();
  EXPECT_EQ(f.screen.at(20, 40).cp, U' ');
  EXPECT_LT(one.size(), 30u) << "one cell changed";
}

TEST(TerminalGraphics, HalfBlocksShowTopAndBottomColours) {
  SymbolsFixture f;
  f.p = vpc::term::makeGraphicsPresenter(Protocol::HalfBlocks);
  f.v.setMode(0x10);
  f.fill(0, 70, 640, 71, 15);    // top pixel row of cell row 5
  f.fill(80, 140, 88, 154, 12);  // all of cell (10, 10)
  f.present();
  EXPECT_EQ(f.screen.at(5, 0).cp, U'\u2580');
  EXPECT_EQ(f.screen.at(5, 0).fg, kFg[15]);
  EXPECT_EQ(f.screen.at(5, 0).bg, kBg[0]);
  EXPECT_EQ(f.screen.at(10, 10).cp, U' ');
  EXPECT_EQ(f.screen.at(10, 10).bg, kBg[12]);
  EXPECT_EQ(f.screen.at(4, 0).cp, U' ');
  EXPECT_EQ(f.screen.at(4, 0).bg, kBg[0]);
}

TEST(TerminalGraphics, HerculesPixelsShowWhite) {
  SymbolsFixture f;
  f.v.setHercules(true);
  f.fill(0, 0, 720, 1, 1);
  f.present();
  EXPECT_EQ(f.screen.at(0, 0).cp, U'\u2809');
  EXPECT_EQ(f.screen.at(0, 0).fg, kFg[15]);
  EXPECT_EQ(f.screen.at(0, 0).bg, kBg[0]);
}

// What the console does for a character on a graphics page: the glyph at
// a text row of the page, noted with the layout row it stands for.
void putText(Video& v, int pageRow, int layoutRow, int col, const std::string& text, uint8_t colour) {
  const vpc::ModeInfo& m = v.mode();
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + int(i);
    v.setCursor(pageRow, c);
    v.teletype(uint8_t(text[i]), colour);
    v.noteLayoutChar(layoutRow, c, uint8_t(text[i]), c * m.cellW, pageRow * m.cellH, m.cellW, m.cellH);
  }
}

std::u32string shownText(const Screen& s, int row, int col, int n) {
  std::u32string out;
  for (int c = col; c < col + n; ++c) out += s.at(row, c).cp;
  return out;
}

bool anySymbol(const Screen& s, int row) {
  for (int c = 0; c < 80; ++c)
    if (s.at(row, c).cp >= 0x2580) return true;
  return false;
}

TEST(TerminalGraphics, SymbolsShowConsoleTextInItsLayoutCell) {
  struct Case {
    int mode, pageRow, layoutRow;
  };
  // The 30-row VGA page keeps the bottom six layout rows at its bottom: two
  // of its rows fall into one cell of the picture, yet each line keeps its
  // own row. The 50-row grid doubles the rows.
  const Case cases[] = {{0x10, 20, 20}, {0x06, 24, 24}, {0x12, 29, 24}, {0x12, 26, 21}, {0x12, 27, 22},
                        {0x12, 2, 2},   {0x12, 3, 3},   {0x40, 40, 20}, {0x5B, 24, 24}};
  for (const Case& c : cases) {
    SymbolsFixture f;
    f.v.setMode(c.mode);
    f.fill(0, 0, 640, 8, 2);  // a green band at the top stays a picture
    putText(f.v, c.pageRow, c.layoutRow, 3, "Q=1.5 X", 14);
    f.present();
    EXPECT_EQ(shownText(f.screen, c.layoutRow, 3, 7), U"Q=1.5 X") << "mode " << c.mode << " row " << c.pageRow;
    for (int col = 3; col < 8; ++col) {
      EXPECT_EQ(f.screen.at(c.layoutRow, col).fg, kFg[14]) << "mode " << c.mode;
      EXPECT_EQ(f.screen.at(c.layoutRow, col).bg, kBg[0]) << "mode " << c.mode;
    }
    // The glyphs themselves leave no dots in the cells around the text.
    for (int r = 1; r < 25; ++r) EXPECT_FALSE(anySymbol(f.screen, r)) << "mode " << c.mode << " row " << r;
  }

  // The Hercules page has no BIOS text: the console draws 9 x 14 cells.
  SymbolsFixture h;
  h.v.setHercules(true);
  for (int i = 0; i < 4; ++i) {
    h.v.drawGlyph(9 * (10 + i), 14 * 23 - 3, uint8_t("FIT:"[i]), 1, 0, 8, 14);
    h.v.noteLayoutChar(23, 10 + i, uint8_t("FIT:"[i]), 9 * (10 + i), 14 * 23 - 3, 9, 14);
  }
  h.present();
  EXPECT_EQ(shownText(h.screen, 23, 10, 4), U"FIT:");
  EXPECT_EQ(h.screen.at(23, 10).fg, kFg[15]);
  for (int r = 0; r < 25; ++r) EXPECT_FALSE(anySymbol(h.screen, r)) << "hercules row " << r;

  // A line through a character leaves it legible and shown; the character
  // drawn again by exclusive or is gone, and its cell shows the picture.
  SymbolsFixture f;
  f.v.setMode(0x10);
  putText(f.v, 12, 12, 40, "H", 15);
  f.fill(320, 168 + 6, 328, 168 + 7, 4);
  f.present();
  EXPECT_EQ(f.screen.at(12, 40).cp, U'H');
  f.v.drawGlyph(320, 168, 'H', 0x8F, -1, 8, 14);
  f.present();
  EXPECT_NE(f.screen.at(12, 40).cp, U'H');
  EXPECT_GE(f.screen.at(12, 40).cp, 0x2800u) << "the red line";
}

TEST(TerminalGraphics, SymbolsShowStrokeLabelsAsCharacters) {
  SymbolsFixture f;
  f.v.setMode(0x10);  // 8 x 14 pixels to a cell
  // "100" centred on pixel (324, 147): cell (10, 40.5); its strokes fill
  // cell rows 9 and 10 where they run.
  Video::Label number{"100", 324.0f, 147.0f, false, 11};
  f.v.beginLabel(number);
  f.fill(310, 136, 338, 152, 11);
  f.v.endLabel();
  // The same text again a pixel off (strokes thickened) stays one label.
  number.x += 1.0f;
  f.v.beginLabel(number);
  f.v.endLabel();
  // A title up the page, centred on (20, 168): down column 2 from row 10.
  f.v.beginLabel({"Head", 20.0f, 168.0f, true, 11});
  f.fill(16, 150, 24, 200, 11);
  f.v.endLabel();
  // A plot line that is no label's stays a picture.
  f.fill(0, 300, 640, 301, 15);
  // Console text keeps its cell: a label that would take it goes to the
  // next row, and a second line of a title block too close to the first
  // one goes below it.
  f.v.beginLabel({"XY", 400.0f, 147.0f, false, 11});
  f.v.endLabel();
  putText(f.v, 10, 10, 50, "Z", 14);
  f.v.beginLabel({"LINE1", 604.0f, 240.0f, false, 15});
  f.v.endLabel();
  f.v.beginLabel({"LINE2", 604.0f, 246.0f, false, 15});
  f.v.endLabel();
  f.present();
  EXPECT_EQ(f.v.labels().size(), 5u);
  EXPECT_EQ(shownText(f.screen, 10, 39, 3), U"100");
  EXPECT_EQ(f.screen.at(10, 40).fg, kFg[11]);
  EXPECT_EQ(f.screen.at(10, 40).bg, kBg[0]);
  EXPECT_EQ(shownText(f.screen, 9, 38, 5), U"     ") << "the strokes are left out";
  std::u32string down;
  for (int r = 10; r < 14; ++r) down += f.screen.at(r, 2).cp;
  EXPECT_EQ(down, U"Head");
  EXPECT_EQ(shownText(f.screen, 10, 49, 2), U" Z");
  EXPECT_EQ(shownText(f.screen, 11, 49, 2), U"XY");
  EXPECT_EQ(shownText(f.screen, 17, 73, 5), U"LINE1");
  EXPECT_EQ(shownText(f.screen, 18, 73, 5), U"LINE2");
  EXPECT_TRUE(anySymbol(f.screen, 21));
  // A new page has no labels.
  f.v.setMode(0x10);
  EXPECT_TRUE(f.v.labels().empty());
  EXPECT_FALSE(f.v.labelPixel(320, 140));
}

// Where on the screen a text stands whole: its row and first column, or
// -1, -1.
std::pair<int, int> whereShown(const Screen& s, const std::u32string& text) {
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c + int(text.size()) <= 80; ++c)
      if (shownText(s, r, c, int(text.size())) == text) return {r, c};
  return {-1, -1};
}

TEST(TerminalGraphics, SymbolsCurveThroughPointsStaysDots) {
  SymbolsFixture f;
  f.v.setMode(0x10);
  // A yellow curve along y = 100 through blue point squares 7 pixels wide.
  for (int x = 100; x < 400; ++x) f.v.writePixel(x, 100, 14);
  for (int px : {150, 203, 257, 311}) {
    for (int d = -3; d <= 3; ++d) {
      f.v.writePixel(px + d, 97, 9), f.v.writePixel(px + d, 103, 9);
      f.v.writePixel(px - 3, 100 + d, 9), f.v.writePixel(px + 3, 100 + d, 9);
    }
  }
  f.present();
  int crossings = 0;
  for (int r = 6; r <= 7; ++r)
    for (int c = 12; c <= 50; ++c) {
      const auto& g = f.screen.at(r, c);
      SCOPED_TRACE(testing::Message() << r << "," << c);
      // No block element and no coloured cell: dots on the page's black.
      EXPECT_FALSE(g.cp >= 0x2580 && g.cp <= 0x259F);
      EXPECT_EQ(g.bg, kBg[0]);
      if (g.cp >= 0x2800 && g.cp <= 0x28FF && g.fg == kFg[9]) ++crossings;
    }
  EXPECT_GE(crossings, 4);  // each point shows in its own colour
}

TEST(TerminalGraphics, SymbolsBorderLinesAreDotsOnBothSides) {
  SymbolsFixture f;
  f.v.setMode(0x10);  // 8 x 14 pixels to a cell, 4 x 3.5 to a dot
  // A plate's border two pixels wide: on the left it straddles the two dot
  // columns of cell 3 (pixels 27 and 28), on the right it lies in one
  // (600 and 601 of cell 75).
  for (int y = 28; y < 322; ++y)
    for (int x : {27, 28, 600, 601}) f.v.writePixel(x, y, 11);
  f.present();
  for (int r = 3; r <= 20; ++r)
    for (int c : {3, 75}) {
      SCOPED_TRACE(testing::Message() << r << "," << c);
      const auto& g = f.screen.at(r, c);
      EXPECT_GE(g.cp, 0x2800u);  // dots, not a solid block
      EXPECT_LE(g.cp, 0x28FFu);
      EXPECT_EQ(g.bg, kBg[0]);
      EXPECT_EQ(g.fg, kFg[11]);
    }
}

TEST(TerminalGraphics, SymbolsTitleBlockLinesWholeInRowsOfTheirOwn) {
  SymbolsFixture f;
  f.v.setMode(0x10);  // 8 x 14 pixels to a cell
  // Lines of a title block 6 pixels apart, closer than a cell row, a rule
  // of the block through them, and an axis title just after the first.
  const struct {
    const char* text;
    float x, y;
  } lines[] = {{"INITIAL HEAD: 0.5600 m", 160.0f, 240.0f},
               {"TRANSMISSIVITY: 5.521E-4", 168.0f, 246.0f},
               {"SCREEN:  top: 24.00", 148.0f, 252.0f},
               {"DEPTH:  TD: 122.0", 140.0f, 258.0f},
               {"Time (seconds)", 304.0f, 240.0f}};
  for (int x = 40; x < 400; ++x) f.v.writePixel(x, 249, 11);
  for (const auto& l : lines) {
    f.v.beginLabel({l.text, l.x, l.y, false, 15});
    f.v.endLabel();
  }
  f.present();
  std::vector<int> rows;
  for (const auto& l : lines) {
    SCOPED_TRACE(l.text);
    std::u32string want;
    for (const char* p = l.text; *p; ++p) want += char32_t(*p);
    auto [row, col] = whereShown(f.screen, want);
    ASSERT_GE(row, 0) << "shown whole, its blanks blank";
    // Run together with no other text: either side is a blank or picture.
    auto noLetter = [](char32_t cp) { return cp == U' ' || cp >= 0x2580; };
    if (col > 0) {
      EXPECT_TRUE(noLetter(f.screen.at(row, col - 1).cp));
    }
    if (col + int(want.size()) < 80) {
      EXPECT_TRUE(noLetter(f.screen.at(row, col + int(want.size())).cp));
    }
    if (std::string(l.text) != "Time (seconds)") rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end()) << "a row each";
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
}

// The page shown in symbols on an 80 x 25 terminal each time the program
// waits for a key on a graphics page.
class SymbolsSeen : public PagesSeen {
 public:
  using PagesSeen::PagesSeen;
  void waitForInput() override {
    if (Video& v = vpc::video(); v.graphics()) {
      std::string out;
      presenter->present(v, TermGeometry{25, 80, 0, 0}, Clock::now(), true, out);
      screens.emplace_back(25, 80);
      screens.back().feed(out);
    }
    PagesSeen::waitForInput();
  }
  std::unique_ptr<GraphicsPresenter> presenter = vpc::term::makeGraphicsPresenter(Protocol::Symbols);
  std::vector<Screen> screens;
};

using SymbolsPlate = PlotTest;

// VIEW PLATE in symbols on 80 x 25: every line of every box of the title
// block (the well data's THICKNESS, SCREEN, DIAMETER and DEPTH, model 5's
// Kz/Kr and top) whole on a row of its own, in the boxes' order, between
// the block's rules and clear of them; the rules on rows of their own.
TEST_F(SymbolsPlate, TitleBlockEveryLineWholeInOrderClearOfRules) {
  for (int model : {1, kKgsModel}) {
    SCOPED_TRACE(model);
    SetUp();
    if (model == kKgsModel) {
      modelParams.modelType = kKgsModel;
      modelParams.paramCount = 3;
      modelParams.param(1) = 2.0e-4f;
      modelParams.param(2) = 1.0e-5f;
      modelParams.param(3) = 0.5f;
    }
    organisationName = Text<38>("Hydro Consultants of the Upper Basin");
    wellInfo.client = Text<30>("County Water Board");
    plate.plateMode = true;
    // The plate form's End, a key for the Ctrl-K box, one at the end.
    SymbolsSeen seen("{END}  ");
    vpc::setFrontEnd(&seen);
    plotData(false, true, true, true, 0.0f);
    ASSERT_EQ(seen.screens.size(), 1u);
    const Screen& s = seen.screens[0];

    // Left to right on the plate: model and results, the data set strip;
    // for whom, by whom, the well data; the project, the well.
    std::vector<std::string> want = modelLines();
    want.push_back("Data Set: " + activeObs.dataSetName.trimmed() + "   Date: " + wellInfo.testDate.trimmed());
    want.push_back("for: County Water Board");
    want.push_back("by: Hydro Consultants of the Upper Basin");
    for (int r = 3; r <= 8; ++r) want.push_back(wellDataRow(r));
    for (const Text<30>* t : {&wellInfo.project, &wellInfo.location, &wellInfo.county}) {
      want.push_back(t->trimmed());
      if (t == &wellInfo.project) want.push_back("Well: " + wellInfo.wellNumber.trimmed());
    }
    for (std::string& w : want) w.erase(w.find_last_not_of(' ') + 1);
    for (const char* word : {"THICKNESS: ", "SCREEN: ", "DIAMETER: ", "DEPTH: "}) {
      EXPECT_EQ(std::count_if(want.begin(), want.end(), [&](const std::string& w) { return w.rfind(word, 0) == 0; }),
                1) << word;
    }
    if (model == kKgsModel) {
      EXPECT_EQ(want[3], "Kz/Kr: 0.5000  TOP: CONFINED");
    }

    // The block's columns: its top left corner.
    int left = -1, topRow = -1;
    for (int r = 0; r < 25 && left < 0; ++r)
      for (int c = 0; c < 80; ++c)
        if (s.at(r, c).cp == U'\u250C') {
          left = c, topRow = r;
          break;
        }
    ASSERT_GE(left, 30) << "the block at the right, the plot beside it";
    EXPECT_EQ(s.at(24, left).cp, U'\u2514');
    EXPECT_EQ(s.at(24, 79).cp, U'\u2518');
    // Each row of the block: a rule across, or one line between its sides.
    std::vector<std::string> rows;
    for (int r = topRow + 1; r < 24; ++r) {
      SCOPED_TRACE(r);
      const char32_t side = s.at(r, left).cp;
      std::u32string inside;
      for (int c = left + 1; c < 79; ++c) inside += s.at(r, c).cp;
      if (side == U'\u251C' || side == U'\u255E') {
        EXPECT_EQ(inside.find_first_not_of(side == U'\u251C' ? U'\u2500' : U'\u2550'), std::u32string::npos);
        EXPECT_EQ(s.at(r, 79).cp, side == U'\u251C' ? U'\u2524' : U'\u2561');
        continue;
      }
      ASSERT_EQ(side, U'\u2502');
      ASSERT_EQ(s.at(r, 79).cp, U'\u2502');
      ASSERT_EQ(inside.front(), U' ');
      std::string line;
      for (char32_t cp : inside.substr(1)) {
        ASSERT_LT(cp, 0x80u) << "nothing of a rule or the picture in a line";
        line += char(cp);
      }
      rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    // Every line whole, in order, a row each.
    EXPECT_EQ(rows, want);
    // The plot beside it keeps its axis title, inside the plate's border.
    auto [row, col] = whereShown(s, U"Time (seconds)");
    EXPECT_GT(row, 0);
    EXPECT_LT(row, 24);
    EXPECT_LT(col + 14, left);
  }
}

TEST(TerminalGraphics, FastChangesWaitForTheFrameTimeUnlessUrgent) {
  SymbolsFixture f;
  f.v.setMode(0x10);
  EXPECT_NE(f.present(0, false), "") << "a first picture is drawn at once";
  f.fill(0, 0, 8, 14, 15);
  EXPECT_EQ(f.present(10, false), "");
  EXPECT_NE(f.present(12, true), "");
  f.fill(8, 0, 16, 14, 15);
  EXPECT_EQ(f.present(30, false), "");
  EXPECT_NE(f.present(50, false), "") << "a frame time after the last picture";
  EXPECT_EQ(f.screen.at(0, 1).bg, kBg[15]);
}

TEST(TerminalGraphics, LeavingTheImageRemovesItAndDrawsAllAgain) {
  Video v;
  v.setMode(0x10);
  TermGeometry geo{25, 80, 0, 0};
  auto now = Clock::now();
  auto kitty = vpc::term::makeGraphicsPresenter(Protocol::Kitty);
  auto symbols = vpc::term::makeGraphicsPresenter(Protocol::Symbols);
  std::string out;
  kitty->leave(out);
  EXPECT_EQ(out, "") << "nothing shown, nothing to remove";
  for (auto* p : {kitty.get(), symbols.get()}) {
    out.clear();
    p->present(v, geo, now, true, out);
    out.clear();
    p->leave(out);
    bool isKitty = p == kitty.get();
    EXPECT_EQ(out.find("\x1b_Ga=d,d=I,") != std::string::npos, isKitty) << out;
    if (isKitty) {
      EXPECT_NE(out.find("q=2"), std::string::npos) << "no answer into the key input";
    }
    out.clear();
    p->present(v, geo, now, true, out);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << "a full picture after leaving";
  }
}

std::string decodeBase64(const std::string& s) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char ch : s) {
    int v = ch >= 'A' && ch <= 'Z' ? ch - 'A' : ch >= 'a' && ch <= 'z' ? ch - 'a' + 26
            : ch >= '0' && ch <= '9' ? ch - '0' + 52 : ch == '+' ? 62 : ch == '/' ? 63 : -1;
    if (v < 0) continue;
    acc = acc << 6 | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xFF);
    }
  }
  return out;
}

TEST(TerminalGraphics, KittyImageCarriesThePageInPaletteColours) {
  struct Case {
    TermGeometry geo;
    int w, h;
  };
  // Native page size when the terminal gives no pixel size; else scaled to
  // fill its 80 x 25 cells.
  const Case cases[] = {{{25, 80, 0, 0}, 640, 350}, {{40, 120, 10, 20}, 800, 500}};
  for (const Case& c : cases) {
    Video v;
    v.setMode(0x10);
    for (int x = 0; x < 640; ++x) v.writePixel(x, 175, 6);  // brown line across the middle
    v.writePixel(639, 349, 9);
    auto p = vpc::term::makeGraphicsPresenter(Protocol::Kitty);
    std::string out;
    p->present(v, c.geo, Clock::now(), true, out);
    std::string header = "a=T,f=24,o=z,s=" + std::to_string(c.w) + ",v=" + std::to_string(c.h) + ",c=80,r=25,";
    ASSERT_NE(out.find(header), std::string::npos) << out.substr(0, 200);
    // Gather the payload of every chunk.
    std::string payload;
    for (size_t at = out.find("\x1b_G"); at != std::string::npos; at = out.find("\x1b_G", at + 1)) {
      size_t semi = out.find(';', at), end = out.find("\x1b\\", at);
      ASSERT_NE(out.substr(at, semi - at).find("q=2"), std::string::npos);
      payload += out.substr(semi + 1, end - semi - 1);
    }
    std::string packed = decodeBase64(payload);
    std::vector<uint8_t> rgb(size_t(c.w) * c.h * 3);
    uLongf size = uLongf(rgb.size());
    ASSERT_EQ(uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())),
              Z_OK);
    ASSERT_EQ(size, rgb.size());
    auto pixel = [&](int x, int y) {
      const uint8_t* q = &rgb[(size_t(y) * c.w + x) * 3];
      return std::vector<int>{q[0], q[1], q[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(c.w / 2, c.h / 2), (std::vector<int>{170, 85, 0}));
    EXPECT_EQ(pixel(c.w - 1, c.h - 1), (std::vector<int>{85, 85, 255}));
    EXPECT_EQ(pixel(c.w / 2, c.h / 2 - 2), (std::vector<int>{0, 0, 0}));
  }
}

TEST(TerminalGraphics, SixelImageStaysAboveTheLastLineOfA25LineTerminal) {
  struct Case {
    TermGeometry geo;
    std::string raster;
    std::string after;
  };
  // 24 lines of 20 pixels on a 25-line terminal, the last one blanked in
  // text; all 25 on a taller one; always whole six-pixel bands.
  const Case cases[] = {{{25, 80, 10, 20}, "\"1;1;800;480", "\x1b[25;1H\x1b[0;40m" + std::string(80, ' ')},
                        {{30, 80, 10, 15}, "\"1;1;800;372", ""}};
  for (const Case& c : cases) {
    Video v;
    v.setMode(0x10);
    for (int x = 0; x < 640; ++x) v.writePixel(x, 100, 14);
    auto p = vpc::term::makeGraphicsPresenter(Protocol::Sixel);
    std::string out;
    p->present(v, c.geo, Clock::now(), true, out);
    size_t start = out.find("\x1b[H\x1bP");
    ASSERT_NE(start, std::string::npos);
    EXPECT_NE(out.find(c.raster, start), std::string::npos) << out.substr(start, 40);
    // chafa's palette may round a colour by a percent.
    bool yellow = false;
    std::regex colour("#[0-9]+;2;([0-9]+);([0-9]+);([0-9]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), colour); it != std::sregex_iterator(); ++it) {
      int r = std::stoi((*it)[1]), g = std::stoi((*it)[2]), b = std::stoi((*it)[3]);
      yellow = yellow || (std::abs(r - 100) <= 2 && std::abs(g - 100) <= 2 && std::abs(b - 33) <= 2);
    }
    EXPECT_TRUE(yellow) << out.substr(start, 200);
    size_t end = out.find("\x1b\\", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(out.substr(end + 2), c.after);
    std::string again;
    p->present(v, c.geo, Clock::now(), true, again);
    EXPECT_EQ(again, "");
  }
}

// The crosshair's blink: a cross drawn by exclusive or and drawn again.
void cross(Video& v, int x, int y) {
  for (int d = -19; d <= 19; ++d) v.writePixel(x + d, y, 0x87);
  for (int d = -14; d <= 14; ++d)
    if (d) v.writePixel(x, y + d, 0x87);
}

// A plot-like page: a frame, a curve, points.
void plotPage(Video& v) {
  v.setMode(0x12);
  for (int x = 70; x < 580; ++x) v.writePixel(x, 70, 11), v.writePixel(x, 400, 11);
  for (int y = 70; y <= 400; ++y) v.writePixel(70, y, 11), v.writePixel(580, y, 11);
  for (int x = 100; x < 560; ++x) v.writePixel(x, 100 + (x - 100) * (x - 100) / 800, 14);
  for (int i = 0; i < 20; ++i)
    for (int d = -2; d <= 2; ++d) v.writePixel(120 + 20 * i, 90 + 10 * i + d, 9);
}

TEST(TerminalGraphics, BlinkingSendsOnlyTheCellsThatChanged) {
  for (Protocol protocol : {Protocol::Kitty, Protocol::Sixel}) {
    Video v;
    plotPage(v);
    auto p = vpc::term::makeGraphicsPresenter(protocol);
    TermGeometry geo{30, 100, 10, 20};
    auto t = Clock::now();
    std::string whole, on, off;
    p->present(v, geo, t, true, whole);
    cross(v, 300, 200);
    p->present(v, geo, t, true, on);
    cross(v, 300, 200);
    p->present(v, geo, t, true, off);
    const char* name = protocol == Protocol::Kitty ? "kitty" : "sixel";
    EXPECT_LT(on.size() * 10, whole.size()) << name << ": " << on.size() << " of " << whole.size();
    EXPECT_LT(on.size(), 3000u) << name;
    // The cross, pixels 281..319 across and 186..214 down, covers cells
    // 35..39 and rows 9..11 of the picture (800 x 500 for 80 x 25 cells of
    // 10 x 20 pixels): the update starts at the first of them.
    EXPECT_EQ(on.rfind("\x1b[10;36H", 0), 0u) << name << ": " << on.substr(0, 40);
    if (protocol == Protocol::Kitty) {
      EXPECT_NE(on.find("i=" + std::to_string(0x564E4B32)), std::string::npos);
      EXPECT_NE(on.find("z=2"), std::string::npos) << "over the page";
      // The page back as first sent: the small image goes, nothing more.
      EXPECT_EQ(off, "\x1b_Ga=d,d=I,i=" + std::to_string(0x564E4B32) + ",q=2\x1b\\");
    } else {
      EXPECT_NE(on.find("\"1;1;50;60"), std::string::npos) << on.substr(0, 60);
      EXPECT_LT(off.size(), 3000u);
      EXPECT_EQ(off.rfind("\x1b[10;36H", 0), 0u);
    }
    // A change over most of the page is a whole picture again.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) v.writePixel(x, y, 0x81);
    std::string most;
    p->present(v, geo, t, true, most);
    EXPECT_NE(most.find("\x1b[H"), std::string::npos) << name;
    EXPECT_GT(most.size(), on.size()) << name;
  }
}

TEST(TerminalGraphics, KittyBlinkCostsTheCrossAloneWhereverItMoved) {
  // The whole picture is sent with the crosshair on at (100, 120); then it
  // goes away step by step and blinks at each place, as in a pick. A blink
  // (on and off, about 0.36 s by the tick) must stay under 1 KB/s: under
  // 360 bytes, wherever the cross now stands.
  Video v;
  plotPage(v);
  auto p = vpc::term::makeGraphicsPresenter(Protocol::Kitty);
  TermGeometry geo{30, 100, 10, 20};
  auto t = Clock::now();
  std::string out;
  cross(v, 100, 120);
  p->present(v, geo, t, true, out);
  ASSERT_NE(out.find("i=" + std::to_string(0x564E4B31)), std::string::npos);
  int x = 100, y = 120;
  const struct {
    int x, y;
  } steps[] = {{140, 150}, {300, 200}, {450, 300}, {600, 420}, {110, 130}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.x << ", " << s.y);
    cross(v, x, y);  // off where it was, on where it goes
    cross(v, s.x, s.y);
    x = s.x, y = s.y;
    std::string move;
    p->present(v, geo, t, true, move);
    EXPECT_EQ(move.find("i=" + std::to_string(0x564E4B31)), std::string::npos) << "no whole picture";
    std::size_t pair = 0;
    for (int blink = 0; blink < 3; ++blink)
      for (int half = 0; half < 2; ++half) {
        cross(v, x, y);
        std::string b;
        p->present(v, geo, t, true, b);
        pair += b.size();
        EXPECT_EQ(b.find("i=" + std::to_string(0x564E4B31)), std::string::npos);
      }
    EXPECT_LT(pair / 3, 360u);
  }
}

TEST(TerminalGraphics, SixelPaletteHoldsTheSixteenColoursExactly) {
  Video v;
  v.setMode(0x10);
  for (int i = 0; i < 16; ++i)
    for (int x = 0; x < 40; ++x) v.writePixel(i * 40 + x, 100, uint8_t(i));
  auto p = vpc::term::makeGraphicsPresenter(Protocol::Sixel);
  std::string out;
  p->present(v, TermGeometry{25, 80, 8, 14}, Clock::now(), true, out);
  // The colours in percent, worked out by hand from 0, 85, 170 and 255.
  const char* want[16] = {"0;0;0",     "0;0;67",     "0;67;0",     "0;67;67",     "67;0;0",   "67;0;67",
                          "67;33;0",   "67;67;67",   "33;33;33",   "33;33;100",   "33;100;33", "33;100;100",
                          "100;33;33", "100;33;100", "100;100;33", "100;100;100"};
  std::regex colour("#([0-9]+);2;([0-9]+;[0-9]+;[0-9]+)");
  std::map<int, std::string> registers;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), colour); it != std::sregex_iterator(); ++it)
    registers[std::stoi((*it)[1])] = (*it)[2];
  ASSERT_EQ(registers.size(), 16u) << out.substr(0, 300);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(registers[i], want[i]) << "colour " << i;
}

}  // namespace

namespace {

// The pixels of a sixel image (colour registers as drawn, -1 where nothing
// was painted): "#n" picks a register, "!n" repeats, "$" goes back to the
// band's start, "-" to the next band.
std::vector<int> decodeSixels(const std::string& out, int& w, int& h) {
  std::vector<int> px;
  const std::size_t start = out.find("\x1bP");
  const std::size_t raster = out.find('"', start);
  std::sscanf(out.c_str() + raster, "\"1;1;%d;%d", &w, &h);
  px.assign(std::size_t(w) * h, -1);
  int colour = 0, x = 0, band = 0;
  for (std::size_t i = out.find('q', start) + 1; i < out.size() && out[i] != '\x1b';) {
    const char c = out[i];
    if (c == '"') {
      while (i < out.size() && out[i] != '#' && !(out[i] >= '?' && out[i] <= '~')) ++i;
      continue;
    }
    if (c == '#') {
      int n = 0;
      std::size_t j = i + 1;
      while (std::isdigit(static_cast<unsigned char>(out[j]))) n = n * 10 + (out[j++] - '0');
      if (out[j] == ';') {  // a colour's definition
        while (out[j] != '#' && out[j] != '$' && out[j] != '-' && !(out[j] >= '?' && out[j] <= '~')) ++j;
      }
      colour = n;
      i = j;
      continue;
    }
    if (c == '$') {
      x = 0, ++i;
      continue;
    }
    if (c == '-') {
      x = 0, ++band, ++i;
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      repeat = 0;
      ++i;
      while (std::isdigit(static_cast<unsigned char>(out[i]))) repeat = repeat * 10 + (out[i++] - '0');
    }
    const int bits = out[i] - 63;
    for (int k = 0; k < repeat; ++k, ++x)
      for (int dy = 0; dy < 6; ++dy)
        if (bits & (1 << dy) && x < w && band * 6 + dy < h) px[std::size_t(band * 6 + dy) * w + x] = colour;
    ++i;
  }
  return px;
}

}  // namespace

TEST(TerminalGraphics, SixelOnSmallCellsKeepsEveryStrokeOfTheLetters) {
  // Letters of the 8 x 14 font on an EGA page, shown on cells of 7 x 14
  // and 6 x 12 pixels: the page is reduced. Every box of page pixels that
  // is mostly ink must come out as ink: no row of a letter's stroke is
  // dropped into a gap ("100" read as "i00", "2.2674" as "Z.2674").
  for (const TermGeometry geo : {TermGeometry{30, 100, 7, 14}, TermGeometry{30, 100, 6, 12}}) {
    SCOPED_TRACE(geo.cellWidth);
    Video v;
    v.setMode(0x10);
    const std::string text = "100 2.2674 INITIAL HEAD: 0.5600";
    for (std::size_t i = 0; i < text.size(); ++i) {
      const uint8_t* glyph = vpc::fontGlyph(14, uint8_t(text[i]));
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x)
          if (glyph[y] & (0x80 >> x)) v.writePixel(40 + int(i) * 8 + x, 140 + y, 15);
    }
    auto p = vpc::term::makeGraphicsPresenter(Protocol::Sixel);
    std::string out;
    p->present(v, geo, Clock::now(), true, out);
    int w = 0, h = 0;
    const std::vector<int> px = decodeSixels(out, w, h);
    ASSERT_EQ(w, 80 * geo.cellWidth);
    // Box i of n over m page pixels: [i m / n, (i + 1) m / n).
    int inkBoxes = 0;
    for (int ty = 0; ty < h; ++ty)
      for (int tx = 0; tx < w; ++tx) {
        const int x0 = tx * 640 / w, x1 = std::max(x0 + 1, (tx + 1) * 640 / w);
        const int y0 = ty * 350 / h, y1 = std::max(y0 + 1, (ty + 1) * 350 / h);
        int ink = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) ink += v.readPixel(x, y) == 15;
        if (ink * 4 < (x1 - x0) * (y1 - y0) * 3) continue;
        ++inkBoxes;
        EXPECT_EQ(px[std::size_t(ty) * w + tx], 15) << "at " << tx << ", " << ty;
      }
    EXPECT_GT(inkBoxes, 200);
  }
}
