/*
 * Tests the painter by its effect on a screen instead of by exact bytes. Painted output is
 * replayed on a small terminal model, which is then compared with the frame cell by cell. Painter
 * and model both live through all steps, so a change the painter fails to send stays visible as a
 * stale cell. A second test bounds how much output unchanged and slightly changed frames may
 * cause.
 */
#include "platform/terminal/painter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using vpc::Cell;
using vpc::term::Frame;
using vpc::term::Painter;

// Just enough of a terminal to replay what the painter writes: cursor
// moves, SGR colours, erase, cursor visibility, UTF-8 text, no autowrap.
struct MiniTerminal {
  struct Glyph {
    char32_t cp = ' ';
    // 39 and 49 are the SGR default colours. They occur in neither kFg nor kBg, so a cell never
    // painted in explicit colours fails the comparison.
    int fg = 39, bg = 49;
    bool blink = false;
  };
  int rows, cols;
  std::vector<Glyph> g;
  int row = 0, col = 0;
  int fg = 39, bg = 49;
  bool blink = false, cursorVisible = true;

  MiniTerminal(int r, int c) : rows(r), cols(c), g(size_t(r) * c) {}
  Glyph& at(int r, int c) { return g[size_t(r) * cols + c]; }

  // Codes outside this list fail the test, including bold (1) and bright backgrounds (100 to 107),
  // so bright foregrounds must arrive as 90 to 97.
  void sgr(const std::vector<int>& ps) {
    for (int p : ps) {
      if (p == 0) fg = 39, bg = 49, blink = false;
      else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) fg = p;
      else if (p >= 40 && p <= 47) bg = p;
      else if (p == 5) blink = true;
      else if (p == 25) blink = false;
      else ADD_FAILURE() << "unexpected SGR " << p;
    }
  }

  // The ASSERT macros only return from this function. Callers must check HasFatalFailure to stop.
  void feed(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      unsigned char b = s[i];
      if (b == 0x1b) {
        ASSERT_LT(i + 1, s.size());
        ASSERT_EQ(s[i + 1], '[') << "only CSI sequences expected";
        i += 2;
        bool priv = i < s.size() && s[i] == '?';
        if (priv) ++i;
        std::vector<int> ps;
        std::string num;
        while (i < s.size() && (isdigit((unsigned char)s[i]) || s[i] == ';')) {
          if (s[i] == ';') ps.push_back(num.empty() ? 0 : std::stoi(num)), num.clear();
          else num += s[i];
          ++i;
        }
        // The last parameter has no semicolon after it, so it is stored here. "1;3" gives {1, 3},
        // "5;" gives {5, 0}, and no digits at all leaves the list empty.
        if (!num.empty() || !ps.empty()) ps.push_back(num.empty() ? 0 : std::stoi(num));
        ASSERT_LT(i, s.size());
        char f = s[i++];
        int p0 = ps.empty() ? 0 : ps[0];
        if (priv) {
          ASSERT_TRUE(f == 'h' || f == 'l');
          if (p0 == 25) cursorVisible = f == 'h';
        } else if (f == 'H') {
          // Positions are one-based on the wire and zero-based here, with a missing or zero
          // parameter meaning 1: "5;10" becomes row 4, column 9.
          row = (p0 ? p0 : 1) - 1;
          col = (ps.size() > 1 && ps[1] ? ps[1] : 1) - 1;
        } else if (f == 'C') {
          col = std::min(cols - 1, col + (p0 ? p0 : 1));
        } else if (f == 'D') {
          col = std::max(0, col - (p0 ? p0 : 1));
        } else if (f == 'J') {
          ASSERT_EQ(p0, 2);
          // Erasing fills with the colours in force and leaves the cursor where it is.
          for (Glyph& x : g) x = Glyph{' ', fg, bg, blink};
        } else if (f == 'm') {
          sgr(ps.empty() ? std::vector<int>{0} : ps);
        } else {
          ADD_FAILURE() << "unexpected CSI final " << f;
        }
        continue;
      }
      if (b == '\r') { col = 0; ++i; continue; }
      // A line feed keeps the column; only a carriage return resets it.
      if (b == '\n') { ASSERT_LT(row + 1, rows) << "would scroll"; ++row; ++i; continue; }
      ASSERT_GE(b, 0x20) << "control byte in output";
      char32_t cp;
      int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
      // Each continuation byte adds six bits: E2 94 80 starts as 2, becomes 0x94, then 0x2500.
      for (int k = 1; k < n; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
      i += n;
      at(row, col) = Glyph{cp, fg, bg, blink};
      // In the last column the cursor stays put, so another character would overwrite that cell.
      if (col < cols - 1) ++col;
    }
  }
};

// CGA colour numbers as ANSI SGR codes, written out by hand.
const int kFg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
// CGA has blue in bit 0 and red in bit 2, the reverse of ANSI. Attribute 0x1E is foreground 14,
// SGR 93, on background 1, SGR 44. Eight backgrounds suffice because attribute bit 7 is blink.
const int kBg[8] = {40, 44, 42, 46, 41, 45, 43, 47};

void expectShows(MiniTerminal& t, const Frame& f, const std::string& when) {
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.cols; ++c) {
      const Cell& cell = f.at(r, c);
      const MiniTerminal::Glyph& gl = t.at(r, c);
      char32_t want = vpc::cp437ToUnicode(cell.ch);
      // Control bytes cannot be sent as text, so such code points are expected as spaces.
      if (want < 0x20) want = ' ';
      ASSERT_EQ(gl.cp, want) << when << " at " << r << "," << c;
      ASSERT_EQ(gl.fg, kFg[cell.attr & 15]) << when << " at " << r << "," << c;
      ASSERT_EQ(gl.bg, kBg[(cell.attr >> 4) & 7]) << when << " at " << r << "," << c;
      ASSERT_EQ(gl.blink, (cell.attr & 0x80) != 0) << when << " at " << r << "," << c;
    }
  bool onGrid = f.cursorRow >= 0 && f.cursorRow < f.rows && f.cursorCol >= 0 && f.cursorCol < f.cols;
  ASSERT_EQ(t.cursorVisible, onGrid) << when;
  // A hidden cursor may rest anywhere, so its position is compared only when visible.
  if (onGrid) {
    ASSERT_EQ(t.row, f.cursorRow) << when;
    ASSERT_EQ(t.col, f.cursorCol) << when;
  }
}

TEST(TerminalPainter, ReplayedOutputShowsEveryFrame) {
  MiniTerminal t(30, 100);
  t.feed("\x1b[2J");
  Painter p;
  Frame f;
  f.resize(25, 80);
  // The fixed seed makes a failing step repeatable in the same build.
  std::mt19937 rng(7);
  // From a full repaint through sparse and dense changes, runs in one colour,
  // the last column and row, and a cursor parked off the grid.
  for (int step = 0; step < 200; ++step) {
    // Step 0 paints the untouched frame, every tenth step makes 2000 random writes, and the others
    // make 0 to 39.
    int changes = step == 0 ? 0 : step % 10 == 0 ? 2000 : int(rng() % 40);
    for (int k = 0; k < changes; ++k) {
      Cell& c = f.at(int(rng() % 25), int(rng() % 80));
      c.ch = uint8_t(rng() % 256);
      // Every third step uses a single attribute, which gives neighbouring changes the same
      // colour.
      c.attr = step % 3 ? uint8_t(rng() % 256) : 0x1E;
    }
    if (step % 7 == 0) f.at(24, 79) = Cell{uint8_t(0xDB), uint8_t(0x4F)};
    // Row 25 is one past the last row, so the cursor must be hidden.
    f.cursorRow = step % 11 == 0 ? 25 : int(rng() % 25);
    f.cursorCol = int(rng() % 80);
    std::string out;
    p.paint(f, 30, 100, out);
    t.feed(out);
    expectShows(t, f, "step " + std::to_string(step));
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(TerminalPainter, RepaintsOnlyWhatChanged) {
  Painter p;
  Frame f;
  f.resize(25, 80);
  for (int c = 0; c < 80; ++c) f.at(3, c) = Cell{uint8_t('A' + c % 26), 0x1F};
  f.cursorRow = 24;
  f.cursorCol = 0;
  std::string out;
  p.paint(f, 25, 80, out);
  // A full repaint covers 25 * 80 = 2000 cells at one byte or more each, plus control sequences.
  EXPECT_GT(out.size(), 2000u);

  out.clear();
  p.paint(f, 25, 80, out);
  EXPECT_EQ(out, "") << "nothing changed";

  f.at(10, 40) = Cell{'X', 0x07};
  out.clear();
  p.paint(f, 25, 80, out);
  // Thirty bytes leave room for cursor moves, colours and one character, but not for resending the
  // 80-column row.
  EXPECT_LE(out.size(), 30u) << out;
  EXPECT_NE(out.find('X'), std::string::npos);

  // A new size or a lost picture repaints everything.
  p.invalidate();
  out.clear();
  p.paint(f, 25, 80, out);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
}

}  // namespace
