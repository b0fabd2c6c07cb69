// Point masking.
#include "interpret/mask.h"

void MASK() {}

void PTMASK(const float*, const float*, const float*, bool*, int, float*, float*, float*,
            int16_t&) {}
