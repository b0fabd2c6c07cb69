// The stroke font of screen text: 128 glyphs by character code, each a run
// of bytes on an 8 x 8 grid (unit = height / 7). Bits 0-2 grid X along the
// base line, bits 3-5 grid Y; bit 6 set moves with the pen up, clear draws;
// a byte of 192 or more is the glyph's last point and where the next
// character starts. Codes 0..31 are markers centred on grid point (2, 3).
#pragma once
#include <array>
#include <cstdint>
#include <span>

// Offsets of the glyphs into strokeBytes, by character code.
extern const std::array<uint16_t, 128> strokeOffsets;
extern const uint8_t strokeBytes[];

// The bytes of one glyph up to and including its last one (code 0..127).
std::span<const uint8_t> strokeGlyph(int code);
