// The partially penetrating well (model 5) of the data set in memory; its
// heads come from syntheticHeads (models/synthetic.h) through CALC.
#pragma once

#include "models/kgs.h"

// The dimensionless well of the data set and beta per curve time unit
// (Kr B / rc^2). Sanitizes the parameters and geometry in place as CALC
// does. False when no part of the screen lies in the aquifer.
bool kgsWellOfDataSet(kgs::Well& well, double& betaRate);

// Model 5's status rows beside the running parameters (rows 1 and 2 from
// column 20: conductivity and specific storage, their units at column 47),
// where the Cooper model shows storage coefficient and transmissivity.
void kgsStatusLabels();
// Transmissivity Kr x B in model units (B converted from the well unit).
float kgsTransmissivity();
// A skin around the screen: both skin parameters positive and the skin
// radius beyond the intake radius.
bool kgsSkinned();
// "CONFINED   " or "WATER TABLE", as the report and the editor show it.
const char* kgsTopName();
