// READ PLATE's reader on arbitrary text. What it takes must leave a plate
// whose lengths are finite and within the editor's limits, so that drawing
// it ends.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plate/axes.h"
#include "plate/plate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetPlateState();
  resetAxesState();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!readWindowText(text)) return 0;
  const Plate& p = plate;
  for (float v : {p.borderLeft, p.borderRight, p.borderBottom, p.borderTop, p.windowLeft, p.windowRight,
                  p.windowBottom, p.windowTop, p.titleBlockHeight, p.borderLineGap})
    if (!std::isfinite(v) || std::fabs(v) > kMaxPlateInches) std::abort();
  // Differences of two lengths.
  for (float v : {p.leftMargin, p.rightMargin, p.bottomMargin, p.topMargin, axisGeometry.xAxisLength,
                  axisGeometry.yAxisLength})
    if (!std::isfinite(v) || std::fabs(v) > 2 * kMaxPlateInches) std::abort();
  if (p.borderLines < 0 || p.borderLines > 9) std::abort();
  return 0;
}
