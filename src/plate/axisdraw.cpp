// Axis drawing and numbering.
#include "plate/axisdraw.h"

AxisTextExtent axisTextExtent;

void resetAxisDrawState() { axisTextExtent = AxisTextExtent{}; }

void GNGRID(float, float, int, int, float, float, float, float, int, int, bool) {}
void LNHAX(float, float, float, float, float, float, float, int, int) {}
void LNVAX(float, float, float, float, float, float, float, int, int) {}
void LGHAX(float, float, float, float, float, int, int) {}
void LGVAX(float, float, float, float, float, int, int) {}
void NUMBER(float, float, float, float, float, int) {}
void MAKNUM(float, char*, int, int& decimals) { decimals = 0; }
std::string MAKNUMText(float, int) { return {}; }
int JSIG(float) { return -1; }
void CENTSY(float, float, float, std::string_view, float, int) {}
void centredStart(float x, float y, float, int, float, float& startX, float& startY) {
  startX = x;
  startY = y;
}
void FINDAS(float& offset, float& scale, float, float, float, int, bool) {
  offset = 0.0f;
  scale = 1.0f;
}
void GNPLOT(const float*, const float*, int, bool) {}
float gridTickLength(float, float, float, float) { return 0.0f; }
std::string linearAxisNumber(float) { return {}; }
float linearAxisValue(float start, float, int, int) { return start; }
bool linearAxisNumbered(int, int, int) { return true; }
std::string decadeNumber(int) { return {}; }
bool curveBreakAfter(const float*, const float*, int, int, bool) { return false; }
