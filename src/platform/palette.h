// The colours a graphics page is shown in, for every surface that shows one.
#pragma once
#include <cstdint>

namespace vpc {

struct Rgb {
  uint8_t r, g, b;
};

// The 16 colours of the CGA/EGA palette, by colour index.
inline constexpr Rgb kPalette[16] = {
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170}, {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},  {85, 85, 255}, {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// Colour of a page pixel: a monochrome page (ModeInfo::monochrome) shows
// its lit pixels white.
inline constexpr Rgb pageColour(bool monochrome, uint8_t index) {
  return kPalette[(monochrome && index != 0) ? 15 : (index & 0x0F)];
}

}  // namespace vpc
