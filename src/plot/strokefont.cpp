#include "plot/strokefont.h"

const uint8_t strokeBytes[] = {0xC6};
const std::array<uint16_t, 128> strokeOffsets{};

std::span<const uint8_t> strokeGlyph(int code) {
  if (code < 0 || code > 127) code = 32;
  const uint8_t* p = strokeBytes + strokeOffsets[std::size_t(code)];
  std::size_t n = 1;
  while (p[n - 1] < 192) ++n;
  return {p, n};
}
