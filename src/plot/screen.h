// Screen side of the plot library: the choice of graphics card, the pixel
// driver screenLine, the stroke-font text screenLabel, and the video and mouse
// primitives under them. Text placed by the console while a plot is up
// follows consoleState.screenMode, which the mode switches here keep.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScreenDevice {
  float pixelsPerInchX = 0.0f;
  float pixelsPerInchY = 0.0f;
  int16_t maxPixelX = 0;
  int16_t maxPixelY = 0;
  // 0 in text mode; a BIOS mode, -1 Tecmar, -6 Hercules while graphics is
  // on; 2 (rasterizer band) or 32000 (plot-file capture) while borrowed.
  int16_t videoMode = 0;
  int16_t screenCard = 0;  // 1..8
  bool eraseMode = false;  // draw with colour 0
  bool xorMode = false;    // draw by exclusive or
  int16_t lineColour = 15;
};
extern ScreenDevice screenDevice;

// Colour indices 1..15 of setPenColour and setTextColour as BIOS colours.
constexpr std::array<int16_t, 15> colourTable{1, 5, 13, 9, 3, 11, 2, 10, 14, 6, 12, 4, 8, 7, 15};
constexpr int16_t colourOfIndex(int k) { return colourTable[std::size_t(k - 1)]; }

// Make sure a card is chosen (menu, defaults file) and copy its parameters
// into screenDevice.
void chooseScreenCard();

// Pixel driver: ix columns from the left, iy rows from the bottom.
// ipen <= 0 end graphics, 1 start, 2 draw, 3 move, 101..200 line colour,
// 201..300 text colour; anything else is ignored.
void screenLine(int ix, int iy, int ipen);

// Stroke-font text on the screen, arguments as SYMBOL: lower-left corner
// at (x, y) inches from the plot origin, height inches, base line turned
// angle degrees. nchar > 0: that many characters of text; nchar < 0: the one
// glyph whose code is text[0], centred on (x, y) for codes 0..31 (-2 draws
// a line to the point first); 0: nothing.
void screenLabel(float x, float y, float height, std::string_view text, float angle, int nchar);

// A block of ruled boxes of text lines being drawn on the screen (a
// plate's title block), told to the video for front-ends that set it out
// in character cells: its sides in inches from the plot origin (top: its
// innermost top rule), its boxes in reading order as strips of lines.
void screenTextBlock(float left, float bottom, float right, float top,
                     std::vector<std::vector<std::vector<std::string>>> boxes);

// ---------------------------------------------------------------- primitives

// Switch the video mode (low byte counts; 255 Tecmar). While the Hercules
// card is in graphics the call goes to the Hercules switch. Mode 2 comes
// up cleared with the cursor home.
void setVideoMode(int code);
// Pixel at (column, row from the top); bit 7 of colour = exclusive or,
// 0 clears.
void writePixel(int column, int row, int colour);
// Hercules card: 6 graphics (page cleared), 2 text.
void herculesSwitch(int mode);
// Colour of text the console writes into a graphics page.
void setGraphicsTextColour(int colour);

// Mouse driver: reset answers the number of buttons (0 = no mouse); the
// reads give zeros when there is none.
int mouseReset();
void mouseMotion(int& dx, int& dy);
void mouseButtons(int& buttons, int& column, int& row);

// Drivers that borrow the pixel path hook in here: in videoMode 2 the
// rasterizer's band takes (column, first row, colour, count) runs, in
// videoMode 32000 the plot-file capture takes (ix, iy, pen) untouched.
using RasterRunHook = void (*)(int x, int y, int colour, int count);
using PixelCaptureHook = void (*)(int ix, int iy, int pen);
extern RasterRunHook rasterRunHook;
extern PixelCaptureHook pixelCaptureHook;

// Start-up values: no card set up yet, text mode, no mouse.
void resetScreenState();
