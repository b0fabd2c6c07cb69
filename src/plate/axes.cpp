// Axis definitions.
#include "plate/axes.h"

AxisSettings axisSettings;
AxisSettings savedAxisSettings;
AxisGeometry axisGeometry;

void AXDFLT() {}
void FIXPLT() {}
void LNAXDF(float&, int16_t&, float&, float&, int16_t&, Text<16>&, int, bool) {}
void LGAXDF(float&, int16_t&, float&, float&, int16_t&, Text<16>&, int, bool) {}
void FINDNX(const float*, int, float&, float&) {}
void LOGNX(float, float, int16_t& low, int16_t& high) { low = 0; high = 1; }
void LINNX(float, float, float& start, float& increment, int16_t& divisions, int16_t& minor) {
  start = 0.0f;
  increment = 1.0f;
  divisions = 1;
  minor = 5;
}
Text<10> axisUnitText(const Text<16>&) { return {}; }

void resetAxesState() {
  axisSettings = AxisSettings{};
  savedAxisSettings = AxisSettings{};
  axisGeometry = AxisGeometry{};
}
