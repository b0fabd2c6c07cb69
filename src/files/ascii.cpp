#include "files/ascii.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

#include "console/console.h"
#include "console/statement.h"
#include "console/unattended.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "reports/report.h"
#include "reports/results.h"
#include "files/fields.h"
#include "files/oscillation.h"
#include "files/import_forms.h"
#include "files/logger.h"
#include "files/paths.h"
#include "files/replace.h"
#include "files/xle.h"

namespace fs = std::filesystem;

namespace {

const Text<3> kTextExtension{"TXT"};
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr int kKeyWidth = 17;

std::string trim(const std::string& s) { return fields::trimmed(s); }

// ------------------------------------------------------------ numbers

std::string shortest(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A real as people write it: "0.457", "3.9E-05", "3,5" (decimal comma).
// Non-finite spellings only where the program itself writes them.
bool parseReal(const std::string& text, float& v, bool nonFinite) {
  std::string_view s = fields::trim(text);
  if (s.empty()) return false;
  if (nonFinite) {
    std::string l = lowerCase(std::string(s));
    if (l == "nan") return v = std::numeric_limits<float>::quiet_NaN(), true;
    if (l == "inf" || l == "+inf") return v = std::numeric_limits<float>::infinity(), true;
    if (l == "-inf") return v = -std::numeric_limits<float>::infinity(), true;
  }
  if (fields::readNumber(s, true, v)) return true;
  // Beyond the largest real: infinite, where that may be written.
  double d;
  if (!nonFinite || !fields::readNumber(s, true, d)) return false;
  v = float(d);
  return true;
}

// A time: a number, or an elapsed time as [h:]mm:ss(.s).
bool parseTime(const std::string& text, float& v) {
  std::string s = trim(text);
  if (s.find(':') == std::string::npos) return parseReal(s, v, false);
  double total;
  bool colon;
  if (!fields::readElapsed(s, true, total, colon)) return false;
  // 3E38 hours is a number, but not as seconds.
  if (!std::isfinite(float(total))) return false;
  v = float(total);
  return true;
}

bool parseWhole(const std::string& text, long& v) {
  std::string s = trim(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long x = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size() || errno == ERANGE) return false;
  v = x;
  return true;
}

// ------------------------------------------------------------ lines

// The line at text[at...], ended by LF, CRLF or a lone CR (old Macintosh
// exports); at moves past the line end.
bool nextLine(const std::string& text, std::size_t& at, std::string& line) {
  if (at >= text.size()) return false;
  std::size_t end = text.find_first_of("\r\n", at);
  if (end == std::string::npos) end = text.size();
  line.assign(text, at, end - at);
  at = end;
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  return true;
}

std::vector<std::string> splitFields(const std::string& line) { return fields::split(line); }

int timeRank(const std::string& field) {
  std::string f = upperCase(trim(field));
  if (f.find("ELAPSED") != std::string::npos) return 0;
  if (f.find("TIME") != std::string::npos) return 1;
  auto starts = [&](const char* p) { return f.rfind(p, 0) == 0; };
  if (f == "T" || starts("T ") || starts("T(") || starts("T[") || starts("SEC") || starts("MIN")) return 2;
  return -1;
}

int headRank(const std::string& field) {
  std::string f = upperCase(trim(field));
  if (f.find("HEAD") != std::string::npos) return 0;
  if (f.find("DISPLACEMENT") != std::string::npos) return 1;
  if (f.find("LEVEL") != std::string::npos) return 2;
  auto starts = [&](const char* p) { return f.rfind(p, 0) == 0; };
  if (f == "H" || starts("H ") || starts("H(") || starts("H[")) return 3;
  return -1;
}

// A logger header: the best-named time column and, among the others, the
// best-named head column.
bool headerColumns(const std::vector<std::string>& fields, int& timeCol, int& headCol) {
  int best = 99;
  timeCol = headCol = -1;
  for (int i = 0; i < int(fields.size()); ++i) {
    int r = timeRank(fields[std::size_t(i)]);
    if (r >= 0 && r < best) best = r, timeCol = i;
  }
  best = 99;
  for (int i = 0; i < int(fields.size()); ++i) {
    if (i == timeCol) continue;
    int r = headRank(fields[std::size_t(i)]);
    if (r >= 0 && r < best) best = r, headCol = i;
  }
  return timeCol >= 0 && headCol >= 0;
}

struct Row {
  float time = 0, head = 0, calc = 0;
  bool masked = false;
  int line = 0;
};

// time head [mask] [calc]; maxColumns 0: further columns are ignored.
bool parseRow(const std::vector<std::string>& f, bool withMask, bool withCalc, int maxColumns, bool nonFinite,
              Row& row, std::string& fault) {
  if (f.size() < 2) {
    fault = "TIME AND HEAD EXPECTED";
    return false;
  }
  if (maxColumns > 0 && int(f.size()) > maxColumns) {
    fault = "AT MOST " + std::to_string(maxColumns) + " COLUMNS EXPECTED";
    return false;
  }
  bool timeOk = nonFinite ? parseReal(f[0], row.time, true) : parseTime(f[0], row.time);
  if (!timeOk) {
    fault = "NUMBER EXPECTED FOR THE TIME";
    return false;
  }
  if (!parseReal(f[1], row.head, nonFinite)) {
    fault = "NUMBER EXPECTED FOR THE HEAD";
    return false;
  }
  std::size_t next = 2;
  if (withMask && f.size() > next) {
    const std::string m = trim(f[next++]);
    if (m != "0" && m != "1") {
      fault = "MASK FLAG MUST BE 0 OR 1";
      return false;
    }
    row.masked = m == "1";
  }
  if (withCalc && f.size() > next && !parseReal(f[next], row.calc, nonFinite)) {
    fault = "NUMBER EXPECTED FOR THE CALCULATED HEAD";
    return false;
  }
  return true;
}

// ------------------------------------------------------------ keys

// Text value: blanks around it dropped; double quotes keep leading blanks.
std::string textValue(const std::string& raw) {
  std::string v = trim(raw);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

struct KeyAssign : FieldVisitor {
  std::string key, value, fault;
  bool matched = false;
  bool is(const char* k) {
    if (matched || lowerCase(k) != key) return false;
    matched = true;
    return true;
  }
  void bad(const char* k, const std::string& what) { fault = upperCase(k) + ": " + what; }
  void text(const char* k, char* t, int n) override {
    if (!is(k)) return;
    std::string v = textValue(value);
    if (int(v.size()) > n) return bad(k, "AT MOST " + std::to_string(n) + " CHARACTERS");
    if (std::strcmp(k, "dataSetName") == 0) v = upperCase(v);
    for (int i = 0; i < n; ++i) t[i] = i < int(v.size()) ? v[std::size_t(i)] : ' ';
  }
  void real(const char* k, float& v) override {
    if (!is(k)) return;
    if (!parseReal(value, v, true)) bad(k, "NUMBER EXPECTED");
  }
  void integer(const char* k, int16_t& v, int low, int high) override {
    if (!is(k)) return;
    long x;
    if (!parseWhole(value, x) || x < low || x > high)
      return bad(k, "WHOLE NUMBER FROM " + std::to_string(low) + " TO " + std::to_string(high) + " EXPECTED");
    v = int16_t(x);
  }
  void unit(const char* k, int16_t& code, bool time) override {
    if (!is(k)) return;
    std::string w = lowerCase(trim(value));
    long x;
    for (int c = 1; c <= 4; ++c)
      if (w == (time ? timeUnitWord(c) : lengthUnitWord(c))) {
        code = int16_t(c);
        return;
      }
    if (parseWhole(w, x) && x >= 1 && x <= 4) {
      code = int16_t(x);
      return;
    }
    bad(k, time ? "SEC, MIN, HR OR DAY EXPECTED" : "M, CM, FT OR IN EXPECTED");
  }
  void flag(const char* k, bool& v, const char* on, const char* off) override {
    if (!is(k)) return;
    std::string w = upperCase(trim(value));
    if (w == on || w == "YES" || w == "Y" || w == "TRUE" || w == "1") v = true;
    else if (w == off || w == "NO" || w == "N" || w == "FALSE" || w == "0") v = false;
    else bad(k, std::string(on) + " OR " + off + " EXPECTED");
  }
  void choice(const char* k, int16_t& code, const char* const* words, int count) override {
    if (!is(k)) return;
    std::string w = upperCase(trim(value)), expected;
    for (int c = 0; c < count; ++c) {
      if (w == words[c]) {
        code = int16_t(c);
        return;
      }
      expected += std::string(c == 0 ? "" : c + 1 == count ? " OR " : ", ") + words[c];
    }
    bad(k, expected + " EXPECTED");
  }
};

// "key = value" with an identifier for key.
bool splitKey(const std::string& line, std::string& key, std::string& value) {
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = trim(line.substr(0, eq));
  if (key.empty() || !std::isalpha(static_cast<unsigned char>(key[0]))) return false;
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  key = lowerCase(key);
  value = line.substr(eq + 1);
  return true;
}

void rebuildActiveOf(DataSetImage& im) {
  im.fitCount = 0;
  for (int i = 1; i <= im.obs.obsCount; ++i) {
    if (im.obs.obsMasked(i)) continue;
    ++im.fitCount;
    im.fitTime(im.fitCount) = im.obs.obsTime(i);
    im.fitHead(im.fitCount) = im.obs.obsHead(i);
    im.fitCalc(im.fitCount) = im.obs.obsCalc(i);
  }
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The base data set without its observations, name and kind: what a read
// fills in.
DataSetImage emptiedImage(const DataSetImage& base) {
  DataSetImage im = base;
  im.dataSetName.blank();
  im.dataKind.blank();
  im.obs.obsTime.fill(0.0f);
  im.obs.obsHead.fill(0.0f);
  im.obs.obsCalc.fill(0.0f);
  im.obs.obsMasked.fill(false);
  im.obs.obsCount = 0;
  im.fitTime.fill(0.0f);
  im.fitHead.fill(0.0f);
  im.fitCalc.fill(0.0f);
  im.fitCount = 0;
  im.batchInvert = false;
  im.modelCurrent = false;
  // The fit's choices belong to the data read; a form from before them
  // gives no key and so reads as LOG with the initial head FIXED.
  ModelParameters start;
  im.model.misfit = start.misfit;
  im.model.readingNoise = start.readingNoise;
  im.model.initialHeadFixed = start.initialHeadFixed;
  return im;
}

const double kSecondsPer[4] = {1, 60, 3600, 86400};
const double kMetresPer[4] = {1, 0.01, 0.3048, 0.0254};
double unitValue(const double* table, int code) { return table[std::clamp(code, 1, 4) - 1]; }

logger::Target targetOf(const UnitSettings& u) {
  logger::Target t;
  t.curveTimeSeconds = unitValue(kSecondsPer, u.curveTimeUnit);
  t.curveLengthMetres = unitValue(kMetresPer, u.curveDistanceUnit);
  return t;
}

// The calendar date of a day counted from 1970-01-01 (proleptic Gregorian).
struct CivilDate {
  long year, month, day;
};
CivilDate civilDate(long daysSince1970) {
  long z = daysSince1970 + 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long d = doy - (153 * mp + 2) / 5 + 1;
  long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  return {y, m, d};
}

// The date of a reading as the header's DD-MON-YY.
std::string testDateOf(double secondsSince1970) {
  static const char* months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const CivilDate c = civilDate(long(std::floor(secondsSince1970 / 86400.0)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%s-%02d", int(c.day), months[c.month - 1], int(((c.year % 100) + 100) % 100));
  return buf;
}

// An oscillating test read for a high-K model is fitted on its heads: they
// have no logarithm.
void oscillatingMisfit(DataSetImage& im, bool oscillating) {
  if (oscillating && highKModel(im.model.modelType) && im.model.misfit == Misfit::Log) im.model.misfit = Misfit::Heads;
}

// The slug test's points as the data set: displacements against the time
// since the start, H0 as the initial head (in the well length unit), the
// noise of a reading, and the record's own site, serial number and date
// where it gives them.
DataSetImage loggerImage(const DataSetImage& base, const logger::Layout& L, const logger::Test& t) {
  DataSetImage im = emptiedImage(base);
  im.obs.obsCount = int16_t(std::min<std::size_t>(t.time.size(), kMaxObservations));
  for (int i = 1; i <= im.obs.obsCount; ++i) {
    im.obs.obsTime(i) = t.time[std::size_t(i - 1)];
    im.obs.obsHead(i) = t.head[std::size_t(i - 1)];
  }
  rebuildActiveOf(im);
  im.window.setAll(im.fitCount);
  im.well.initialHead = float(t.h0 * unitValue(kMetresPer, base.units.curveDistanceUnit) /
                              unitValue(kMetresPer, base.units.wellDistanceUnit));
  double lengthFactor = L.levelMetres > 0 ? L.levelMetres / unitValue(kMetresPer, base.units.curveDistanceUnit) : 1;
  im.model.readingNoise = float(t.noise * lengthFactor);
  oscillatingMisfit(im, t.oscillating);
  if (!L.site.empty()) {
    // The county was the old site's.
    im.well.location.assign(L.site.substr(0, 30));
    im.well.county.blank();
  }
  if (!L.serial.empty()) im.well.wellNumber.assign(L.serial.substr(0, 10));
  if (t.firstDate >= 0) im.well.testDate.assign(testDateOf(t.firstDate));
  return im;
}

const char* lengthWord(int code) {
  static const char* words[4] = {"m", "cm", "ft", "in"};
  return words[std::clamp(code, 1, 4) - 1];
}

// ------------------------------------------------------------ writing

struct Writer : FieldVisitor {
  std::string out;
  void line(const char* key, const std::string& v) {
    std::string k = key;
    k.resize(std::max<std::size_t>(k.size(), kKeyWidth), ' ');
    out += k + " =";
    if (!v.empty()) out += " " + v;
    out += '\n';
  }
  void text(const char* key, char* t, int n) override {
    std::string v(t, std::size_t(n));
    for (char& c : v)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    v.erase(v.find_last_not_of(' ') + 1);
    if (!v.empty() && (v.front() == ' ' || v.front() == '"')) v = '"' + v + '"';
    line(key, v);
  }
  void real(const char* key, float& v) override { line(key, shortest(v)); }
  void integer(const char* key, int16_t& v, int, int) override { line(key, std::to_string(v)); }
  void unit(const char* key, int16_t& code, bool time) override {
    line(key, time ? timeUnitWord(code) : lengthUnitWord(code));
  }
  void flag(const char* key, bool& v, const char* on, const char* off) override { line(key, v ? on : off); }
  void choice(const char* key, int16_t& code, const char* const* words, int count) override {
    line(key, code >= 0 && code < count ? words[code] : std::to_string(code));
  }
};

std::string column(const std::string& s, std::size_t width) {
  return s.size() >= width ? " " + s : std::string(width - s.size(), ' ') + s;
}

// ------------------------------------------------------------ files

std::string nameOf(const Text<16>& file) {
  std::string s = file.trimmed();
  std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

std::optional<fs::path> hostFile(const std::string& name) {
  int err = 0;
  auto p = vpc::dos::hostPath(name, &err);
  if (!p) {
    if (err == vpc::dos::kInvalidDrive) warnBox("DRIVE OF " + name + " IS INVALID");
    else if (err == vpc::dos::kNotReady) warnBox("DRIVE OF " + name + " IS NOT READY");
    else if (err == vpc::dos::kAccessDenied) warnBox(name + " LEADS OUTSIDE ITS DRIVE");
    else warnBox("PATH OF " + name + " NOT FOUND");
  }
  return p;
}

// Progress of a long read on the status line, and Ctrl-K to stop it.
class ReadProgress {
 public:
  explicit ReadProgress(const std::string& name) : name_(name), start_(std::chrono::steady_clock::now()) {
    armAbortKey();
  }
  ~ReadProgress() {
    if (shown_) blankRow(24);
    disarmAbortKey();
  }
  bool operator()(double done) {
    if (abortKeyPressed()) return false;
    auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::milliseconds(500)) return true;
    int pct = std::clamp(int(done * 100), 0, 99);
    if (shown_ && pct == lastPct_) return true;
    std::string line = " READING " + name_ + ": " + std::to_string(pct) + " %   <CTRL-K> STOPS";
    blankRow(24);
    putString(24, 0, line.substr(0, 79));
    shown_ = true;
    lastPct_ = pct;
    return true;
  }

 private:
  std::string name_;
  std::chrono::steady_clock::time_point start_;
  bool shown_ = false;
  int lastPct_ = -1;
};

// The clock time of a dated record's reading, as the record has it.
std::string clockOf(double secondsSince1970) {
  const long z = long(std::floor(secondsSince1970 / 86400.0));
  const double rest = secondsSince1970 - double(z) * 86400.0;
  const CivilDate c = civilDate(z);
  const long sec = long(std::floor(rest));
  char buf[128];
  std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", c.year, c.month, c.day, sec / 3600, sec / 60 % 60,
                sec % 60);
  return buf;
}

// Where the readings of a logger record came from, for the printer report
// and the results table: the static level and the start as found or
// chosen, and every reading left out with why.
void keepLoggerSource(const std::string& name, const logger::Layout& L, const logger::Test& t, int kept) {
  ReadingSource& r = readingSource;
  r = ReadingSource{};
  r.file = name;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.6g %s", t.staticLevel, L.levelUnit.c_str());
  r.staticLevel = buf;
  if (t.staticTyped)
    r.staticLevel += " (TYPED)";
  else if (t.staticAssumed)
    r.staticLevel += " (TAKEN AS 0: DISPLACEMENTS FROM THE FIRST READING)";
  else
    r.staticLevel += " (MEDIAN OF " + std::to_string(t.quiet) + " QUIET READINGS BEFORE THE START)";
  if (t.firstDate >= 0) {
    r.start = clockOf(t.startTime);
  } else {
    std::snprintf(buf, sizeof buf, "%.6g S AFTER THE FIRST READING", t.startTime - t.firstTime);
    r.start = buf;
  }
  auto left = [&](long n, const std::string& why) {
    if (n > 0) r.leftOut.push_back(std::to_string(n) + " " + why);
  };
  left(t.beforeStart, "BEFORE THE START (THE STATIC LEVEL'S)");
  left(t.transient, "AFTER THE START AS A SPLASH OR RINGING");
  left(t.notPositive, "AT OR PAST THE STATIC LEVEL");
  left(t.withinNoise, "WITHIN THE NOISE OF THE STATIC LEVEL");
  // The rest were merged into points or thinned out in log time.
  left(t.usable - kept, "MERGED OR THINNED TO KEEP " + std::to_string(kept) + " POINTS, EVEN IN LOG TIME");
  left(t.unreadable, "ROWS WHOSE TIME OR LEVEL DID NOT READ");
}

void keepPlainSource(const std::string& name, const AsciiRead& a) {
  ReadingSource& r = readingSource;
  r = ReadingSource{};
  r.file = name;
  if (a.leftOut > 0) r.leftOut.push_back(std::to_string(a.leftOut) + " WITHOUT A POSITIVE TIME AND HEAD");
  if (a.found - a.leftOut > a.kept)
    r.leftOut.push_back(std::to_string(a.found - a.leftOut - a.kept) + " TO KEEP " + std::to_string(a.kept) +
                        ", SPREAD EVENLY IN LOG TIME");
}

void stoppedBox(const std::string& name) { warnBox("READING OF " + name + " STOPPED;DATA SET NOT CHANGED"); }

const char* const kOscillatingNote =
    "THE DISPLACEMENT OSCILLATES ABOUT THE STATIC LEVEL: READINGS KEPT WITH THEIR SIGN, EVENLY IN TIME; MODEL 6 OR 7 "
    "FITS IT";

// What a read of a record left out or chose that a user would want to
// check, one line each.
std::vector<std::string> importNotes(const logger::Layout& L, const logger::Test& t, const char* lengthUnit) {
  std::vector<std::string> notes = logger::guessNotes(L);
  char buf[160];
  if (t.h0FromShape) {
    std::snprintf(buf, sizeof buf, "H0 %.4g %s FROM THE RECOVERY'S EARLY SHAPE, %ld READINGS AT THE SLUG MOMENT LEFT OUT",
                  t.h0, upperCase(lengthUnit).c_str(), t.transient);
    notes.push_back(buf);
  }
  if (t.oscillating) notes.push_back(kOscillatingNote);
  if (t.withinNoise > 0)
    notes.push_back(std::to_string(t.withinNoise) + " READINGS LEFT OUT WITHIN THE NOISE OF THE STATIC LEVEL");
  if (!L.dateOrder.empty() && L.dateOrder.find("guessed") != std::string::npos)
    notes.push_back("DATES READ " + upperCase(L.dateOrder));
  return notes;
}

// A logger export: the columns (asked for when unclear), a pass for the
// readings and the start, then the test shown until the user takes it.
bool readLogger(const std::string& name, logger::Source& src, logger::Layout layout) {
  if (!layout.levelChoices.empty()) {
    bool stopped = false;
    bool read;
    {
      ReadProgress progress(name);
      read = logger::settleColumns(src, layout, std::ref(progress), stopped);
    }
    if (stopped) {
      stoppedBox(name);
      return false;
    }
    if (!read) {
      warnBox("FILE " + name + ":;THE FILE CANNOT BE READ;DATA SET NOT CHANGED");
      return false;
    }
  }
  if (!layout.unclear.empty()) {
    if (unattendedRun()) {
      warnBox("FILE " + name + ", LINE " + std::to_string(layout.headerLine) + ":;COLUMNS NOT CLEAR: " +
             layout.unclear + ";DATA SET NOT CHANGED");
      return false;
    }
    if (!columnChoiceForm(name, layout)) return false;
  }
  DataSetImage base = currentDataSet();
  logger::Target target = targetOf(base.units);
  logger::Test t;
  std::string fault;
  long line = 0;
  bool stopped = false;
  {
    ReadProgress progress(name);
    if (!logger::survey(src, layout, target, t, std::ref(progress), fault, line, stopped)) {
      if (stopped) {
        stoppedBox(name);
      } else {
        std::string where = line > 0 ? "FILE " + name + ", LINE " + std::to_string(line) + ":" : "FILE " + name + ":";
        warnBox(where + ";" + fault + ";DATA SET NOT CHANGED");
      }
      return false;
    }
  }
  logger::Choice choice;
  WellRadii radii{base.well.casingRadius, base.intakeRadius, lengthWord(base.units.wellDistanceUnit)};
  if (unattendedRun()) {
    // No one to ask: the test as found, or the reason there is none; the
    // guesses a user would check are said on the way.
    if (t.steps.size() > 1) {
      infoBox("FILE " + name + ": THE RECORD HOLDS " + std::to_string(t.steps.size()) + " TESTS");
      for (;;) {
        consoleWrite(" WHICH TEST?");
        std::string answer;
        {
          Asking which(vpc::Question::Line, "", "\r");
          answer = readAnswerLine();
        }
        long n = 1;
        if (answer.empty() || (parseWhole(answer, n) && n >= 1 && n <= long(t.steps.size()))) {
          choice.test = int(n - 1);
          break;
        }
        warnBox("FILE " + name + ": TEST 1 TO " + std::to_string(t.steps.size()) + " EXPECTED;DATA SET NOT CHANGED");
        return false;
      }
    }
    logger::analyse(src, layout, target, choice, kMaxObservations, t, {}, fault, stopped);
    if (!fault.empty()) {
      warnBox("FILE " + name + ":;" + fault + ";DATA SET NOT CHANGED");
      return false;
    }
    for (const std::string& note : importNotes(layout, t, lengthWord(base.units.curveDistanceUnit)))
      infoBox("FILE " + name + ": " + note);
    DataSetImage im = loggerImage(base, layout, t);
    installDataSet(im);
    keepLoggerSource(name, layout, t, im.obs.obsCount);
    consoleLine(" " + std::to_string(im.obs.obsCount) + " OBSERVATIONS READ FROM " + name);
    return true;
  }
  for (;;) {
    logger::Test tried = t;
    {
      ReadProgress progress(name);
      logger::analyse(src, layout, target, choice, kMaxObservations, tried, std::ref(progress), fault, stopped);
    }
    if (stopped) {
      stoppedBox(name);
      return false;
    }
    TestAnswer a = testChoiceForm(name, layout, tried, fault, lengthWord(base.units.curveDistanceUnit), choice, radii);
    if (a == TestAnswer::Cancel) {
      clearScreen();
      return false;
    }
    if (a == TestAnswer::Accept) {
      clearScreen();
      DataSetImage im = loggerImage(base, layout, tried);
      im.well.casingRadius = radii.casing;
      im.intakeRadius = radii.intake;
      installDataSet(im);
      keepLoggerSource(name, layout, tried, im.obs.obsCount);
      consoleLine(" " + std::to_string(im.obs.obsCount) + " OBSERVATIONS READ FROM " + name);
      return true;
    }
  }
}

bool readText(const std::string& name) {
  const bool hostName = vpc::dos::isHostPathName(name);
  if (!hostName && !vpc::deviceName(name).empty()) {
    warnBox(name + " IS A DEVICE;NOTHING READ");
    return false;
  }
  // A host path is opened as it is named: reading it is what was asked.
  auto path = hostName ? vpc::dos::hostPathName(name) : hostFile(name);
  if (!path) {
    if (hostName) warnBox("NO HOME DIRECTORY FOR " + name);
    return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) {
    // Something else than a file stands there: the reason, not "not found".
    fs::file_status st = fs::status(*path, ec);
    if (fs::is_directory(st))
      warnBox(name + " IS A DIRECTORY;NOTHING READ");
    else if (fs::exists(st))
      warnBox(name + " IS NOT A REGULAR FILE;NOTHING READ");
    else
      warnBox("FILE " + name + " NOT FOUND");
    return false;
  }
  {
    // A logger export is read in passes, never whole.
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      warnBox("CANNOT READ FILE " + name + ";" + upperCase(std::strerror(errno)));
      return false;
    }
    constexpr std::size_t kHead = 64 << 10;
    std::string head(kHead, '\0');
    ssize_t n = ::pread(fd, head.data(), kHead, 0);
    struct stat st;
    bool whole = ::fstat(fd, &st) == 0 && n >= 0 && std::uint64_t(n) >= std::uint64_t(st.st_size);
    head.resize(n > 0 ? std::size_t(n) : 0);
    logger::Layout layout;
    if (n >= 0 && !xle::looksLikeXml(head) && logger::detectLayout(head, whole, layout)) {
      logger::FileSource src(fd);
      return readLogger(name, src, layout);
    }
    ::close(fd);
  }
  if (fs::file_size(*path, ec) > kMaxFileBytes) {
    warnBox("FILE " + name + " IS TOO LARGE;NOTHING READ");
    return false;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in.is_open()) {
    warnBox("CANNOT READ FILE " + name);
    return false;
  }
  std::ostringstream text;
  if (fs::file_size(*path, ec) > 0) text << in.rdbuf();
  if (in.bad()) {
    warnBox("CANNOT READ FILE " + name);
    return false;
  }
  if (xle::looksLikeXml(text.str())) {
    // The level logger's XML file: the record it holds, read as any other.
    std::string record, fault;
    logger::Layout layout;
    if (!xle::toRecord(text.str(), record, fault)) {
      warnBox("FILE " + name + ":;" + fault + ";DATA SET NOT CHANGED");
      return false;
    }
    if (!logger::detectLayout(record, true, layout)) {
      warnBox("FILE " + name + ":;NO COLUMNS OF TIME AND LEVEL IN ITS CHANNELS;DATA SET NOT CHANGED");
      return false;
    }
    logger::MemorySource src(record);
    return readLogger(name, src, layout);
  }
  DataSetImage im;
  AsciiRead r = parseDataSet(text.str(), currentDataSet(), im);
  if (!r.ok) {
    std::string where = r.line > 0 ? "FILE " + name + ", LINE " + std::to_string(r.line) + ":" : "FILE " + name + ":";
    warnBox(where + ";" + r.fault + ";DATA SET NOT CHANGED");
    return false;
  }
  installDataSet(im);
  keepPlainSource(name, r);
  consoleLine(" " + std::to_string(r.kept) + " OBSERVATIONS READ FROM " + name);
  for (const std::string& note : r.notes) infoBox("FILE " + name + ": " + note);
  if (r.logger) return true;
  if (r.kept < r.found) {
    std::string box = std::to_string(r.found) + " OBSERVATIONS IN " + name + ";" + std::to_string(r.kept) + " KEPT";
    if (r.found - r.leftOut > r.kept) box += r.oscillating ? ", SPREAD EVENLY IN TIME" : ", SPREAD EVENLY IN LOG TIME";
    if (r.leftOut > 0)
      box += ";" + std::to_string(r.leftOut) +
             (r.oscillating ? " WITHOUT A POSITIVE TIME LEFT OUT" : " WITHOUT A POSITIVE TIME AND HEAD LEFT OUT");
    infoBox(box);
  }
  if (r.oscillating) infoBox(kOscillatingNote);
  return true;
}

bool writeText(const std::string& name, bool confirmed) {
  DataSetImage im = currentDataSet();
  clampIndices(im);
  std::string text = formatDataSet(im);
  std::string what = " DATA SET " + im.dataSetName.trimmed() + " WRITTEN TO " + name;
  if (!vpc::deviceName(name).empty()) {
    int err = 0;
    auto ch = vpc::openOutput(name, &err);
    bool ok = ch && ch->write(text) && ch->flush();
    if (ch) ch->close();
    if (!ok || (ch && ch->failed())) {
      warnBox("CANNOT WRITE TO " + name);
      return false;
    }
    consoleLine(what);
    return true;
  }
  auto path = hostFile(name);
  if (!path) return false;
  std::error_code ec;
  if (fs::is_directory(*path, ec)) {
    warnBox(name + " IS A DIRECTORY;NOTHING WRITTEN");
    return false;
  }
  // The rename below would put a plain file in place of a device or a pipe.
  if (fs::exists(*path, ec) && !fs::is_regular_file(*path, ec)) {
    warnBox(name + " IS NOT A REGULAR FILE;NOTHING WRITTEN");
    return false;
  }
  // Nor in place of a file its owner has made read-only.
  if (fs::exists(*path, ec) && ::access(path->c_str(), W_OK) != 0) {
    warnBox("CANNOT WRITE FILE " + name + ";" + upperCase(std::strerror(errno)));
    return false;
  }
  if (!confirmed && fs::exists(*path, ec)) {
    bool yes = false;
    askYesNo("FILE " + name + " EXISTS;WRITE OVER IT?", yes);
    if (!yes) return false;
  }
  std::string why;
  if (!replaceFile(*path, text, why)) {
    warnBox("CANNOT WRITE FILE " + name + ";" + upperCase(why));
    return false;
  }
  consoleLine(what);
  return true;
}

}  // namespace

std::string formatDataSet(const DataSetImage& imIn) {
  DataSetImage im = imIn;
  Writer w;
  w.out = "# VARNOK data set, ASCII exchange form\n";
  visitAllFields(im, w);
  w.line("observations", std::to_string(im.obs.obsCount));
  std::string& out = w.out;
  out += "#" + column("time", 15) + column("head", 16) + column("mask", 6) + column("calc", 16) + "\n";
  for (int i = 1; i <= im.obs.obsCount; ++i)
    out += column(shortest(im.obs.obsTime(i)), 16) + column(shortest(im.obs.obsHead(i)), 16) +
           column(im.obs.obsMasked(i) ? "1" : "0", 6) + column(shortest(im.obs.obsCalc(i)), 16) + "\n";

  // The working copy is written only when it is not what the table gives
  // (after FORWARD, a unit conversion or TRANSFER).
  DataSetImage rebuilt = im;
  rebuildActiveOf(rebuilt);
  bool same = rebuilt.fitCount == im.fitCount;
  for (int i = 1; same && i <= im.fitCount; ++i)
    same = sameBits(rebuilt.fitTime(i), im.fitTime(i)) && sameBits(rebuilt.fitHead(i), im.fitHead(i)) &&
           sameBits(rebuilt.fitCalc(i), im.fitCalc(i));
  if (!same) {
    w.line("activePoints", std::to_string(im.fitCount));
    out += "#" + column("time", 15) + column("head", 16) + column("calc", 16) + "\n";
    for (int i = 1; i <= im.fitCount; ++i)
      out += column(shortest(im.fitTime(i)), 16) + column(shortest(im.fitHead(i)), 16) +
             column(shortest(im.fitCalc(i)), 16) + "\n";
  }
  return out;
}

std::vector<int> thinByLogTime(const std::vector<float>& times, int keep) {
  int m = int(times.size());
  std::vector<int> idx;
  if (m <= keep || keep < 2) {
    for (int i = 0; i < std::min(m, std::max(keep, 0)); ++i) idx.push_back(i);
    return idx;
  }
  std::vector<double> lt(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) lt[std::size_t(i)] = std::log(double(times[std::size_t(i)]));
  double l0 = lt.front(), l1 = lt.back();
  idx.push_back(0);
  int prev = 0;
  for (int k = 1; k < keep - 1; ++k) {
    double target = l0 + (l1 - l0) * k / (keep - 1);
    // Leave room for the points still to come.
    int lo = prev + 1, hi = m - 1 - (keep - 1 - k);
    int j = int(std::lower_bound(lt.begin() + lo, lt.begin() + hi + 1, target) - lt.begin());
    if (j > hi) j = hi;
    if (j > lo && target - lt[std::size_t(j - 1)] <= lt[std::size_t(j)] - target) --j;
    idx.push_back(j);
    prev = j;
  }
  idx.push_back(m - 1);
  return idx;
}

AsciiRead parseDataSet(const std::string& text, const DataSetImage& base, DataSetImage& out, int test) {
  AsciiRead r;
  if (xle::looksLikeXml(text)) {
    std::string record;
    if (!xle::toRecord(text, record, r.fault)) return r;
    logger::Layout layout;
    if (!logger::detectLayout(record, true, layout)) {
      r.fault = "NO COLUMNS OF TIME AND LEVEL IN ITS CHANNELS";
      return r;
    }
    return parseDataSet(record, base, out, test);
  }
  logger::Layout layout;
  if (logger::detectLayout(text, true, layout)) {
    // A logger export, its test taken as found (the largest step, the median).
    r.logger = true;
    logger::MemorySource src(text);
    bool stopped = false;
    if (!logger::settleColumns(src, layout, {}, stopped)) {
      r.fault = "THE FILE CANNOT BE READ";
      return r;
    }
    if (!layout.unclear.empty()) {
      r.line = layout.headerLine;
      r.fault = "COLUMNS NOT CLEAR: " + layout.unclear;
      return r;
    }
    logger::Target target = targetOf(base.units);
    logger::Test t;
    long line = 0;
    logger::Choice choice;
    choice.test = test;
    if (!logger::survey(src, layout, target, t, {}, r.fault, line, stopped) ||
        !logger::analyse(src, layout, target, choice, kMaxObservations, t, {}, r.fault, stopped)) {
      r.line = int(line);
      return r;
    }
    r.tests = int(t.steps.size());
    r.notes = importNotes(layout, t, lengthWord(base.units.curveDistanceUnit));
    out = loggerImage(base, layout, t);
    r.ok = true;
    r.found = int(std::min<long>(t.readings, std::numeric_limits<int>::max()));
    r.kept = out.obs.obsCount;
    r.leftOut = int(std::min<long>(t.notPositive, std::numeric_limits<int>::max()));
    return r;
  }
  DataSetImage im = emptiedImage(base);

  auto fail = [&](int line, std::string fault) {
    r.ok = false;
    r.line = line;
    r.fault = std::move(fault);
    return r;
  };

  enum class Block { None, Obs, Active } block = Block::None;
  long want = 0;
  int blockLine = 0;
  std::vector<Row> obsRows, activeRows;
  bool keyed = false, activeGiven = false, windowGiven = false, dataStarted = false, byHeader = false;
  int timeCol = -1, headCol = -1;
  bool haveHeader = false, plainHeader = false, blankHeader = false;
  std::size_t headerWidth = 0;
  // Units the header gives its time and head ("Elapsed time (min)",
  // "Head (cm)"): the columns are in those, not in the curve units.
  double timeFactor = 1, headFactor = 1;
  std::string timeShown, headShown;

  std::string raw;
  int lineNo = 0;
  std::size_t at = 0, lineAt = 0, firstDataAt = 0;
  int firstDataLine = 0;
  while ((lineAt = at, nextLine(text, at, raw))) {
    ++lineNo;
    if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;

    std::string fault;
    if (block != Block::None) {
      Row row;
      bool obs = block == Block::Obs;
      if (!parseRow(splitFields(line), obs, true, obs ? 4 : 3, true, row, fault)) return fail(lineNo, fault);
      (obs ? obsRows : activeRows).push_back(row);
      if (long((obs ? obsRows : activeRows).size()) == want) block = Block::None;
      continue;
    }

    std::string key, value;
    if (!dataStarted && splitKey(line, key, value)) {
      if (key == "observations" || key == "activepoints") {
        bool obs = key == "observations";
        long limit = obs ? 1000000 : kMaxObservations;
        if (!parseWhole(value, want) || want < 0 || want > limit)
          return fail(lineNo, obs ? "OBSERVATIONS: NUMBER OF OBSERVATIONS EXPECTED"
                                  : "ACTIVEPOINTS: WHOLE NUMBER FROM 0 TO 60 EXPECTED");
        if ((obs && !obsRows.empty()) || (!obs && activeGiven)) return fail(lineNo, upperCase(key) + " GIVEN TWICE");
        keyed = true;
        activeGiven = activeGiven || !obs;
        blockLine = lineNo;
        block = want > 0 ? (obs ? Block::Obs : Block::Active) : Block::None;
        continue;
      }
      KeyAssign a;
      a.key = key;
      a.value = value;
      visitAllFields(im, a);
      if (a.matched) {
        if (!a.fault.empty()) return fail(lineNo, a.fault);
        keyed = true;
        windowGiven = windowGiven || key == "fitfirst" || key == "fitlast" || key == "fitspan";
        continue;
      }
      if (keyed) return fail(lineNo, "UNKNOWN KEY " + upperCase(key));
      // Before any key of ours, a line with "=" is part of someone's header.
    } else if (keyed) {
      return fail(lineNo, "KEY = VALUE EXPECTED");
    }

    // Plain columns or a logger export.
    std::vector<std::string> f = splitFields(line);
    if (!dataStarted) {
      Row row;
      int last = std::max(timeCol, headCol);
      // Split at blanks, "Time (s)  Head (m)" is four words over two columns:
      // its positions fit the rows only when the counts agree.
      bool aligned = !blankHeader || f.size() == headerWidth;
      if (haveHeader && !plainHeader && aligned && int(f.size()) > last &&
          parseTime(f[std::size_t(timeCol)], row.time) &&
          parseReal(f[std::size_t(headCol)], row.head, false)) {
        dataStarted = byHeader = true;
        firstDataAt = lineAt;
        firstDataLine = lineNo;
        row.line = lineNo;
        obsRows.push_back(row);
        continue;
      }
      if (f.size() >= 2 && parseTime(f[0], row.time) && parseReal(f[1], row.head, false)) {
        dataStarted = true;
        firstDataAt = lineAt;
        firstDataLine = lineNo;
        if (!parseRow(f, true, false, 0, false, row, fault)) return fail(lineNo, fault);
        row.line = lineNo;
        obsRows.push_back(row);
        continue;
      }
      int t, h;
      if (headerColumns(f, t, h)) {
        haveHeader = true;
        timeCol = t;
        headCol = h;
        // A header over the first two columns, alone or with a mask column,
        // heads plain columns, masks and all; a logger's further columns
        // (temperature...) are no mask flags.
        plainHeader = t == 0 && h == 1 && (f.size() == 2 || upperCase(f[2]).find("MASK") != std::string::npos);
        blankHeader = fields::delimiterOf(line) == ' ';
        headerWidth = f.size();
        // Split at blanks, a unit in brackets is a word of its own.
        auto cell = [&](int c) {
          std::string n = f[std::size_t(c)];
          if (blankHeader && std::size_t(c) + 1 < f.size() && (f[std::size_t(c) + 1][0] == '(' || f[std::size_t(c) + 1][0] == '['))
            n += " " + f[std::size_t(c) + 1];
          return n;
        };
        const logger::Target target = targetOf(base.units);
        double s = 0, m = 0;
        timeFactor = headFactor = 1;
        timeShown.clear();
        headShown.clear();
        if (logger::nameUnit(cell(t), true, s, timeShown)) timeFactor = s / target.curveTimeSeconds;
        if (logger::nameUnit(cell(h), false, m, headShown)) headFactor = m / target.curveLengthMetres;
      }
      continue;  // a header line
    }
    Row row;
    if (byHeader) {
      if (int(f.size()) <= std::max(timeCol, headCol))
        return fail(lineNo, "TOO FEW COLUMNS");
      if (!parseTime(f[std::size_t(timeCol)], row.time))
        return fail(lineNo, "NUMBER EXPECTED FOR THE TIME IN COLUMN " + std::to_string(timeCol + 1));
      if (!parseReal(f[std::size_t(headCol)], row.head, false))
        return fail(lineNo, "NUMBER EXPECTED FOR THE HEAD IN COLUMN " + std::to_string(headCol + 1));
    } else if (!parseRow(f, true, false, 0, false, row, fault)) {
      return fail(lineNo, fault);
    }
    row.line = lineNo;
    obsRows.push_back(row);
  }
  if (block != Block::None) {
    std::size_t got = block == Block::Obs ? obsRows.size() : activeRows.size();
    return fail(blockLine, std::to_string(want) + (block == Block::Obs ? " OBSERVATIONS" : " ACTIVE POINTS") +
                               " ANNOUNCED, " + std::to_string(got) + " GIVEN");
  }
  if (!keyed && obsRows.empty()) {
    if (lineNo == 0) return fail(0, "THE FILE IS EMPTY");
    return fail(0, "NO LINES OF TIME AND HEAD FOUND");
  }

  if (timeFactor != 1 || headFactor != 1) {
    for (Row& row : obsRows) {
      row.time = float(row.time * timeFactor);
      row.head = float(row.head * headFactor);
      row.calc = float(row.calc * headFactor);
    }
    std::string said;
    if (timeFactor != 1) said = "TIMES IN " + upperCase(timeShown);
    if (headFactor != 1) said += (said.empty() ? "HEADS IN " : " AND HEADS IN ") + upperCase(headShown);
    r.notes.push_back("THE HEADER GIVES " + said + ": CONVERTED TO " +
                      upperCase(timeUnitWord(base.units.curveTimeUnit)) + " AND " +
                      upperCase(lengthWord(base.units.curveDistanceUnit)));
  }
  r.found = int(obsRows.size());
  bool thinned = false;
  if (!keyed) {
    // An oscillating test keeps its heads with their sign (for the high-K
    // models); otherwise only positive times and heads have a place on the
    // logarithmic axes, and the worksheet takes no other.
    std::vector<Row> sorted;
    for (const Row& row : obsRows)
      if (row.time > 0 && std::isfinite(row.time) && std::isfinite(row.head)) sorted.push_back(row);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.time < b.time; });
    std::vector<float> st, sh;
    for (const Row& row : sorted) st.push_back(row.time), sh.push_back(row.head);
    r.oscillating = oscillates(st, sh, 0.0);
    std::vector<Row> positive;
    for (const Row& row : r.oscillating ? sorted : obsRows)
      if (row.time > 0 && std::isfinite(row.time) && (r.oscillating || row.head > 0) && std::isfinite(row.head))
        positive.push_back(row);
    r.leftOut = int(obsRows.size() - positive.size());
    // Keeping none would only replace the data set with an empty one.
    if (positive.empty()) return fail(0, "NO OBSERVATION WITH A POSITIVE TIME AND HEAD");
    for (std::size_t i = 1; i < positive.size(); ++i)
      if (positive[i].time < positive[i - 1].time) return fail(positive[i].line, "THE TIMES GO BACK");
    // What was taken as a test must look like one: times that go forward,
    // heads that fall toward zero rather than levels with the static level
    // in them (those are read as a record, with its static level and
    // step, when they hold one).
    // The program's own names (time, head) keep the heads as they are; a
    // few rows tell nothing.
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (const Row& row : positive)
      if (std::isfinite(row.head)) low = std::min(low, row.head), high = std::max(high, row.head);
    if (!plainHeader && positive.size() >= 10 && low > 0 && std::isfinite(high) && high - low < 0.3f * low) {
      const std::string why = "THE HEADS DO NOT FALL TOWARD ZERO: THEY LOOK LIKE LEVELS;";
      logger::Layout layout;
      if (!logger::columnsLayout(text, firstDataAt, firstDataLine - 1, byHeader ? timeCol : 0, byHeader ? headCol : 1,
                                 layout))
        return fail(0, why + "THE COLUMNS DO NOT READ AS A RECORD");
      logger::MemorySource src(text);
      logger::Target target = targetOf(base.units);
      logger::Test t;
      logger::Choice choice;
      choice.test = test;
      long line = 0;
      bool stopped = false;
      std::string fault;
      if (!logger::survey(src, layout, target, t, {}, fault, line, stopped) ||
          !logger::analyse(src, layout, target, choice, kMaxObservations, t, {}, fault, stopped))
        return fail(int(line), why + fault);
      out = loggerImage(base, layout, t);
      r.ok = r.logger = true;
      r.tests = int(t.steps.size());
      r.notes = importNotes(layout, t, lengthWord(base.units.curveDistanceUnit));
      r.notes.insert(r.notes.begin(), "THE HEADS LOOK LIKE LEVELS: READ AS A RECORD, ITS STATIC LEVEL AND STEP FOUND");
      r.kept = out.obs.obsCount;
      r.leftOut = int(std::min<long>(t.notPositive, std::numeric_limits<int>::max()));
      return r;
    }
    obsRows.swap(positive);
  }
  if (int(obsRows.size()) > kMaxObservations) {
    std::stable_sort(obsRows.begin(), obsRows.end(), [](const Row& a, const Row& b) { return a.time < b.time; });
    std::vector<float> times;
    for (const Row& row : obsRows) times.push_back(row.time);
    std::vector<Row> kept;
    for (int i : r.oscillating ? thinEvenlyInTime(times, kMaxObservations) : thinByLogTime(times, kMaxObservations))
      kept.push_back(obsRows[std::size_t(i)]);
    obsRows = kept;
    thinned = true;
  }
  r.kept = int(obsRows.size());

  if (!keyed) oscillatingMisfit(im, r.oscillating);
  im.obs.obsCount = int16_t(obsRows.size());
  for (int i = 1; i <= im.obs.obsCount; ++i) {
    const Row& row = obsRows[std::size_t(i - 1)];
    im.obs.obsTime(i) = row.time;
    im.obs.obsHead(i) = row.head;
    im.obs.obsCalc(i) = row.calc;
    im.obs.obsMasked(i) = row.masked;
  }
  if (activeGiven && !thinned) {
    im.fitCount = int16_t(activeRows.size());
    for (int i = 1; i <= im.fitCount; ++i) {
      const Row& row = activeRows[std::size_t(i - 1)];
      im.fitTime(i) = row.time;
      im.fitHead(i) = row.head;
      im.fitCalc(i) = row.calc;
    }
  } else {
    rebuildActiveOf(im);
  }
  if (!windowGiven || thinned) im.window.setAll(im.fitCount);
  std::string fault = checkDataSet(im);
  if (!fault.empty()) return fail(0, fault);
  r.ok = true;
  out = im;
  return r;
}

bool exchangeFormFile(const Text<10>& commandWord, const Text<16>& fileName) {
  return exchangeFormFile(commandWord, nameOf(fileName));
}

bool exchangeFormFile(const Text<10>& commandWord, const std::string& fileName) {
  Text<10> w = commandWord;
  upperCaseText(w);
  int first = firstNonBlank(w);
  char c = first > 0 ? w(first) : ' ';
  if (c != 'R' && c != 'W') return false;
  if (c == 'R') {
    std::string name = fileName;
    // A wildcard typed as the second word opens the directory window, as
    // it does at the prompt.
    bool blank = name.find_first_not_of(' ') == std::string::npos;
    // The window lists the drives' directories, not a host path's.
    if (blank || (name.find_first_of("*?") != std::string::npos && !vpc::dos::isHostPathName(name))) {
      if (blank) name.clear();
      askLongInputFileName(name, kTextExtension);
    }
    std::string why;
    name = longInputName(name, kTextExtension, why);
    if (!why.empty()) {
      warnBox(why + ";DATA SET NOT CHANGED");
      return false;
    }
    if (name.empty()) return false;
    return readText(name);
  }
  Text<16> file;
  if (fileName.size() > std::size_t(Text<16>::size())) {
    consoleLine(" ILLEGAL FILE NAME: " + fileName);
    return false;
  }
  file.assign(fileName);
  upperCaseText(file);
  bool asked = file.isBlank();
  if (asked)
    askOutputFileName(file, kTextExtension);
  else
    normaliseFileName(file, kTextExtension);
  std::string name = nameOf(file);
  if (name.empty()) return false;
  return writeText(name, asked);
}
