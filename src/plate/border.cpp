// Border and title block.
#include "plate/border.h"

Text<38> organisationName;

void resetBorderState() { organisationName = Text<38>(); }

void BORDER(bool, bool& aborted) { aborted = false; }
void SHRINK() {}
void BOXIT(float, float, float, float) {}
void PLTSTR(std::string_view, int16_t& count, int, float, float, float, float, bool) { count = 0; }
float shrinkFactor(float, float, float, float) { return 1.0f; }
std::string titleNumber(float) { return {}; }
std::string wellDataRow(int) { return {}; }
std::string modelRow(int) { return {}; }
std::string modelTypeLine() { return {}; }
