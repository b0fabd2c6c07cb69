// Plate and window parameters.
#include "plate/plate.h"

Plate plate;
bool plateUnitsInches = true;

void GETWIN(bool, bool& aborted) { aborted = false; }
void WINDIO(const Text<10>&) {}
void CVWIN(float) {}
void FFX(float) {}
void FFY(float) {}
void XUD() {}
void YUD() {}

void resetPlateState() {
  plate = Plate{};
  plateUnitsInches = true;
}
