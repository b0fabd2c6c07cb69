// Unit codes, conversion factors and the unit-dependent labels.
// Codes are 1-based: length 1..4 = m, cm, ft, in; time 1..4 = sec, min, hr, day.
#pragma once
#include <cstdint>

#include "console/text.h"
#include "dataset/records.h"
#include "models/conversion.h"

struct UnitSettings {
  int16_t modelTimeUnit = 1;      // model parameters (transmissivity, conductivity)
  int16_t curveTimeUnit = 1;      // observation times
  int16_t modelDistanceUnit = 1;  // model parameters
  int16_t curveDistanceUnit = 1;  // observed and synthetic heads
  int16_t wellDistanceUnit = 1;   // radii, depths, thickness, initial head

  Array1<Text<3>, 4> timeUnitNames{{Text<3>("sec"), Text<3>("min"), Text<3>(" hr"), Text<3>("day")}};
  Array1<Text<3>, 4> lengthUnitNames{{Text<3>("  m"), Text<3>(" cm"), Text<3>(" ft"), Text<3>(" in")}};
};

extern UnitSettings unitSettings;


// Axis labels by curve unit: head 20 characters, time 10.
extern const Text<20> kHeadLabels[4];
extern const Text<10> kTimeLabels[4];


// Time label (10) and head label (20) of the current curve units.
void unitLabels(Text<10>& timeLabel, Text<20>& headLabel);

// Units screen and form (text screen), and the conversion command.
void drawUnitsScreen();
void editUnitField(int row, int col, int row2, const Array1<Text<3>, 4>& labels, int16_t& unitCode,
          Text<3>& labelOut);
void unitsForm();
void convertDataSetUnits();

// A model parameter's dimension: length^length time^time (model units).
struct ParameterDimension {
  int16_t length = 0;
  int16_t time = 0;
};
// Of parameter slot 1..kMaxParams of a model type; dimensionless outside.
ParameterDimension parameterDimension(int modelType, int slot);

// Rescale everything stored in a unit from the old units (the values
// unitSettings held before the form) to the current ones: the observations,
// the well geometry, the straight-line pick and the model parameters by
// their dimensions.
void convertStoredValues(const UnitSettings& old);

// Unit settings, Cooper settings, response table, fit error and the
// WORKING position back to their start-up values.
void resetModelsState();
