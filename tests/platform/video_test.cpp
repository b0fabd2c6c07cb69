/*
 * Drives the emulated display through its cursor, teletype, scroll and pixel calls and reads the
 * result back from character cells, pixels or Hercules memory. The tests share the one object that
 * video() returns, so the fixture resets the machine before each of them; modes and cursor
 * positions set by one test would otherwise reach the next. Teletype output also reaches the
 * speaker, through the BEL character. The last test needs no machine state and checks only the
 * character conversions.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include "platform/frontend.h"
#include "platform/speaker.h"

using vpc::video;

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { vpc::resetMachine(); }
};

// Trailing blanks are cut, so an empty string means a blank row, while leading blanks stay and
// show the column.
static std::string rowText(int r) {
  std::string s;
  for (int c = 0; c < video().cols(); ++c) s += char(video().cell(r, c).ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_F(VideoTest, TeletypeControlCharacters) {
  video().setCursor(3, 0);
  for (char c : std::string("AB\bC\rX\nY")) video().teletype(uint8_t(c));
  // BS moved back over B, CR went to column 0, LF down a row keeping the column.
  EXPECT_EQ(rowText(3), "XC");
  EXPECT_EQ(rowText(4), " Y");
  uint64_t before = vpc::speaker::beepCount();
  video().teletype(7);
  EXPECT_EQ(vpc::speaker::beepCount(), before + 1);
  // The Y went to column 1 of row 4 and left the cursor at column 2, where it still is.
  EXPECT_EQ(video().cursorCol(), 2);  // BEL prints nothing
}

TEST_F(VideoTest, TeletypeScrollsAtBottomRow) {
  video().setCursor(0, 0);
  video().teletype('T');
  video().setCursor(24, 0);
  // The line feed on row 24 has no row below it, so the page moves up one: LAST goes to row 23 and
  // the cursor stays on row 24.
  for (char c : std::string("LAST\r\nNEW")) video().teletype(uint8_t(c));
  EXPECT_EQ(rowText(23), "LAST");
  EXPECT_EQ(rowText(24), "NEW");
  EXPECT_EQ(rowText(0), "");  // row 0 scrolled away
  EXPECT_EQ(video().cursorRow(), 24);
}

TEST_F(VideoTest, ScrollRectangleUpDownAndClear) {
  for (int r = 0; r < 5; ++r) {
    video().setCursor(r, 0);
    video().writeCharAttr(uint8_t('0' + r), 0x1F, 3);
  }
  // Arguments are lines, fill attribute, top, left, bottom, right. Column 1 held 1, 2, 3 in these
  // rows and becomes 2, 3, blank, so row 1 reads 121 and only the freed cell takes attribute 0x30.
  video().scroll(1, 0x30, 1, 1, 3, 1);  // only column 1 of rows 1..3
  EXPECT_EQ(rowText(1), "121");
  EXPECT_EQ(rowText(3), "3 3");
  EXPECT_EQ(video().cell(3, 1).attr, 0x30);
  // A negative count moves the rectangle down: row 0 lands on row 2 and rows 0 and 1 are blanked.
  // A count of 0, below, clears the whole rectangle.
  video().scroll(-2, 0x07, 0, 0, 4, 2);
  EXPECT_EQ(rowText(2), "000");
  EXPECT_EQ(rowText(0), "");
  video().scroll(0, 0x4A, 0, 0, 24, 79);
  EXPECT_EQ(rowText(4), "");
  EXPECT_EQ(video().cell(10, 10).attr, 0x4A);
}

TEST_F(VideoTest, ReadCharAttrAndWriteChar) {
  video().setCursor(5, 7);
  video().writeCharAttr('Q', 0x2F);
  video().writeChar('R');
  uint8_t ch, at;
  video().readCharAttr(ch, at);
  EXPECT_EQ(ch, 'R');
  EXPECT_EQ(at, 0x2F);
  EXPECT_EQ(video().cursorCol(), 7);  // 09h/0Ah leave the cursor
}

TEST_F(VideoTest, GraphicsModesGeometryPixelsAndXor) {
  struct Case { int mode, w, h, rows; } cases[] = {
      {6, 640, 200, 25}, {0x10, 640, 350, 25}, {0x12, 640, 480, 30}, {0x40, 640, 400, 50},
      {0x5F, 1024, 768, 48}};
  for (const Case& c : cases) {
    video().setMode(c.mode);
    ASSERT_TRUE(video().graphics());
    EXPECT_EQ(video().mode().width, c.w) << c.mode;
    EXPECT_EQ(video().mode().height, c.h) << c.mode;
    EXPECT_EQ(video().rows(), c.rows) << c.mode;
    video().writePixel(10, 20, 5);
    EXPECT_EQ(video().readPixel(10, 20), 5);
    video().writePixel(10, 20, 0x80 | 5);  // exclusive or removes it again
    EXPECT_EQ(video().readPixel(10, 20), 0);
    video().writePixel(-1, 0, 3);  // off the page: ignored
    video().writePixel(c.w, 0, 3);
  }
  video().setMode(2);
  EXPECT_FALSE(video().graphics());
  EXPECT_EQ(video().readPixel(0, 0), 0);
}

TEST_F(VideoTest, HerculesPageUsesInterleavedMemory) {
  video().setHercules(true);
  ASSERT_TRUE(video().mode().hercules);
  EXPECT_EQ(video().mode().width, 720);
  EXPECT_EQ(video().mode().height, 348);
  video().writePixel(9, 6, 1);  // row 6: bank 2, line 1 of the bank; column 9: byte 1, bit 6
  EXPECT_EQ(video().herculesMemory()[0x4000 + 90 + 1], 0x40);
  EXPECT_EQ(video().readPixel(9, 6), 1);
  video().writePixel(9, 6, 0x81);
  EXPECT_EQ(video().readPixel(9, 6), 0);
}

TEST_F(VideoTest, TeletypeDrawsTextIntoGraphicsPage) {
  video().setMode(0x12);
  video().setCursor(1, 2);
  video().teletype('H', 14);
  EXPECT_EQ(video().cell(1, 2).ch, 'H');
  int lit = 0;
  // Cells are 8 by 16 pixels in this mode, so row 1, column 2 covers y 16 to 31 and x 16 to 23.
  for (int y = 16; y < 32; ++y)
    for (int x = 16; x < 24; ++x) lit += video().readPixel(x, y) == 14;
  EXPECT_GT(lit, 10);  // the glyph's pixels are in the text colour
}

TEST(Cp437Test, MapsControlGlyphsBoxDrawingAndAscii) {
  EXPECT_EQ(vpc::cp437ToUnicode('A'), U'A');
  EXPECT_EQ(vpc::cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(vpc::cp437ToUnicode(0xCD), U'\u2550');
  EXPECT_EQ(vpc::cp437ToUnicode(0xBA), U'\u2551');
  EXPECT_EQ(vpc::cp437ToUnicode(0x01), U'\u263A');
  EXPECT_EQ(vpc::cp437ToUnicode(0xFE), U'\u25A0');
  EXPECT_EQ(vpc::cp437ToUnicode(0xFF), U'\u00A0');
  std::string s;
  vpc::appendUtf8(s, U'\u2554');
  EXPECT_EQ(s, "\xE2\x95\x94");
}
