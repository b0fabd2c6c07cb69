#include "plot/plotcalls.h"

#include <cmath>

PlotDevice plotDevice;
int16_t boxShape = 0;

void PLOTXY(float, float, int) {}
void PLTCOL(int) {}
void TXTCOL(int) {}
void SYMBOL(float, float, float, std::string_view, float, int) {}
void BOX(float, float, float, float, bool) {}

float PLOFX(float v, float scale, float offset, float factor, bool logarithmic) {
  if (!logarithmic) return factor * v + offset;
  float l = std::log10(std::fabs(v) + 1.0e-20f);
  return factor > 0.0f ? l * scale * factor + offset : l * scale + offset;
}

void resetPlotCallsState() {
  plotDevice = PlotDevice{};
  boxShape = 0;
}
