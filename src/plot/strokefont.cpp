#include "plot/strokefont.h"

#include <cstddef>

namespace {

// One stroke byte: D draws to a grid point, M moves there with the pen up,
// E is a glyph's last point (a move, and where the next character starts).
constexpr uint8_t D(int x, int y) { return uint8_t(y << 3 | x); }
constexpr uint8_t M(int x, int y) { return uint8_t(0x40 | y << 3 | x); }
constexpr uint8_t E(int x, int y) { return uint8_t(0xC0 | y << 3 | x); }

// Letters and digits end on the base line six units on; markers go back to
// their centre so that they do not advance.
constexpr uint8_t kNext = E(6, 0);      // C6h
constexpr uint8_t kCentre = E(2, 3);    // DAh
constexpr uint8_t kToCentre = M(2, 3);  // 5Ah

// Lower-case g, j, p, q and y are designed with their base line on grid row
// 2 (tails down to row 0); the text routine draws them two units lower.

}  // namespace

extern const uint8_t strokeBytes[];
constexpr uint8_t strokeBytes[] = {
    // 0 square
    0x5A, 0x2A, 0x28, 0x08, 0x0C, 0x2C, 0x2A, 0xDA,
    // 1 octagon
    0x5A, 0x2A, 0x29, 0x20, 0x10, 0x09, 0x0B, 0x14, 0x24, 0x2B, 0x2A, 0xDA,
    // 2 triangle
    0x5A, 0x2A, 0x08, 0x0C, 0x2A, 0xDA,
    // 3 plus
    0x6A, 0x0A, 0x58, 0x1C, 0xDA,
    // 4 cross
    0x48, 0x2C, 0x68, 0x0C, 0xDA,
    // 5 diamond
    0x5A, 0x2A, 0x18, 0x0A, 0x1C, 0x2A, 0xDA,
    // 6 triangle standing on its point
    kToCentre, M(2, 1), D(0, 5), D(4, 5), D(2, 1), kCentre,
    // 7 hourglass
    kToCentre, M(0, 5), D(4, 5), D(0, 1), D(4, 1), D(0, 5), kCentre,
    // 8 square with a plus
    kToCentre, D(2, 5), D(0, 5), D(0, 1), D(4, 1), D(4, 5), D(2, 5), D(2, 1), M(0, 3), D(4, 3),
    kCentre,
    // 9 square with a cross
    kToCentre, M(2, 5), D(0, 5), D(0, 1), D(4, 1), D(4, 5), D(2, 5), M(0, 1), D(4, 5), M(0, 5),
    D(4, 1), kCentre,
    // 10 diamond with a plus
    kToCentre, D(2, 5), D(0, 3), D(2, 1), D(4, 3), D(2, 5), D(2, 1), M(0, 3), D(4, 3), kCentre,
    // 11 plus over a cross (star)
    kToCentre, M(2, 5), D(2, 1), M(0, 3), D(4, 3), M(0, 1), D(4, 5), M(0, 5), D(4, 1), kCentre,
    // 12 octagon with a centre dot
    kToCentre, D(2, 3), M(2, 5), D(1, 5), D(0, 4), D(0, 2), D(1, 1), D(3, 1), D(4, 2), D(4, 4),
    D(3, 5), D(2, 5), kCentre,
    // 13 vertical bar
    kToCentre, M(2, 5), D(2, 1), kCentre,
    // 14 dash
    kToCentre, M(0, 3), D(4, 3), kCentre,
    // 15 arrow up
    kToCentre, M(2, 1), D(2, 5), D(1, 4), M(2, 5), D(3, 4), kCentre,
    // 16 small square
    kToCentre, M(1, 2), D(3, 2), D(3, 4), D(1, 4), D(1, 2), kCentre,
    // 17 dot
    kToCentre, D(2, 3), kCentre,
    // 18..31 draw nothing
    kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext,

    // 32 blank
    kNext,
    // 33 !
    M(2, 6), D(2, 2), M(2, 0), D(2, 0), kNext,
    // 34 "
    M(1, 6), D(1, 4), M(3, 6), D(3, 4), kNext,
    // 35 #
    M(1, 0), D(1, 6), M(3, 6), D(3, 0), M(0, 2), D(4, 2), M(4, 4), D(0, 4), kNext,
    // 36 $
    M(0, 2), D(1, 1), D(3, 1), D(4, 2), D(3, 3), D(1, 3), D(0, 4), D(1, 5), D(3, 5), D(4, 4),
    M(2, 6), D(2, 0), kNext,
    // 37 %
    M(0, 0), D(4, 6), M(0, 6), D(1, 6), D(1, 5), D(0, 5), D(0, 6), M(3, 1), D(4, 1), D(4, 0),
    D(3, 0), D(3, 1), kNext,
    // 38 &
    M(4, 0), D(1, 4), D(1, 5), D(2, 6), D(3, 5), D(3, 4), D(0, 2), D(0, 1), D(1, 0), D(2, 0),
    D(4, 2), kNext,
    // 39 '
    M(2, 6), D(2, 4), kNext,
    // 40 (
    M(3, 6), D(1, 4), D(1, 2), D(3, 0), kNext,
    // 41 )
    M(1, 6), D(3, 4), D(3, 2), D(1, 0), kNext,
    // 42 *
    M(2, 5), D(2, 1), M(0, 4), D(4, 2), M(0, 2), D(4, 4), kNext,
    // 43 +
    M(2, 5), D(2, 1), M(0, 3), D(4, 3), kNext,
    // 44 ,
    M(2, 1), D(2, 1), D(1, 0), kNext,
    // 45 -
    M(0, 3), D(4, 3), kNext,
    // 46 .
    M(2, 0), D(2, 0), kNext,
    // 47 /
    M(0, 0), D(4, 6), kNext,
    // 48 0 (slashed, to tell it from O)
    M(1, 0), D(0, 1), D(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 1), D(3, 0), D(1, 0), M(0, 1),
    D(4, 5), kNext,
    // 49 1
    0x41, 0x03, 0x42, 0x32, 0x29, 0xC6,
    // 50 2
    M(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 4), D(0, 0), D(4, 0), kNext,
    // 51 3
    M(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 4), D(3, 3), D(2, 3), M(3, 3), D(4, 2), D(4, 1),
    D(3, 0), D(1, 0), D(0, 1), kNext,
    // 52 4
    M(3, 0), D(3, 6), D(0, 2), D(4, 2), kNext,
    // 53 5
    M(4, 6), D(0, 6), D(0, 3), D(3, 3), D(4, 2), D(4, 1), D(3, 0), D(1, 0), D(0, 1), kNext,
    // 54 6
    M(4, 5), D(3, 6), D(1, 6), D(0, 5), D(0, 1), D(1, 0), D(3, 0), D(4, 1), D(4, 2), D(3, 3),
    D(0, 3), kNext,
    // 55 7
    M(0, 6), D(4, 6), D(4, 5), D(1, 0), kNext,
    // 56 8
    M(1, 3), D(0, 4), D(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 4), D(3, 3), D(1, 3), D(0, 2),
    D(0, 1), D(1, 0), D(3, 0), D(4, 1), D(4, 2), D(3, 3), kNext,
    // 57 9
    M(0, 1), D(1, 0), D(3, 0), D(4, 1), D(4, 5), D(3, 6), D(1, 6), D(0, 5), D(0, 4), D(1, 3),
    D(4, 3), kNext,
    // 58 :
    M(2, 0), D(2, 0), M(2, 4), D(2, 4), kNext,
    // 59 ;
    M(2, 4), D(2, 4), M(2, 1), D(2, 1), D(1, 0), kNext,
    // 60 <
    M(4, 6), D(0, 3), D(4, 0), kNext,
    // 61 =
    M(0, 2), D(4, 2), M(0, 4), D(4, 4), kNext,
    // 62 >
    M(0, 6), D(4, 3), D(0, 0), kNext,
    // 63 ?
    M(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 4), D(2, 3), D(2, 2), M(2, 0), D(2, 0), kNext,
    // 64 @
    M(4, 1), D(3, 0), D(1, 0), D(0, 1), D(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 2), D(2, 2),
    D(2, 4), D(4, 4), kNext,
    // 65 A
    0x20, 0x32, 0x24, 0x04, 0x50, 0x14, 0xC6,
    // 66 B
    M(0, 0), D(0, 6), D(3, 6), D(4, 5), D(4, 4), D(3, 3), D(0, 3), M(3, 3), D(4, 2), D(4, 1),
    D(3, 0), D(0, 0), kNext,
    // 67 C
    M(4, 5), D(3, 6), D(1, 6), D(0, 5), D(0, 1), D(1, 0), D(3, 0), D(4, 1), kNext,
    // 68 D
    M(0, 0), D(0, 6), D(3, 6), D(4, 5), D(4, 1), D(3, 0), D(0, 0), kNext,
    // 69 E
    M(4, 0), D(0, 0), D(0, 6), D(4, 6), M(0, 3), D(3, 3), kNext,
    // 70 F
    M(0, 0), D(0, 6), D(4, 6), M(0, 3), D(3, 3), kNext,
    // 71 G
    M(4, 5), D(3, 6), D(1, 6), D(0, 5), D(0, 1), D(1, 0), D(3, 0), D(4, 1), D(4, 3), D(2, 3),
    kNext,
    // 72 H
    M(0, 0), D(0, 6), M(4, 6), D(4, 0), M(0, 3), D(4, 3), kNext,
    // 73 I
    M(1, 0), D(3, 0), M(2, 0), D(2, 6), M(1, 6), D(3, 6), kNext,
    // 74 J
    M(0, 1), D(1, 0), D(3, 0), D(4, 1), D(4, 6), kNext,
    // 75 K
    M(0, 0), D(0, 6), M(4, 6), D(0, 2), M(1, 3), D(4, 0), kNext,
    // 76 L
    M(0, 6), D(0, 0), D(4, 0), kNext,
    // 77 M
    M(0, 0), D(0, 6), D(2, 3), D(4, 6), D(4, 0), kNext,
    // 78 N
    M(0, 0), D(0, 6), D(4, 0), D(4, 6), kNext,
    // 79 O
    M(1, 0), D(0, 1), D(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 1), D(3, 0), D(1, 0), kNext,
    // 80 P
    M(0, 0), D(0, 6), D(3, 6), D(4, 5), D(4, 4), D(3, 3), D(0, 3), kNext,
    // 81 Q
    M(1, 0), D(0, 1), D(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 1), D(3, 0), D(1, 0), M(2, 2),
    D(4, 0), kNext,
    // 82 R
    M(0, 0), D(0, 6), D(3, 6), D(4, 5), D(4, 4), D(3, 3), D(0, 3), M(2, 3), D(4, 0), kNext,
    // 83 S
    M(0, 1), D(1, 0), D(3, 0), D(4, 1), D(4, 2), D(3, 3), D(1, 3), D(0, 4), D(0, 5), D(1, 6),
    D(3, 6), D(4, 5), kNext,
    // 84 T
    M(2, 0), D(2, 6), M(0, 6), D(4, 6), kNext,
    // 85 U
    M(0, 6), D(0, 1), D(1, 0), D(3, 0), D(4, 1), D(4, 6), kNext,
    // 86 V
    M(0, 6), D(2, 0), D(4, 6), kNext,
    // 87 W
    M(0, 6), D(1, 0), D(2, 3), D(3, 0), D(4, 6), kNext,
    // 88 X
    M(0, 0), D(4, 6), M(0, 6), D(4, 0), kNext,
    // 89 Y
    M(0, 6), D(2, 3), D(4, 6), M(2, 3), D(2, 0), kNext,
    // 90 Z
    M(0, 6), D(4, 6), D(0, 0), D(4, 0), kNext,
    // 91 [
    M(3, 6), D(1, 6), D(1, 0), D(3, 0), kNext,
    // 92 backslash
    M(0, 6), D(4, 0), kNext,
    // 93 ]
    M(1, 6), D(3, 6), D(3, 0), D(1, 0), kNext,
    // 94 ^
    M(0, 4), D(2, 6), D(4, 4), kNext,
    // 95 _
    M(0, 0), D(4, 0), kNext,
    // 96 `
    M(1, 6), D(3, 4), kNext,
    // 97 a
    M(1, 4), D(3, 4), D(4, 3), D(4, 0), M(4, 2), D(1, 2), D(0, 1), D(1, 0), D(3, 0), D(4, 1),
    kNext,
    // 98 b
    M(0, 6), D(0, 0), M(0, 3), D(1, 4), D(3, 4), D(4, 3), D(4, 1), D(3, 0), D(1, 0), D(0, 1),
    kNext,
    // 99 c
    M(4, 3), D(3, 4), D(1, 4), D(0, 3), D(0, 1), D(1, 0), D(3, 0), D(4, 1), kNext,
    // 100 d
    M(4, 6), D(4, 0), M(4, 3), D(3, 4), D(1, 4), D(0, 3), D(0, 1), D(1, 0), D(3, 0), D(4, 1),
    kNext,
    // 101 e
    M(0, 2), D(4, 2), D(4, 3), D(3, 4), D(1, 4), D(0, 3), D(0, 1), D(1, 0), D(3, 0), D(4, 1),
    kNext,
    // 102 f
    M(1, 0), D(1, 5), D(2, 6), D(3, 6), D(4, 5), M(0, 4), D(3, 4), kNext,
    // 103 g
    M(4, 6), D(4, 1), D(3, 0), D(1, 0), D(0, 1), M(4, 5), D(3, 6), D(1, 6), D(0, 5), D(0, 3),
    D(1, 2), D(3, 2), D(4, 3), kNext,
    // 104 h
    M(0, 6), D(0, 0), M(0, 3), D(1, 4), D(3, 4), D(4, 3), D(4, 0), kNext,
    // 105 i
    M(2, 0), D(2, 4), M(2, 6), D(2, 6), kNext,
    // 106 j
    M(3, 5), D(3, 1), D(2, 0), D(1, 0), D(0, 1), M(3, 7), D(3, 7), kNext,
    // 107 k
    M(0, 6), D(0, 0), M(4, 4), D(0, 2), M(2, 3), D(4, 0), kNext,
    // 108 l
    M(1, 6), D(2, 6), D(2, 1), D(3, 0), kNext,
    // 109 m
    M(0, 0), D(0, 4), M(0, 3), D(1, 4), D(2, 3), D(2, 0), M(2, 3), D(3, 4), D(4, 3), D(4, 0),
    kNext,
    // 110 n
    M(0, 0), D(0, 4), M(0, 3), D(1, 4), D(3, 4), D(4, 3), D(4, 0), kNext,
    // 111 o
    M(1, 0), D(0, 1), D(0, 3), D(1, 4), D(3, 4), D(4, 3), D(4, 1), D(3, 0), D(1, 0), kNext,
    // 112 p
    M(0, 0), D(0, 6), M(0, 5), D(1, 6), D(3, 6), D(4, 5), D(4, 3), D(3, 2), D(1, 2), D(0, 3),
    kNext,
    // 113 q
    M(4, 0), D(4, 6), M(4, 5), D(3, 6), D(1, 6), D(0, 5), D(0, 3), D(1, 2), D(3, 2), D(4, 3),
    kNext,
    // 114 r
    M(0, 0), D(0, 4), M(0, 3), D(1, 4), D(3, 4), D(4, 3), kNext,
    // 115 s
    M(0, 1), D(1, 0), D(3, 0), D(4, 1), D(3, 2), D(1, 2), D(0, 3), D(1, 4), D(3, 4), D(4, 3),
    kNext,
    // 116 t
    M(1, 6), D(1, 1), D(2, 0), D(3, 0), D(4, 1), M(0, 4), D(3, 4), kNext,
    // 117 u
    M(0, 4), D(0, 1), D(1, 0), D(3, 0), D(4, 1), M(4, 4), D(4, 0), kNext,
    // 118 v
    M(0, 4), D(2, 0), D(4, 4), kNext,
    // 119 w
    M(0, 4), D(1, 0), D(2, 3), D(3, 0), D(4, 4), kNext,
    // 120 x
    M(0, 0), D(4, 4), M(0, 4), D(4, 0), kNext,
    // 121 y
    M(0, 6), D(0, 3), D(1, 2), D(3, 2), D(4, 3), M(4, 6), D(4, 1), D(3, 0), D(1, 0), D(0, 1),
    kNext,
    // 122 z
    M(0, 4), D(4, 4), D(0, 0), D(4, 0), kNext,
    // 123 {
    M(3, 6), D(2, 5), D(2, 4), D(1, 3), D(2, 2), D(2, 1), D(3, 0), kNext,
    // 124 |
    M(2, 0), D(2, 6), kNext,
    // 125 }
    M(1, 6), D(2, 5), D(2, 4), D(3, 3), D(2, 2), D(2, 1), D(1, 0), kNext,
    // 126 ~
    M(0, 4), D(1, 5), D(3, 3), D(4, 4), kNext,
    // 127 house
    M(0, 0), D(0, 3), D(2, 5), D(4, 3), D(4, 0), D(0, 0), kNext,
};

namespace {

// A byte of 192 or more ends a glyph and appears nowhere else, so the
// offsets follow from the bytes.
constexpr std::array<uint16_t, 128> glyphOffsets() {
  std::array<uint16_t, 128> offsets{};
  std::size_t glyph = 0, at = 0;
  while (glyph < 128 && at < sizeof strokeBytes) {
    offsets[glyph] = uint16_t(at);
    while (strokeBytes[at] < 192) ++at;
    ++at;
    ++glyph;
  }
  return offsets;
}

constexpr int glyphCount() {
  int n = 0;
  for (uint8_t b : strokeBytes) n += b >= 192;
  return n;
}
static_assert(glyphCount() == 128, "the stroke font has one glyph per code 0..127");

}  // namespace

extern const std::array<uint16_t, 128> strokeOffsets;
constexpr std::array<uint16_t, 128> strokeOffsets = glyphOffsets();

std::span<const uint8_t> strokeGlyph(int code) {
  if (code < 0 || code > 127) code = 32;
  std::size_t start = strokeOffsets[std::size_t(code)];
  std::size_t end = start;
  while (strokeBytes[end] < 192) ++end;
  return {strokeBytes + start, end - start + 1};
}
