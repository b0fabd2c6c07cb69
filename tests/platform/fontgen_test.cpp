// The CP437 fonts generated at build time from the console fonts.
#include <gtest/gtest.h>

#include <vector>

#include "platform/video.h"

using vpc::fontGlyph;

namespace {

bool hasInk(int h, uint8_t ch) {
  const uint8_t* g = fontGlyph(h, ch);
  for (int r = 0; r < h; ++r)
    if (g[r]) return true;
  return false;
}

TEST(FontGen, EveryCodeHasItsGlyph) {
  for (int h : {8, 14, 16}) {
    for (int ch = 0; ch < 256; ++ch) {
      bool blank = ch == 0 || ch == 32 || ch == 255;
      EXPECT_EQ(hasInk(h, uint8_t(ch)), !blank) << "height " << h << " code " << ch;
    }
    const uint8_t* full = fontGlyph(h, 0xDB);
    const uint8_t* upper = fontGlyph(h, 0xDF);
    const uint8_t* horiz = fontGlyph(h, 0xC4);
    const uint8_t* vert = fontGlyph(h, 0xB3);
    bool lineAcross = false;
    for (int r = 0; r < h; ++r) {
      EXPECT_EQ(full[r], 0xFF) << h;
      EXPECT_EQ(upper[r], r < h / 2 ? 0xFF : 0x00) << h << " row " << r;
      EXPECT_EQ(vert[r], vert[0]) << h;  // joins the cells above and below
      lineAcross = lineAcross || horiz[r] == 0xFF;
    }
    EXPECT_NE(vert[0], 0) << h;
    EXPECT_TRUE(lineAcross) << h;
    // Letters are letters, not one shared stand-in.
    EXPECT_NE(std::vector<uint8_t>(fontGlyph(h, 'A'), fontGlyph(h, 'A') + h),
              std::vector<uint8_t>(fontGlyph(h, 'B'), fontGlyph(h, 'B') + h));
  }
}

}  // namespace
