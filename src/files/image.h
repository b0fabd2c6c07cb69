// The data set as the files keep it: every field of the in-memory data set
// that belongs to one slug test, taken out of the global records and put
// back as a whole. The binary data-set file and the ASCII exchange form both
// go through this, so they store the same fields.
#pragma once
#include <cstdint>
#include <string>

#include "console/text.h"
#include "dataset/dataset.h"
#include "analysis/forward.h"
#include "analysis/units.h"

struct DataSetImage {
  Text<8> dataSetName;
  Text<4> dataKind;
  WellInfo well;          // header texts and geometry; the shared captions are not used
  float intakeRadius = 0.0f;
  ObservationTable obs;
  Array1<float, kMaxObservations> fitTime{}, fitHead{}, fitCalc{};
  int16_t fitCount = 0;
  AnalysisWindow window;
  ModelParameters model;  // modelType, paramCount, param, paramFixed, line pick
  UnitSettings units;     // the five codes
  bool batchInvert = false;
  bool modelCurrent = false;  // fitCalc and fit belong to the parameters
  FitError fit;
};

// The data set now in memory.
DataSetImage currentDataSet();
// Replace the data set in memory by the image. The resolution matrix is not
// kept in files, so resolutionCurrent is cleared.
void installDataSet(const DataSetImage& im);

// One visit per scalar field, in the order the files list them. The key is
// the field's name in both file forms; ranges are the values a field may
// hold without breaking the program.
struct FieldVisitor {
  virtual ~FieldVisitor() = default;
  virtual void text(const char* key, char* text, int length) = 0;
  virtual void real(const char* key, float& value) = 0;
  virtual void integer(const char* key, int16_t& value, int low, int high) = 0;
  // Unit code 1..4 of a time (true) or length unit.
  virtual void unit(const char* key, int16_t& code, bool time) = 0;
  // onWord/offWord: how the ASCII form spells the flag ("FIXED"/"FREE").
  virtual void flag(const char* key, bool& value, const char* onWord, const char* offWord) = 0;
  // One of count words, kept as its number 0..count-1.
  virtual void choice(const char* key, int16_t& code, const char* const* words, int count) = 0;
};
// The fields every data-set file has always kept.
void visitFields(DataSetImage& im, FieldVisitor& v);
// The fit's choices (misfit, readingNoise, initialHeadFixed): the binary
// file keeps them in a table of their own, so that files from before them
// still read (as LOG and FIXED).
void visitFitFields(DataSetImage& im, FieldVisitor& v);
// Both, in that order: the exchange form lists them all.
void visitAllFields(DataSetImage& im, FieldVisitor& v);

// "LOG", "HEADS" or "WEIGHTED".
const char* misfitWord(Misfit m);

// Bring the window and line-pick indices into 0..60, so that whatever is
// stored reads back (reading refuses them outside).
void clampIndices(DataSetImage& im);

// "" when every count, code and index is in range; otherwise what is wrong
// ("OBSCOUNT 75 OUT OF RANGE").
std::string checkDataSet(const DataSetImage& im);

// Unit names of the exchange form, by code 1..4.
const char* timeUnitWord(int code);
const char* lengthUnitWord(int code);
