// Water-level logger exports: which columns hold the time and the level,
// and the slug test in them (start, static level, displacements), read in
// passes over the file so that memory does not grow with it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace logger {

// Where the bytes come from: a file read piece by piece, or text in memory.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::uint64_t size() const = 0;
  // Up to n bytes from offset; the count read (0 at the end), -1 on error.
  virtual long read(std::uint64_t offset, char* buf, std::size_t n) = 0;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(const std::string& text) : text_(text) {}
  std::uint64_t size() const override { return text_.size(); }
  long read(std::uint64_t offset, char* buf, std::size_t n) override;

 private:
  const std::string& text_;
};

class FileSource : public Source {
 public:
  explicit FileSource(int fd);  // takes the descriptor
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  std::uint64_t size() const override { return size_; }
  long read(std::uint64_t offset, char* buf, std::size_t n) override;

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// What a level column measures: a level (depth, water level, pressure...)
// or what may already be the change from the static level (head,
// displacement, drawdown).
enum class LevelKind { Level, Change };

struct Layout {
  char delimiter = ',';      // ',', ';', '\t', or ' ' for runs of blanks
  bool decimalComma = false;
  int headerLine = 0;        // counted from 1
  std::uint64_t dataOffset = 0;  // first byte after the header line
  std::vector<std::string> header;  // the column names
  std::vector<std::vector<std::string>> firstRows;  // fields of the first rows, for the choice form
  int timeCol = -1;          // elapsed time, or a date (with or without its clock time)
  int clockCol = -1;         // the clock time beside a date column
  int msCol = -1;            // milliseconds to add to the time
  int dateCol = -1;          // a date beside an elapsed time: the date of the test
  bool dayFirst = false;     // slashed dates read d/m/yyyy
  std::string dateOrder;     // how slashed dates were read, and why: shown back; empty when none
  bool serialDays = false;   // the time column holds spreadsheet day numbers (days since 1899-12-30)
  bool dated = false;        // timeCol holds dates
  double timeSeconds = 0;    // seconds per unit of an elapsed time; 0: the curve unit
  int levelCol = -1;
  double levelMetres = 0;    // metres (of water) per unit of the level; 0: the curve unit
  LevelKind kind = LevelKind::Level;
  std::string timeUnit, levelUnit;  // as shown back: "s", "date", "ft", "psi"
  std::string unclear;       // why the user must choose the columns; empty when clear
  // A column the header's words do not name, taken by what it holds
  // ("clock times", "its step and recovery"): shown and said as a guess.
  std::string timeGuess, levelGuess;
  // Columns of numbers the level is to be chosen from by a pass over the
  // readings (settleColumns); empty once chosen.
  std::vector<int> levelChoices;
  std::string notesUnit;     // "UNIT: m" of the notes, for a level column without a unit
  // What the record says of itself, in its notes or header.
  std::string site, serial;
  std::string style;         // the shape of the file, shown back ("sections file", "columns")
};

// Called between pieces of a pass with the share of the whole work done;
// false stops the reading.
using Progress = std::function<bool(double done)>;

// The start of a file (its first piece; whole when it is all of it) to a
// logger layout; false when it is none (the key = value form or plain
// columns of time and head).
bool detectLayout(const std::string& head, bool whole, Layout& out);

// The level among the columns of levelChoices: the one whose largest step
// stands well above its noise and is followed by a recovery, from one pass
// over the readings; two as good, or none, leave the columns unclear.
// false when stopped or the file does not read.
bool settleColumns(Source& src, Layout& layout, const Progress& progress, bool& stopped);

// What the content chose where the header's words did not: one line each,
// as shown in a run.
std::vector<std::string> guessNotes(const Layout& layout);

// Plain columns of the text from dataOffset (the line before it numbered
// lineBefore) as a logger record: timeCol and levelCol (from 0) hold the
// time and the level. false when they do not read as one.
bool columnsLayout(const std::string& text, std::uint64_t dataOffset, int lineBefore, int timeCol, int levelCol,
                   Layout& out);

// Set the time column from a unit word ("s", "min", "hr", "day" or
// "date") and the level column from a unit word ("m", "cm", "ft", "in",
// "mm", "psi", "kpa", "bar", "mbar", "" for the curve unit). The fault in
// words, or "" when the choice reads.
std::string chooseColumns(Layout& layout, int timeCol, const std::string& timeUnit, int levelCol,
                          const std::string& levelUnit);

// Unit words and factors the reader knows; false for an unknown word.
bool timeUnitSeconds(const std::string& word, double& seconds, std::string& shown);
bool levelUnitMetres(const std::string& word, double& metres, std::string& shown);
// The unit a column's name carries (in brackets, after a comma, its last
// word): seconds for a time, metres for a level; false when it names none.
bool nameUnit(const std::string& name, bool time, double& factor, std::string& shown);

// The units of the data set the points go into.
struct Target {
  double curveTimeSeconds = 1;   // seconds per curve time unit
  double curveLengthMetres = 1;  // metres per curve length unit
};

// What the user may change in the start/static form.
struct Choice {
  int test = 0;                // which of the tests found, from 0
  // Readings this many noise widths from the static level are left out:
  // there the noise is a tenth of the displacement, and the logarithmic
  // misfit would weigh them as much as any other.
  double noiseWidths = 10;
  bool startGiven = false;
  double startAfterFirst = 0;  // seconds after the first reading
  bool staticGiven = false;
  double staticLevel = 0;      // in the level column's unit
};

// A step that starts a test.
struct Step {
  long index = -1;          // reading number, from 0
  double time = 0;          // seconds
  double level = 0;         // of the reading at the step
  double before = 0;        // of the reading before it
  std::uint64_t offset = 0;
  double spreadBefore = 0;  // of the levels before it
};

struct Test {
  // The whole file.
  long readings = 0;        // rows whose time and level read
  long unreadable = 0;      // data rows whose time or level did not
  double firstTime = 0;     // seconds, of the first reading
  double resolution = 0;    // of the level as written (its last decimal), level unit
  double firstDate = -1;    // seconds since 1970 of the first reading of a dated record, else -1
  // The tests: every step well above the noise that starts a recovery,
  // the first where the level had come back from the one before.
  std::vector<Step> steps;
  // The chosen test's step, where it starts unless the user says otherwise.
  long autoStartIndex = -1;
  double autoStartTime = 0;
  double autoStartLevel = 0;
  std::uint64_t autoStartOffset = 0;
  long autoBefore = 0;
  // A displacement column whose readings begin with the slug under way (no
  // flat stretch before the largest step): the test starts at the first
  // reading, time zero is the elapsed clock's own, the static level zero.
  bool autoFromFirst = false;
  bool fromFirst = false;   // as chosen
  // As chosen.
  long startIndex = -1;     // reading number of the start, from 0
  double startTime = 0;     // seconds
  double startLevel = 0;    // level unit
  std::uint64_t startOffset = 0;
  long beforeStart = 0;     // readings before the start
  long quiet = 0;           // of them, the quiet stretch the static level and the noise come from
  double staticLevel = 0;   // level unit
  bool staticTyped = false;
  bool staticAssumed = false;  // zero for a displacement column with nothing before the start
  double h0 = 0;            // curve length unit
  long atStart = 0;         // readings after the start at its very time
  long notPositive = 0;     // at or past the static level
  double noise = 0;         // of one reading, level unit; 0 when not known
  long withinNoise = 0;     // displacements within noiseWidths noises of the static level
  long transient = 0;       // readings after the start left out as a splash or ringing
  bool h0FromShape = false; // H0 from the recovery's early shape, not the start reading
  bool oscillating = false; // the displacement swings through the static level: kept with its sign
  std::uint64_t endOffset = 0;  // where the test ends: the next test's start, or the file's end
  long usable = 0;          // readings with a positive time and displacement
  std::vector<float> time, head;  // the kept points, curve units
};

// One pass over the file: readings, the largest step. false with fault
// (and line, 0 when none) when the file does not read; stopped: the
// progress callback said stop.
bool survey(Source& src, const Layout& layout, const Target& target, Test& test, const Progress& progress,
            std::string& fault, long& line, bool& stopped);

// The test for a choice of start and static level: the start reading, the
// static level (median of the readings before the start unless typed),
// displacements of the direction of the start, the points thinned to keep
// in log time. false with fault when no test comes of it.
bool analyse(Source& src, const Layout& layout, const Target& target, const Choice& choice, int keep,
             Test& test, const Progress& progress, std::string& fault, bool& stopped);

}  // namespace logger
