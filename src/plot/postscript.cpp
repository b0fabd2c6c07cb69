#include "plot/postscript.h"

void PLTXY9(float, float, int) {}
void SYMBL9(float, float, float, std::string_view, float, int) {}
