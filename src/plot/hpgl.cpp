#include "plot/hpgl.h"

void PLTXY2(float, float, int, bool) {}
void SYMBL2(float, float, float, std::string_view, float&, int) {}
void RUNRIS(float&, int16_t& run, int16_t& rise) { run = 127, rise = 0; }
