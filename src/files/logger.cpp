#include "files/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "console/text.h"
#include "files/ascii.h"
#include "files/fields.h"
#include "files/oscillation.h"

namespace logger {

// ------------------------------------------------------------ sources

long MemorySource::read(std::uint64_t offset, char* buf, std::size_t n) {
  if (offset >= text_.size()) return 0;
  std::size_t k = std::min<std::size_t>(n, text_.size() - std::size_t(offset));
  std::memcpy(buf, text_.data() + offset, k);
  return long(k);
}

FileSource::FileSource(int fd) : fd_(fd) {
  struct stat st;
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) size_ = std::uint64_t(st.st_size);
}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

long FileSource::read(std::uint64_t offset, char* buf, std::size_t n) {
  for (;;) {
    ssize_t k = ::pread(fd_, buf, n, off_t(offset));
    if (k < 0 && errno == EINTR) continue;
    // The end before the size the file had when opened: it was cut while
    // being read, and what is left of it is no full read.
    if (k == 0 && n > 0 && offset < size_) {
      errno = EIO;
      return -1;
    }
    return long(k);
  }
}

namespace {

using fields::isBlank;

std::string trim(const std::string& s) { return fields::trimmed(s); }
bool has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }

bool number(const char* b, const char* f, bool comma, double& v) {
  return fields::readNumber(std::string_view(b, std::size_t(f - b)), comma, v);
}
// A date in either order of day and month (the record decides which later).
bool dateTime(const char* b, const char* f, double& seconds, bool& withClock) {
  std::string_view s(b, std::size_t(f - b));
  return fields::readDateTime(s, seconds, withClock) || fields::readDateTime(s, seconds, withClock, true);
}
bool elapsed(const char* b, const char* f, bool comma, double& v, bool& colon) {
  return fields::readElapsed(std::string_view(b, std::size_t(f - b)), comma, v, colon);
}

std::vector<std::string> splitLine(const std::string& line, char delim) { return fields::split(line, delim); }
char delimiterOf(const std::string& line) { return fields::delimiterOf(line); }

// Lines of a text with LF, CRLF or CR ends, as [start, end) spans; a last
// line without its end only when the text is the whole file.
struct Span {
  std::size_t b, e, next;
};
std::vector<Span> linesOf(const std::string& text, std::size_t from, std::size_t maxLines, bool whole) {
  std::vector<Span> lines;
  std::size_t at = from;
  while (at < text.size() && lines.size() < maxLines) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) {
      if (whole) lines.push_back({at, text.size(), text.size()});
      break;
    }
    std::size_t next = end;
    if (text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') ++next;
    lines.push_back({at, end, next});
    at = next;
  }
  return lines;
}

// ------------------------------------------------------------ columns

enum class TimeRole { None, Elapsed, Dated, Clock };

// Where a column name may carry its unit, most likely first: inside
// brackets, after a comma (up to a bracket), the last word.
std::vector<std::string> unitTexts(const std::string& name) {
  std::vector<std::string> out;
  for (std::size_t o = name.find_first_of("(["); o != std::string::npos; o = name.find_first_of("([", o + 1)) {
    std::size_t c = name.find_first_of(")]", o);
    out.push_back(trim(name.substr(o + 1, c == std::string::npos ? std::string::npos : c - o - 1)));
  }
  std::string bare = name.substr(0, name.find_first_of("(["));
  for (std::size_t comma = bare.find(','); comma != std::string::npos; comma = bare.find(',', comma + 1))
    out.push_back(trim(bare.substr(comma + 1, bare.find(',', comma + 1) - comma - 1)));
  std::string t = trim(bare);
  std::size_t sp = t.find_last_of(" _");
  if (sp != std::string::npos) out.push_back(trim(t.substr(sp + 1)));
  return out;
}

std::string unitText(const std::string& name) {
  auto u = unitTexts(name);
  return u.empty() ? std::string() : u.front();
}

bool alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A temperature's name, not "Temps" or "Tempo" (time).
bool temperatureName(const std::string& n) {
  for (std::size_t at = n.find("TEMP"); at != std::string::npos; at = n.find("TEMP", at + 1)) {
    std::size_t e = at + 4;
    bool timeWord = e < n.size() && (n[e] == 'S' || n[e] == 'O') && (e + 1 == n.size() || !alpha(n[e + 1]));
    if (!timeWord) return true;
  }
  return false;
}

// Names of what is never the level (nor the time): temperature, battery...
bool excludedName(const std::string& n) {
  if (temperatureName(n)) return true;
  for (const char* no : {"BATT", "COND", "BARO", "ATMOS", "VOLT", "SALIN", "DENSITY", "RESIST", "TDS", "ELEVATION OF SENSOR"})
    if (has(n, no)) return true;
  return false;
}

bool otherUnit(const std::string& name);

TimeRole timeRole(const std::string& raw) {
  std::string n = upperCase(trim(raw));
  // "T [°C]" is a temperature, whatever its letter says.
  if (temperatureName(n) || otherUnit(raw)) return TimeRole::None;
  if (has(n, "ELAPSED") || n == "ET" || n.rfind("ET ", 0) == 0 || n.rfind("ET(", 0) == 0)
    return TimeRole::Elapsed;
  if (has(n, "DATE") || has(n, "TIMESTAMP") || has(n, "STAMP")) return TimeRole::Dated;
  if (has(n, "TIME") || has(n, "CLOCK")) return TimeRole::Clock;  // content decides
  auto starts = [&](const char* w) { return n.rfind(w, 0) == 0; };
  if (n == "T" || starts("T ") || starts("T(") || starts("T[") || starts("SEC") || starts("MIN") || starts("HOUR"))
    return TimeRole::Elapsed;
  return TimeRole::None;
}

// 0: a length name, 1: a pressure, -1: no level column.
int levelRank(const std::string& raw, LevelKind& kind) {
  std::string n = upperCase(trim(raw));
  if (excludedName(n) || has(n, "TIME") || has(n, "DATE")) return -1;
  kind = has(n, "DISPLACEMENT") || has(n, "DRAWDOWN") || (has(n, "HEAD") && !has(n, "PRESSURE"))
             ? LevelKind::Change
             : LevelKind::Level;
  auto word = [&](const char* w) {
    std::size_t at = n.find(w);
    std::size_t e = at + std::strlen(w);
    return at != std::string::npos && (at == 0 || !std::isalpha(static_cast<unsigned char>(n[at - 1]))) &&
           (e == n.size() || !std::isalpha(static_cast<unsigned char>(n[e])));
  };
  if (has(n, "LEVEL") || has(n, "DEPTH") || has(n, "HEAD") || has(n, "DISPLACEMENT") || has(n, "DRAWDOWN") ||
      has(n, "WATER") || word("DTW") || word("WL"))
    return 0;
  if (has(n, "PRESSURE") || word("PRES") || word("ABS PRES")) return 1;
  return -1;
}

// The program's own plain columns: time, head [, mask [, calc]].
bool plainHeader(const std::vector<std::string>& f) {
  if (f.size() < 2 || f.size() > 4) return false;
  std::string h = upperCase(trim(f[1]));
  bool head = h == "H" || h.rfind("HEAD", 0) == 0 || h.rfind("H ", 0) == 0 || h.rfind("H(", 0) == 0;
  if (!head || timeRole(f[0]) == TimeRole::None) return false;
  if (f.size() >= 3 && !has(upperCase(f[2]), "MASK")) return false;
  return f.size() < 4 || has(upperCase(f[3]), "CALC");
}

// Blank-separated headers split "Level (ft)" in two: units join their name.
std::vector<std::string> joinUnits(std::vector<std::string> f) {
  std::vector<std::string> out;
  for (auto& w : f) {
    if (!out.empty() && !w.empty() && (w[0] == '(' || w[0] == '['))
      out.back() += " " + w;
    else
      out.push_back(w);
  }
  return out;
}

}  // namespace

bool timeUnitSeconds(const std::string& word, double& seconds, std::string& shown) {
  std::string w = lowerCase(trim(word));
  struct U {
    const char* w;
    double s;
    const char* shown;
  } units[] = {{"s", 1, "s"},        {"sec", 1, "s"},        {"secs", 1, "s"},    {"second", 1, "s"},
               {"seconds", 1, "s"},  {"min", 60, "min"},     {"mins", 60, "min"}, {"minute", 60, "min"},
               {"minutes", 60, "min"}, {"h", 3600, "hr"},    {"hr", 3600, "hr"},  {"hrs", 3600, "hr"},
               {"hour", 3600, "hr"}, {"hours", 3600, "hr"},  {"d", 86400, "day"}, {"day", 86400, "day"},
               {"days", 86400, "day"}};
  for (const U& u : units)
    if (w == u.w) {
      seconds = u.s;
      shown = u.shown;
      return true;
    }
  return false;
}

bool levelUnitMetres(const std::string& word, double& metres, std::string& shown) {
  std::string w;
  for (char c : lowerCase(trim(word)))
    if (c != ' ' && c != '.' && c != '_') w += c;
  // "ft of water", "ftH2O", "ft wc": a length of water column.
  for (const char* water : {"ofwater", "water", "h2o", "wc"}) {
    std::size_t at = w.find(water);
    if (at != std::string::npos && at > 0) {
      w.erase(at);
      break;
    }
  }
  // "ft BTOC", "m TOC", "ft bgs": a depth below a datum is a length.
  for (const char* datum : {"belowtopofcasing", "belowground", "btoc", "bgs", "bls", "btc", "toc", "bmp"}) {
    std::size_t n = std::strlen(datum);
    if (w.size() > n && w.compare(w.size() - n, n, datum) == 0) {
      w.erase(w.size() - n);
      break;
    }
  }
  constexpr double kWater = 9806.65;  // Pa per metre of water, conventional
  struct U {
    const char* w;
    double m;
    const char* shown;
  } units[] = {{"m", 1, "m"},          {"meter", 1, "m"},         {"meters", 1, "m"},   {"metre", 1, "m"},
               {"metres", 1, "m"},     {"cm", 0.01, "cm"},        {"mm", 0.001, "mm"},  {"ft", 0.3048, "ft"},
               {"feet", 0.3048, "ft"}, {"foot", 0.3048, "ft"},    {"in", 0.0254, "in"}, {"inch", 0.0254, "in"},
               {"inches", 0.0254, "in"}, {"psi", 6894.757293168 / kWater, "psi"},
               {"psia", 6894.757293168 / kWater, "psi"}, {"psig", 6894.757293168 / kWater, "psi"},
               {"kpa", 1000 / kWater, "kPa"}, {"bar", 1e5 / kWater, "bar"}, {"mbar", 100 / kWater, "mbar"},
               {"hpa", 100 / kWater, "hPa"}, {"pa", 1 / kWater, "Pa"}};
  for (const U& u : units)
    if (w == u.w) {
      metres = u.m;
      shown = u.shown;
      return true;
    }
  return false;
}

namespace {

// What the first rows say a time column holds.
TimeRole timeContent(const std::vector<std::vector<std::string>>& rows, int col, bool comma, bool& withClock) {
  withClock = false;
  TimeRole seen = TimeRole::None;
  for (const auto& r : rows) {
    if (col >= int(r.size())) return TimeRole::None;
    const std::string& s = r[std::size_t(col)];
    const char* b = s.data();
    const char* f = b + s.size();
    double v;
    bool clock, colon;
    TimeRole now;
    if (dateTime(b, f, v, clock)) {
      now = TimeRole::Dated;
      withClock = clock;
    } else if (elapsed(b, f, comma, v, colon)) {
      now = colon ? TimeRole::Clock : TimeRole::Elapsed;
    } else {
      return TimeRole::None;
    }
    if (seen != TimeRole::None && seen != now) return TimeRole::None;
    seen = now;
  }
  return seen;
}

// Spreadsheet day numbers (days since 1899-12-30 with their fraction):
// values of the years 1954 to 2119, not all whole, within two days of the
// first.
bool serialDayContent(const std::vector<std::vector<std::string>>& rows, int col, bool comma) {
  bool fraction = false;
  double first = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    double v;
    if (col >= int(rows[i].size()) || !number(rows[i][std::size_t(col)].data(),
                                              rows[i][std::size_t(col)].data() + rows[i][std::size_t(col)].size(), comma, v))
      return false;
    if (v < 20000 || v > 80000) return false;
    if (i == 0) first = v;
    if (std::fabs(v - first) > 2) return false;
    fraction = fraction || v != std::floor(v);
  }
  return fraction && !rows.empty();
}

bool levelContent(const std::vector<std::vector<std::string>>& rows, int col, bool comma) {
  for (const auto& r : rows) {
    double v;
    if (col >= int(r.size())) return false;
    const std::string& s = r[std::size_t(col)];
    if (!number(s.data(), s.data() + s.size(), comma, v)) return false;
  }
  return !rows.empty();
}

using Rows = std::vector<std::vector<std::string>>;

// The numbers of a column in every row; false when one does not read.
bool columnNumbers(const Rows& rows, int col, bool comma, std::vector<double>& v) {
  v.clear();
  for (const auto& r : rows) {
    double x;
    if (col >= int(r.size())) return false;
    const std::string& c = r[std::size_t(col)];
    if (!number(c.data(), c.data() + c.size(), comma, x)) return false;
    v.push_back(x);
  }
  return !v.empty();
}

bool rising(const std::vector<double>& v) {
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i] < v[i - 1]) return false;
  return v.size() >= 2 && v.back() > v.front();
}

bool strictlyRising(const std::vector<double>& v) {
  for (std::size_t i = 1; i < v.size(); ++i)
    if (!(v[i] > v[i - 1])) return false;
  return v.size() >= 2;
}

// Every step the same and not zero: a clock or a counter, never a level.
bool evenSteps(const std::vector<double>& v) {
  if (v.size() < 4) return false;
  double d = v[1] - v[0];
  if (d == 0) return false;
  for (std::size_t i = 2; i < v.size(); ++i)
    if (std::fabs((v[i] - v[i - 1]) - d) > 1e-9 * std::max(std::fabs(d), std::fabs(v[i]))) return false;
  return true;
}

// Readings that begin at their extreme, fastest at first, and go most of
// the way from it: a displacement with the slug already under way, not
// levels.
bool fromFirstExtreme(const std::vector<double>& v) {
  if (v.size() < 3) return false;
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  double range = *hi - *lo;
  std::vector<double> d;
  for (std::size_t i = 1; i < v.size(); ++i) d.push_back(std::fabs(v[i] - v[i - 1]));
  std::nth_element(d.begin(), d.begin() + long(d.size() / 2), d.end());
  double first = std::fabs(v[1] - v[0]);
  return range > 0 && (v.front() == *lo || v.front() == *hi) && std::fabs(v.back() - v.front()) >= 0.5 * range &&
         first > 0 && first >= 2 * d[d.size() / 2];
}

// Names of the row numbers, never a reading.
bool rowNumberName(const std::string& raw) {
  std::string n = upperCase(trim(raw));
  for (const char* w : {"#", "N", "NO", "NO.", "NR", "NR.", "NUM", "NUMBER", "ID", "INDEX", "ROW", "N\xC2\xB0",
                        "N\xC2\xBA", "NO\xC2\xB0", "N.", "N.\xC2\xB0"})
    if (n == w) return true;
  return false;
}

}  // namespace

bool nameUnit(const std::string& name, bool time, double& factor, std::string& shown) {
  for (const std::string& u : unitTexts(name))
    if (time ? timeUnitSeconds(u, factor, shown) : levelUnitMetres(u, factor, shown)) return true;
  return false;
}

namespace {

// The time of a header whose words name none: a column with a time unit,
// else dates and times, a date and a clock, spreadsheet days, clock times,
// and last rising numbers (the row numbers after any other).
void timeByContent(Layout& L, const Rows& rows) {
  int withUnit = -1, dated = -1, dateOnly = -1, clock = -1, serial = -1, risingCol = -1, rank = 99;
  for (int i = 0; i < int(L.header.size()); ++i) {
    const std::string& name = L.header[std::size_t(i)];
    LevelKind k;
    if (levelRank(name, k) >= 0 || excludedName(upperCase(trim(name)))) continue;
    bool withClock;
    double s;
    std::string shown;
    TimeRole content = timeContent(rows, i, L.decimalComma, withClock);
    if (content == TimeRole::Dated) {
      if (withClock && dated < 0) dated = i;
      if (!withClock && dateOnly < 0) dateOnly = i;
    } else if (content == TimeRole::Clock) {
      if (clock < 0) clock = i;
    } else if (content == TimeRole::Elapsed) {
      bool unit = nameUnit(name, true, s, shown);
      std::vector<double> v;
      if (!unit && serialDayContent(rows, i, L.decimalComma)) {
        if (serial < 0) serial = i;
      } else if (columnNumbers(rows, i, L.decimalComma, v) && rising(v)) {
        if (unit) {
          if (withUnit < 0) withUnit = i;
        } else {
          // Levels may rise for a while, a clock rises every row; the row
          // numbers come after any other.
          int r = (strictlyRising(v) ? 0 : 2) + (rowNumberName(name) ? 1 : 0);
          if (r < rank) {
            rank = r;
            risingCol = i;
          }
        }
      }
    }
  }
  if (withUnit >= 0) {
    L.timeCol = withUnit;
    L.timeGuess = "rising numbers";
  } else if (dated >= 0) {
    L.timeCol = dated;
    L.dated = true;
    L.timeGuess = "dates and times";
  } else if (dateOnly >= 0 && clock >= 0) {
    L.timeCol = dateOnly;
    L.clockCol = clock;
    L.dated = true;
    L.timeGuess = "dates and clock times";
  } else if (serial >= 0) {
    L.timeCol = serial;
    L.dated = L.serialDays = true;
    L.dateOrder = "spreadsheet day numbers";
    L.timeGuess = "spreadsheet day numbers";
  } else if (clock >= 0) {
    L.timeCol = clock;
    L.timeGuess = "clock times";
  } else if (risingCol >= 0) {
    L.timeCol = risingCol;
    L.timeGuess = "rising numbers";
  }
}

// The unit of the level column from its name (or the notes' "UNIT: m").
void levelUnitOf(Layout& L, bool pressure) {
  const std::string& n = L.header[std::size_t(L.levelCol)];
  std::string u = unitText(n), shown;
  double m;
  bool known = false;
  for (const std::string& c : unitTexts(n))
    if (levelUnitMetres(c, m, shown)) {
      known = true;
      break;
    }
  // "LEVEL" alone, its unit in the notes ("UNIT: m").
  if (!known && u.empty() && !L.notesUnit.empty()) known = levelUnitMetres(L.notesUnit, m, shown);
  std::size_t sn = upperCase(n).find("S/N:");
  if (sn != std::string::npos && L.serial.empty()) {
    std::string v = trim(n.substr(sn + 4));
    L.serial = v.substr(0, v.find_first_of(",)] "));
  }
  if (known) {
    L.levelMetres = m;
    L.levelUnit = shown;
  } else if (pressure) {
    L.unclear = "UNIT OF THE PRESSURE NOT KNOWN";
  } else if (!u.empty() && has(upperCase(n), "(")) {
    L.unclear = "UNIT OF THE LEVEL NOT KNOWN";
  } else {
    L.levelMetres = 0;
    L.levelUnit = "";
  }
}

// A clock goes on: numbers that never fall and end above where they began
// (one row tells nothing). A constant column under a time's name is not
// the time.
bool risingNumbers(const Rows& rows, int col, bool comma) {
  std::vector<double> v;
  if (!columnNumbers(rows, col, comma, v)) return false;
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i] < v[i - 1]) return false;
  return v.size() < 2 || v.back() > v.front();
}

constexpr std::size_t kMostChoices = 16;

// A unit of what is never a level: a temperature, a conductivity, volts,
// a share.
bool otherUnitWord(const std::string& raw) {
  std::string u = lowerCase(trim(raw));
  if (u.rfind("\xC2\xB0", 0) == 0) u = "deg" + u.substr(2);
  for (const char* w : {"degc", "degf", "deg c", "deg f", "c", "f", "k", "%", "v", "mv", "us/cm", "\xC2\xB5s/cm",
                        "ms/cm", "s/m", "ppm", "mg/l", "ph", "ntu", "psu"})
    if (u == w) return true;
  return false;
}

bool otherUnit(const std::string& name) {
  for (const std::string& raw : unitTexts(name))
    if (otherUnitWord(raw)) return true;
  return false;
}

// The level of a header whose words name none: the one column of numbers
// left (the one with a level's unit, when one has), or those to choose
// from by their readings.
void levelByContent(Layout& L, const Rows& rows) {
  std::vector<int> choices, withUnit;
  std::vector<double> v;
  for (int i = 0; i < int(L.header.size()); ++i) {
    if (i == L.timeCol || i == L.clockCol || i == L.msCol || i == L.dateCol) continue;
    const std::string& name = L.header[std::size_t(i)];
    if (excludedName(upperCase(trim(name))) || rowNumberName(name) || otherUnit(name) ||
        timeRole(name) != TimeRole::None)
      continue;
    if (!columnNumbers(rows, i, L.decimalComma, v) || evenSteps(v) || serialDayContent(rows, i, L.decimalComma))
      continue;
    choices.push_back(i);
    double m;
    std::string shown;
    if (nameUnit(name, false, m, shown)) withUnit.push_back(i);
  }
  if (choices.empty()) {
    L.unclear = "NO COLUMN OF LEVELS FOUND";
    return;
  }
  const bool byUnit = !withUnit.empty() && withUnit.size() < choices.size();
  if (byUnit) choices = withUnit;
  std::vector<double> only;
  columnNumbers(rows, choices.front(), L.decimalComma, only);
  if (choices.size() > 1) {
    if (choices.size() > kMostChoices) choices.resize(kMostChoices);
    L.levelChoices = choices;
    return;
  }
  L.levelCol = choices.front();
  L.kind = fromFirstExtreme(only) ? LevelKind::Change : LevelKind::Level;
  L.levelGuess = byUnit ? "the one column with a level's unit" : "the one column of numbers";
  levelUnitOf(L, false);
}

// Choose the columns from the names and the first rows; where the names
// tell nothing, from what the rows of the sample hold.
void recognise(Layout& L, const std::string& notesUnit, const Rows& sample) {
  const auto& rows = L.firstRows;
  L.unclear.clear();
  L.timeGuess.clear();
  L.levelGuess.clear();
  L.levelChoices.clear();
  L.notesUnit = notesUnit;
  L.timeCol = L.clockCol = L.levelCol = L.msCol = L.dateCol = -1;
  L.dated = false;
  int elapsedCol = -1, datedCol = -1, dateOnlyCol = -1, clockCol = -1, serialCol = -1;
  bool elapsedNamed = false;
  L.serialDays = false;
  for (int i = 0; i < int(L.header.size()); ++i) {
    TimeRole role = timeRole(L.header[std::size_t(i)]);
    if (role == TimeRole::None) continue;
    bool withClock;
    TimeRole content = timeContent(rows, i, L.decimalComma, withClock);
    // Day numbers under a date's name, or under a time's without a unit.
    double secondsPer;
    std::string unitShown;
    if (content == TimeRole::Elapsed && serialDayContent(rows, i, L.decimalComma) &&
        (role == TimeRole::Dated || !timeUnitSeconds(unitText(L.header[std::size_t(i)]), secondsPer, unitShown))) {
      if (serialCol < 0) serialCol = i;
      continue;
    }
    if (content == TimeRole::Elapsed && role != TimeRole::Dated && !risingNumbers(rows, i, L.decimalComma)) continue;
    if (content == TimeRole::Elapsed && role != TimeRole::Dated) {
      // A column named elapsed comes before one merely named time.
      if (role == TimeRole::Elapsed && !elapsedNamed) {
        elapsedCol = i;
        elapsedNamed = true;
      } else if (elapsedCol < 0) {
        elapsedCol = i;
      }
    } else if (content == TimeRole::Dated) {
      if (withClock && datedCol < 0) datedCol = i;
      if (!withClock && dateOnlyCol < 0) dateOnlyCol = i;
    } else if (content == TimeRole::Clock) {
      if (clockCol < 0) clockCol = i;
    }
  }
  if (elapsedCol >= 0) {
    L.timeCol = elapsedCol;
    L.dateCol = datedCol;  // for the date of the test
  } else if (datedCol >= 0) {
    L.timeCol = datedCol;
    L.dated = true;
  } else if (serialCol >= 0) {
    L.timeCol = serialCol;
    L.dated = L.serialDays = true;
    L.dateOrder = "spreadsheet day numbers";
  } else if (dateOnlyCol >= 0 && clockCol >= 0) {
    L.timeCol = dateOnlyCol;
    L.clockCol = clockCol;
    L.dated = true;
  } else if (clockCol >= 0) {
    // h:mm:ss alone: an elapsed time in seconds.
    L.timeCol = clockCol;
  }
  if (L.timeCol < 0) timeByContent(L, sample);
  if (L.timeCol < 0) {
    L.unclear = "NO COLUMN OF TIMES FOUND";
    return;
  }
  // Milliseconds beside a clock time belong to it.
  for (int i = 0; i < int(L.header.size()) && L.msCol < 0; ++i) {
    std::string n = upperCase(trim(L.header[std::size_t(i)]));
    if (i != L.timeCol && i != L.clockCol && (n == "MS" || n == "MSEC" || n == "MILLISECONDS" || n == "MILLISEC") &&
        levelContent(rows, i, L.decimalComma))
      L.msCol = i;
  }
  if (L.dated) {
    L.timeSeconds = 1;
    L.timeUnit = "date";
  } else {
    const std::string& n = L.header[std::size_t(L.timeCol)];
    std::string shown;
    double s;
    if (nameUnit(n, true, s, shown) || timeUnitSeconds(trim(n), s, shown)) {
      L.timeSeconds = s;
      L.timeUnit = shown;
    } else {
      bool withClock;
      bool colon = timeContent(rows, L.timeCol, L.decimalComma, withClock) == TimeRole::Clock;
      L.timeSeconds = colon ? 1 : 0;
      L.timeUnit = colon ? "s" : "";
    }
  }

  int best = 99, count = 0;
  for (int i = 0; i < int(L.header.size()); ++i) {
    if (i == L.timeCol || i == L.clockCol) continue;
    LevelKind kind;
    int r = levelRank(L.header[std::size_t(i)], kind);
    if (r < 0 || !levelContent(rows, i, L.decimalComma)) continue;
    if (r < best) {
      best = r;
      count = 1;
      L.levelCol = i;
      L.kind = kind;
    } else if (r == best) {
      ++count;
    }
  }
  if (L.levelCol < 0) {
    levelByContent(L, sample);
    return;
  }
  if (count > 1) {
    L.unclear = "SEVERAL COLUMNS OF LEVELS";
    L.levelCol = -1;
    return;
  }
  levelUnitOf(L, best == 1);
}

}  // namespace

namespace {

// What note lines before the header say of the record: "Location: MW-3",
// "Serial Number,448122", "UNIT: m".
struct Notes {
  std::string site, well, serial, unit;
  std::string pending;  // "Location:" alone: its value is the next line
  void take(const std::string& line) {
    std::string t = trim(line);
    while (!t.empty() && (t[0] == '#' || t[0] == ';')) t = trim(t.substr(1));
    if (!pending.empty()) {
      std::string key = pending;
      pending.clear();
      if (t.find_first_of(":=") == std::string::npos && !t.empty()) {
        take(key + ": " + t);
        return;
      }
    }
    if (!t.empty() && t.back() == ':' && t.find(':') == t.size() - 1) {
      pending = t.substr(0, t.size() - 1);
      return;
    }
    std::size_t at = t.find_first_of(":=");
    if (at == std::string::npos) at = t.find(',');
    if (at == std::string::npos) return;
    std::string key = upperCase(trim(t.substr(0, at)));
    std::string value = trim(t.substr(at + 1));
    for (char& c : value)
      if (c == '"') c = ' ';
    // "Location:;MW-3;;": the fields around the value are no part of it.
    std::size_t vb = value.find_first_not_of(" \t;,"), ve = value.find_last_not_of(" \t;,");
    value = vb == std::string::npos ? std::string() : value.substr(vb, ve - vb + 1);
    if (value.empty()) return;
    if (key.find('"') != std::string::npos) {
      std::string k;
      for (char c : key)
        if (c != '"') k += c;
      key = trim(k);
    }
    if (key == "LOCATION" || key == "SITE" || key == "SITE NAME" || key == "PROJECT SITE") site = value;
    else if (key == "WELL" || key == "WELL ID" || key == "WELL NAME" || key == "WELL NO." || key == "WELL NUMBER")
      well = value;
    else if (has(key, "SERIAL") || key == "S/N" || key == "SN") serial = value;
    else if (key == "UNIT" || key == "UNITS" || key == "LEVEL UNIT") unit = value;
  }
};

// A sections file ("[Logger settings]", "[Channel 1]" with its
// identification and range, then "[Data]", a count of rows and rows of
// date, time and channel values): its layout.
bool sectionsLayout(const std::vector<std::string>& lines, const std::vector<Span>& spans, Layout& L) {
  std::vector<std::pair<std::string, std::string>> channels;  // identification, unit
  std::string section, site, serial;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string t = trim(lines[i]);
    if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
      section = upperCase(trim(t.substr(1, t.size() - 2)));
      if (section.rfind("CHANNEL", 0) == 0) channels.push_back({"", ""});
      if (section != "DATA") continue;
      if (channels.empty()) return false;
      std::size_t first = i + 1;
      // The count of rows.
      while (first < lines.size() && trim(lines[first]).empty()) ++first;
      if (first < lines.size()) {
        std::string c = trim(lines[first]);
        if (!c.empty() && c.find_first_not_of("0123456789") == std::string::npos) ++first;
      }
      L = Layout{};
      L.delimiter = ' ';
      L.style = "sections file";
      L.header = {"Date", "Time"};
      for (std::size_t k = 0; k < channels.size(); ++k) {
        std::string id = channels[k].first.empty() ? "CHANNEL " + std::to_string(k + 1) : channels[k].first;
        L.header.push_back(channels[k].second.empty() ? id : id + " (" + channels[k].second + ")");
      }
      L.headerLine = int(first);
      L.dataOffset = first < spans.size() ? spans[first].b : (spans.empty() ? 0 : spans.back().next);
      for (std::size_t j = first; j < lines.size() && L.firstRows.size() < 5; ++j)
        if (!trim(lines[j]).empty()) L.firstRows.push_back(splitLine(lines[j], ' '));
      L.site = site;
      L.serial = serial;
      if (L.firstRows.empty()) return false;
      return true;
    }
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = upperCase(trim(t.substr(0, eq))), value = trim(t.substr(eq + 1));
    if (section.rfind("CHANNEL", 0) == 0 && !channels.empty()) {
      if (key == "IDENTIFICATION") channels.back().first = value;
      // "Range= 1000 cm": the unit of the channel.
      if ((key == "RANGE" || key == "UNIT") && channels.back().second.empty()) {
        std::size_t sp = value.find_last_of(" \t");
        channels.back().second = trim(sp == std::string::npos ? value : value.substr(sp + 1));
        if (key == "RANGE" && sp == std::string::npos) channels.back().second.clear();
      }
    } else if (key == "LOCATION") {
      site = value;
    } else if (has(key, "SERIAL")) {
      serial = value;
    }
  }
  return false;
}

}  // namespace

// d/m/yyyy or m/d/yyyy: told from the record where a day is above 12 (in
// the lines at hand), else month first, the choice shown as guessed.
void dateOrderOf(Layout& L, const std::vector<std::string>& lines, std::size_t from) {
  bool dayFirst = false, monthFirst = false, slashed = false;
  for (std::size_t j = from; j < lines.size(); ++j) {
    std::vector<std::string> f = splitLine(lines[j], L.delimiter);
    if (L.timeCol >= int(f.size())) continue;
    int a, b;
    if (!fields::slashedDateParts(f[std::size_t(L.timeCol)], a, b)) continue;
    slashed = true;
    dayFirst = dayFirst || a > 12;
    monthFirst = monthFirst || b > 12;
  }
  if (!slashed) return;
  if (dayFirst && monthFirst) {
    L.unclear = "DATES WITH THE DAY FIRST AND DATES WITH THE MONTH FIRST";
    return;
  }
  L.dayFirst = dayFirst;
  L.dateOrder = dayFirst ? "day first: a day above 12" : monthFirst ? "month first: a day above 12"
                                                                    : "month first, guessed: no day above 12";
}

namespace {

// What a cell holds, for the shape of a line.
enum class Cell : std::uint8_t { Empty, Number, Clock, Date, Text };

Cell cellOf(const std::string& raw, bool comma) {
  std::string_view t = fields::trim(raw);
  if (t.empty()) return Cell::Empty;
  const char* b = t.data();
  const char* f = b + t.size();
  double v;
  bool clock, colon;
  if (dateTime(b, f, v, clock)) return Cell::Date;
  if (elapsed(b, f, comma, v, colon)) return colon ? Cell::Clock : Cell::Number;
  return Cell::Text;
}

// A line's delimiter; "|" between fields where no semicolon or tab is.
char lineDelimiter(const std::string& line) {
  char d = delimiterOf(line);
  if (d == ';' || d == '\t') return d;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == '|' && !quoted) return '|';
  }
  return d;
}

// The cells of a line: a row holds a time and a number (two values, one of
// them a number) or more.
struct Shape {
  char delimiter = ',';
  std::vector<Cell> cells;
  bool row = false;
};

Shape shapeOf(const std::string& line) {
  Shape s;
  s.delimiter = lineDelimiter(line);
  int values = 0, numbers = 0;
  for (const std::string& f : splitLine(line, s.delimiter)) {
    // Between commas a comma inside a cell was quoted: a decimal comma.
    Cell c = cellOf(f, s.delimiter != ',' || f.find(',') != std::string::npos);
    values += c == Cell::Number || c == Cell::Clock || c == Cell::Date;
    numbers += c == Cell::Number;
    s.cells.push_back(c);
  }
  while (!s.cells.empty() && s.cells.back() == Cell::Empty) s.cells.pop_back();
  s.row = values >= 2 && numbers >= 1;
  return s;
}

// Rows split alike: the same delimiter and cells, an empty or missing cell
// like any (a logger's event columns are filled in a few rows only).
bool alike(const Shape& a, const Shape& b) {
  if (a.delimiter != b.delimiter) return false;
  for (std::size_t i = 0; i < std::min(a.cells.size(), b.cells.size()); ++i)
    if (a.cells[i] != b.cells[i] && a.cells[i] != Cell::Empty && b.cells[i] != Cell::Empty) return false;
  return true;
}

// The names of a header line at the rows' delimiter, without the empty
// ones at its end; blank-separated names with blanks in them ("Elapsed
// Time (s)  Level (ft)") split at runs of two blanks or more when that
// fits the rows.
std::vector<std::string> namesOf(const std::string& line, char d, std::size_t width) {
  std::vector<std::string> names = splitLine(line, d);
  if (d == ' ') {
    names = joinUnits(names);
    if (names.size() != width) {
      std::vector<std::string> wide;
      std::size_t at = 0;
      while (at < line.size()) {
        std::size_t b = line.find_first_not_of(" \t", at);
        if (b == std::string::npos) break;
        std::size_t e = b;
        while (e < line.size() && line[e] != '\t' && !(line[e] == ' ' && e + 1 < line.size() && line[e + 1] == ' ')) ++e;
        wide.push_back(line.substr(b, e - b));
        at = e;
      }
      if (wide.size() == width) names = wide;
    }
  }
  for (auto& n : names) n = trim(n);
  while (!names.empty() && names.back().empty()) names.pop_back();
  return names;
}

// A date's or a clock's pattern in a units line: "yyyy-mm-dd", "hh:mm:ss".
bool datePattern(const std::string& u) {
  std::string l = lowerCase(u);
  return l == "date" || l == "time" ||
         (l.find_first_not_of("ymdhs:/.- ") == std::string::npos && l.find_first_of("ymdhs") != std::string::npos);
}

// A line of units under the names (",s,m,C"): no values, a known unit,
// and nothing but units in its cells ("Date and Time,Seconds,Depth (ft)"
// names columns, though "Seconds" is a unit).
bool unitsLine(const std::vector<std::string>& units, std::size_t width) {
  bool known = false;
  for (const std::string& u : units) {
    double v, m;
    bool colon, clock;
    std::string shown;
    if (trim(u).empty()) continue;
    if (elapsed(u.data(), u.data() + u.size(), true, v, colon) || dateTime(u.data(), u.data() + u.size(), v, clock))
      return false;
    std::string bare = trim(u);
    if (bare.size() > 2 && (bare.front() == '(' || bare.front() == '[')) bare = bare.substr(1, bare.size() - 2);
    const bool unit = timeUnitSeconds(bare, v, shown) || levelUnitMetres(bare, m, shown);
    if (!unit && !otherUnitWord(bare) && !datePattern(bare)) return false;
    known = known || unit;
  }
  return known && units.size() <= width + 1;
}

// The sample's second column stays within 30 % of its smallest value:
// levels with the static level in them, not heads that fall toward zero.
bool levelsIn(const Rows& rows, int col, bool comma) {
  std::vector<double> v;
  if (!columnNumbers(rows, col, comma, v) || v.size() < 10 || fromFirstExtreme(v)) return false;
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return *lo > 0 && *hi - *lo < 0.3 * *lo;
}

}  // namespace

bool detectLayout(const std::string& text, bool wholeText, Layout& out) {
  // The header is looked for in the first piece only: memory stays bounded
  // whatever the lines hold.
  constexpr std::size_t kHead = 64 << 10;
  const bool whole = wholeText && text.size() <= kHead;
  const std::string head = text.size() <= kHead ? text : text.substr(0, kHead);
  std::size_t bom = head.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  std::vector<Span> spans = linesOf(head, bom, 400, whole);
  std::vector<std::string> lines;
  for (const Span& sp : spans) lines.push_back(head.substr(sp.b, sp.e - sp.b));
  Layout sections;
  if (sectionsLayout(lines, spans, sections)) {
    recognise(sections, "", sections.firstRows);
    if (sections.timeCol >= 0) {
      out = sections;
      return true;
    }
  }
  // The lines that may be notes, a header or rows (not blank, not "#"), and
  // their shapes; "key = value" lines are notes.
  std::vector<std::size_t> content;
  std::vector<Shape> shapes;
  std::vector<bool> keyed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string t = trim(lines[i]);
    // Rules of dashes or equals signs under a header are no line of it. A
    // "#" cell before a tab, comma or semicolon heads a column of row
    // numbers, no comment.
    bool numberCell = t.size() > 1 && t[0] == '#' && (t[1] == '\t' || t[1] == ',' || t[1] == ';');
    if (t.empty() || (t[0] == '#' && !numberCell) || t.find_first_not_of("-=_*~+|,;\t ") == std::string::npos)
      continue;
    content.push_back(i);
    keyed.push_back(t.find('=') != std::string::npos);
    shapes.push_back(keyed.back() ? Shape{} : shapeOf(lines[i]));
  }
  // The first run of rows split alike: five, or all the rows there are.
  const std::size_t n = content.size();
  std::vector<std::size_t> run(n + 1, 0), rowsAfter(n + 1, 0);
  for (std::size_t k = n; k-- > 0;) {
    rowsAfter[k] = rowsAfter[k + 1] + (shapes[k].row ? 1 : 0);
    run[k] = !shapes[k].row ? 0 : k + 1 < n && shapes[k + 1].row && alike(shapes[k], shapes[k + 1]) ? run[k + 1] + 1 : 1;
  }
  std::size_t first = n;
  for (std::size_t k = 0; k < n && first == n; ++k)
    if (shapes[k].row && run[k] >= std::min<std::size_t>(5, rowsAfter[k])) first = k;
  // Rows with nothing before them but notes of "#" or "=": plain columns.
  if (first == n || first == 0 || keyed[first - 1] || shapes[first - 1].row) return false;
  const char d = shapes[first].delimiter;
  std::size_t width = 0;
  for (std::size_t k = first; k < first + run[first]; ++k) width = std::max(width, shapes[k].cells.size());
  std::size_t headerAt = first - 1, unitsAt = n;
  if (first >= 2 && !keyed[first - 2] && !shapes[first - 2].row &&
      unitsLine(splitLine(lines[content[first - 1]], d), width)) {
    headerAt = first - 2;
    unitsAt = first - 1;
  }
  const std::string& headerLine = lines[content[headerAt]];
  std::vector<std::string> names = namesOf(headerLine, d, width);
  // Blanks between a date and its clock time make two cells of one name
  // ("DateTime", "Datum/Zeit"): the clock's cell is named after it, " (2)".
  if (d == ' ' && names.size() < width) {
    const std::vector<Cell>& cells = shapes[first].cells;
    std::vector<std::string> wide;
    std::size_t k = 0;
    for (std::size_t c = 0; c < cells.size() && k < names.size(); ++c, ++k) {
      wide.push_back(names[k]);
      if (cells[c] == Cell::Date && c + 1 < cells.size() && cells[c + 1] == Cell::Clock) {
        wide.push_back(names[k] + " (2)");
        ++c;
      }
    }
    if (wide.size() == width && k == names.size()) names = wide;
  }
  bool timeName = false, wordRoles = false;
  for (const auto& nm : names) {
    LevelKind k;
    timeName = timeName || timeRole(nm) != TimeRole::None;
    wordRoles = wordRoles || timeRole(nm) != TimeRole::None || levelRank(nm, k) >= 0;
  }
  // A note just above the rows is no header: its cells do not fit them (a
  // header may name more columns than the rows fill, but for blanks; one
  // of time words is taken as it is, as it always was).
  bool fits = names.size() == width || (d != ' ' && names.size() > width);
  if (names.empty() || (!fits && (!timeName || trim(headerLine)[0] == '#'))) return false;
  if (plainHeader(names)) return false;

  Notes notes;
  for (std::size_t i = 0; i < content[headerAt]; ++i) {
    std::string t = trim(lines[i]);
    if (!t.empty()) notes.take(t);
  }
  Layout L;
  L.delimiter = d;
  L.header = names;
  std::size_t last = unitsAt < n ? unitsAt : headerAt;
  L.headerLine = int(content[last] + 1);
  L.dataOffset = spans[content[last]].next;
  if (unitsAt < n) {
    std::vector<std::string> u = splitLine(lines[content[unitsAt]], d);
    for (std::size_t k = 0; k < u.size() && k < L.header.size(); ++k) {
      std::string w = trim(u[k]);
      if (w.empty() || L.header[k].find_first_of("([") != std::string::npos) continue;
      if (w.front() != '(' && w.front() != '[') w = "(" + w + ")";
      L.header[k] += " " + w;
    }
  }
  Rows sample;
  for (std::size_t k = first; k < first + run[first]; ++k) {
    sample.push_back(splitLine(lines[content[k]], d));
    if (L.firstRows.size() < 5) L.firstRows.push_back(sample.back());
  }
  // Decimal commas: a comma within a cell (quoted, where commas separate
  // the fields) and no point.
  for (const auto& r : L.firstRows)
    for (const auto& f : r)
      if (f.find(',') != std::string::npos && f.find('.') == std::string::npos) L.decimalComma = true;
  L.site = notes.site;
  L.serial = notes.well.empty() ? notes.serial : notes.well;
  recognise(L, notes.unit, sample);
  if (L.timeCol < 0) return false;
  bool units = false;
  for (const auto& nm : L.header) {
    double x;
    std::string shown;
    units = units || nameUnit(nm, true, x, shown) || nameUnit(nm, false, x, shown);
  }
  // Names that say nothing over a time and heads that fall toward zero:
  // the plain columns they always were.
  if (!wordRoles && !units && width <= 4 && L.timeCol == 0 && !levelsIn(sample, 1, L.decimalComma)) return false;
  if (L.dated && !L.serialDays) dateOrderOf(L, lines, content[first]);
  out = L;
  return true;
}

bool columnsLayout(const std::string& text, std::uint64_t dataOffset, int lineBefore, int timeCol, int levelCol,
                   Layout& out) {
  std::vector<Span> spans = linesOf(text, std::size_t(dataOffset), 400, true);
  Layout L;
  for (const Span& sp : spans) {
    std::string line = text.substr(sp.b, sp.e - sp.b);
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (L.firstRows.empty()) {
      L.delimiter = delimiterOf(line);
      std::size_t n = splitLine(line, L.delimiter).size();
      for (std::size_t k = 0; k < n; ++k)
        L.header.push_back(int(k) == timeCol ? "Time" : int(k) == levelCol ? "Level" : "Column " + std::to_string(k + 1));
    }
    L.firstRows.push_back(splitLine(line, L.delimiter));
    if (L.firstRows.size() == 5) break;
  }
  if (L.firstRows.empty()) return false;
  if (L.delimiter != ',')
    for (const auto& r : L.firstRows)
      for (const auto& f : r)
        if (f.find(',') != std::string::npos && f.find('.') == std::string::npos) L.decimalComma = true;
  L.headerLine = lineBefore;
  L.dataOffset = dataOffset;
  L.style = "plain columns read as a record";
  recognise(L, "", L.firstRows);
  if (L.timeCol < 0 || L.levelCol < 0 || !L.unclear.empty()) return false;
  if (L.dated && !L.serialDays) {
    std::vector<std::string> lines;
    for (const Span& sp : spans) lines.push_back(text.substr(sp.b, sp.e - sp.b));
    dateOrderOf(L, lines, 0);
    if (!L.unclear.empty()) return false;
  }
  out = L;
  return true;
}

std::string chooseColumns(Layout& L, int timeCol, const std::string& timeUnit, int levelCol,
                          const std::string& levelUnit) {
  int n = int(L.header.size());
  if (timeCol < 1 || timeCol > n) return "TIME COLUMN: 1 TO " + std::to_string(n);
  if (levelCol < 1 || levelCol > n) return "LEVEL COLUMN: 1 TO " + std::to_string(n);
  if (timeCol == levelCol) return "TIME AND LEVEL IN ONE COLUMN";
  L.timeCol = timeCol - 1;
  L.levelCol = levelCol - 1;
  L.clockCol = -1;
  std::string tu = lowerCase(trim(timeUnit));
  if (tu == "date") {
    L.dated = true;
    L.timeSeconds = 1;
    L.timeUnit = "date";
  } else {
    double s;
    std::string shown;
    if (!timeUnitSeconds(tu, s, shown)) return "TIME UNIT: S, MIN, HR, DAY OR DATE";
    L.dated = false;
    L.timeSeconds = s;
    L.timeUnit = shown;
  }
  std::string lu = trim(levelUnit);
  if (lu.empty()) {
    L.levelMetres = 0;
    L.levelUnit = "";
  } else {
    double m;
    std::string shown;
    if (!levelUnitMetres(lu, m, shown)) return "LEVEL UNIT: M, CM, MM, FT, IN, PSI, KPA, BAR OR MBAR";
    L.levelMetres = m;
    L.levelUnit = shown;
  }
  LevelKind k;
  levelRank(L.header[std::size_t(L.levelCol)], k);
  L.kind = k;
  L.unclear.clear();
  return "";
}

// ------------------------------------------------------------ passes

namespace {

struct Reading {
  double time = 0;   // seconds
  double level = 0;  // the column's unit
  bool ok = false;
  int decimals = 0;  // of the level as written
  double date = -1;  // of the date column beside an elapsed time, when asked for
  long line = 0;
  std::uint64_t offset = 0;  // of the line
};

constexpr std::size_t kPiece = 1 << 20;
constexpr std::size_t kLongestLine = 1 << 20;

struct Scanner {
  Source& src;
  const Layout& L;
  const Target& T;
  const Progress& progress;
  double workFrom = 0, workSpan = 1;  // the share of the whole work this pass covers
  bool stopped = false;
  bool failed = false;
  bool tooLong = false;  // a line longer than a piece can hold
  mutable bool wantDate = false;  // read the date column beside an elapsed time too
  // A date beside its clock column stays the same for a day of rows: the
  // last one read, kept.
  mutable std::string lastDate{};
  mutable double lastDateSeconds = 0;
  mutable bool lastDateRead = false;

  bool parse(const char* b, const char* e, Reading& r) const {
    fields::Cursor c(std::string_view(b, std::size_t(e - b)), L.delimiter);
    std::string_view f;
    int need = std::max({L.timeCol, L.levelCol, L.clockCol, L.msCol, wantDate ? L.dateCol : -1});
    bool haveTime = false, haveLevel = false, haveClock = L.clockCol < 0;
    double clock = 0;
    for (int col = 0; col <= need && c.next(f); ++col) {
      if (col == L.timeCol) {
        if (L.serialDays) {
          haveTime = fields::readNumber(f, L.decimalComma, r.time);
          r.time = (r.time - 25569.0) * 86400.0;  // 1970-01-01 is day 25569
        } else if (L.dated && L.clockCol >= 0 && f == std::string_view(lastDate)) {
          r.time = lastDateSeconds;
          haveTime = lastDateRead;
        } else if (L.dated) {
          bool withClock;
          haveTime = fields::readDateTime(f, r.time, withClock, L.dayFirst);
          if (L.clockCol >= 0) {
            lastDate.assign(f);
            lastDateSeconds = r.time;
            lastDateRead = haveTime;
          }
        } else {
          bool colon;
          haveTime = fields::readElapsed(f, L.decimalComma, r.time, colon);
          if (haveTime && !colon) r.time *= L.timeSeconds > 0 ? L.timeSeconds : T.curveTimeSeconds;
        }
      } else if (col == L.levelCol) {
        haveLevel = fields::readNumber(f, L.decimalComma, r.level);
        // The last digit written is the resolution of the reading.
        std::size_t e = f.size();
        while (e > 0 && fields::isBlank(f[e - 1])) --e;
        std::size_t d = e;
        while (d > 0 && fields::isDigit(f[d - 1])) --d;
        r.decimals = f.find_first_of("eE") != std::string_view::npos     ? 12
                     : d > 0 && (f[d - 1] == '.' || f[d - 1] == ',') ? int(e - d)
                                                                     : 0;
      } else if (col == L.clockCol) {
        haveClock = fields::readClock(f, clock);
      } else if (wantDate && col == L.dateCol) {
        bool withClock;
        if (!fields::readDateTime(f, r.date, withClock, L.dayFirst)) r.date = -1;
      } else if (col == L.msCol) {
        double ms;
        if (fields::readNumber(f, L.decimalComma, ms)) clock += ms / 1000;
      }
    }
    r.time += clock;
    return haveTime && haveLevel && haveClock;
  }

  // Lines of [from, to) as readings; onRow returns false to stop early.
  template <class F>
  void run(std::uint64_t from, std::uint64_t to, long firstLine, F onRow) {
    eachLine(from, to, firstLine, [&](const char* b, const char* eol, long line, std::uint64_t offset) {
      Reading r;
      r.line = line;
      r.offset = offset;
      r.ok = parse(b, eol, r);
      return onRow(r);
    });
  }

  // The lines of [from, to) but blank and "#" ones, as [b, eol) with their
  // number and offset; onLine returns false to stop early.
  template <class F>
  void eachLine(std::uint64_t from, std::uint64_t to, long firstLine, F onLine) {
    // Small texts need no megabyte.
    std::vector<char> buf(std::size_t(std::clamp<std::uint64_t>(to - from + 1, 4096, kPiece)));
    std::size_t have = 0;  // bytes in buf, from offset base
    std::uint64_t base = from, next = from;
    long line = firstLine;
    bool eof = false;
    bool afterCR = false;  // a piece that ended in CR may begin with its LF
    std::uint64_t total = src.size() ? src.size() : 1;
    while (!eof || have > 0) {
      if (!eof) {
        if (have == buf.size()) {
          if (buf.size() >= kLongestLine) {
            failed = tooLong = true;
            return;
          }
          buf.resize(buf.size() * 2);
        }
        std::size_t want = buf.size() - have;
        if (next + want > to) want = std::size_t(to - next);
        long k = want ? src.read(next, buf.data() + have, want) : 0;
        if (k < 0) {
          failed = true;
          return;
        }
        if (k == 0) eof = true;
        have += std::size_t(k);
        next += std::uint64_t(k);
        if (progress && !progress(workFrom + workSpan * double(next - from) / double(std::max<std::uint64_t>(to - from, 1)))) {
          stopped = true;
          return;
        }
        (void)total;
      }
      const char* p = buf.data();
      const char* end = p + have;
      if (afterCR && p < end && *p == '\n') ++p;
      afterCR = false;
      // Where the next LF is; none in the piece stays none (CR-only files).
      const char* nl = nullptr;
      bool noLF = false;
      while (p < end) {
        if (!noLF && (!nl || nl < p)) {
          nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
          noLF = !nl;
        }
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t((nl ? nl : end) - p)));
        const char* eol = cr ? cr : nl;
        if (!eol && !eof) break;  // the rest of the line is in the next piece
        if (!eol) eol = end;
        ++line;
        const std::uint64_t offset = base + std::uint64_t(p - buf.data());
        const char* b = p;
        p = eol;
        if (p < end && *p == '\r') {
          ++p;
          if (p < end && *p == '\n') ++p;
          else if (p == end) afterCR = true;
        } else if (p < end) {
          ++p;
        }
        const char* q = b;
        while (q < eol && isBlank(*q)) ++q;
        if (q == eol || *q == '#') continue;
        if (!onLine(b, eol, line, offset)) return;
      }
      std::size_t used = std::size_t(p - buf.data());
      std::memmove(buf.data(), p, have - used);
      have -= used;
      base += used;
      if (eof && have == 0) break;
    }
  }
};

std::uint32_t key(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Entry of rank r (from 0) of a histogram; within: the rank inside it.
std::uint32_t bucketOf(const std::vector<std::uint64_t>& h, std::uint64_t r, std::uint64_t& within) {
  std::uint64_t below = 0;
  for (std::uint32_t i = 0; i < h.size(); ++i) {
    if (below + h[i] > r) {
      within = r - below;
      return i;
    }
    below += h[i];
  }
  within = 0;
  return std::uint32_t(h.size() - 1);
}

}  // namespace

namespace {

double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::size_t m = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + long(m), v.end());
  double hi = v[m];
  if (v.size() % 2) return hi;
  return (*std::max_element(v.begin(), v.begin() + long(m)) + hi) / 2;
}

// The noise of one reading from the differences of consecutive readings:
// their median absolute value over 0.6745 sqrt 2 (a normal noise), and no
// less than half the resolution (the smallest difference but zero), which
// is all a transducer shows of a noise below its last digit.
double noiseOf(const std::vector<double>& levels) {
  if (levels.size() < 8) return 0;
  std::vector<double> d;
  double resolution = 0;
  for (std::size_t i = 1; i < levels.size(); ++i) {
    double x = std::fabs(levels[i] - levels[i - 1]);
    d.push_back(x);
    if (x > 0 && (resolution == 0 || x < resolution)) resolution = x;
  }
  return std::max(medianOf(d) / (0.6745 * std::sqrt(2.0)), resolution / 2);
}

double stepOf(const Step& s) { return s.level - s.before; }

constexpr std::size_t kCandidates = 256;
constexpr std::size_t kDiffSample = 1 << 16;

}  // namespace

bool settleColumns(Source& src, Layout& L, const Progress& progress, bool& stopped) {
  stopped = false;
  if (L.levelChoices.empty()) return true;
  const std::vector<int> choices = L.levelChoices;
  L.levelChoices.clear();
  struct Column {
    long n = 0;
    double first = 0, prev = 0, low = 0, high = 0, firstDiff = 0;
    double step = 0, before = 0;  // the largest difference so far, and the level before it
    double back = 0;              // how far the level came back after it
    double smallest = 0;          // the smallest difference but zero
    std::vector<double> diffs;    // a sample of the differences, every stride-th
    long stride = 1, seen = 0;
  };
  std::vector<Column> cols(choices.size());
  const int need = *std::max_element(choices.begin(), choices.end());
  std::vector<int> slot(std::size_t(need) + 1, -1);
  for (std::size_t k = 0; k < choices.size(); ++k) slot[std::size_t(choices[k])] = int(k);
  Target none;
  Scanner s{src, L, none, progress};
  s.eachLine(L.dataOffset, src.size(), L.headerLine, [&](const char* b, const char* e, long, std::uint64_t) {
    fields::Cursor c(std::string_view(b, std::size_t(e - b)), L.delimiter);
    std::string_view f;
    double v;
    for (int col = 0; col <= need && c.next(f); ++col) {
      int k = slot[std::size_t(col)];
      if (k < 0 || !fields::readNumber(f, L.decimalComma, v)) continue;
      Column& C = cols[std::size_t(k)];
      if (C.n == 0) {
        C.first = C.low = C.high = v;
      } else {
        double d = v - C.prev, ad = std::fabs(d);
        if (C.n == 1) C.firstDiff = ad;
        if (ad > 0 && (C.smallest == 0 || ad < C.smallest)) C.smallest = ad;
        if (C.seen++ % C.stride == 0) {
          C.diffs.push_back(ad);
          if (C.diffs.size() >= kDiffSample) {
            for (std::size_t i = 0; i < C.diffs.size() / 2; ++i) C.diffs[i] = C.diffs[2 * i];
            C.diffs.resize(C.diffs.size() / 2);
            C.stride *= 2;
          }
        }
        if (ad > std::fabs(C.step)) {
          C.step = d;
          C.before = C.prev;
          C.back = 0;
        } else if (C.step != 0) {
          C.back = std::max(C.back, (C.step > 0 ? 1 : -1) * (C.before + C.step - v));
        }
        C.low = std::min(C.low, v);
        C.high = std::max(C.high, v);
      }
      C.prev = v;
      ++C.n;
    }
    return true;
  });
  if ((stopped = s.stopped)) return false;
  if (s.failed) return false;
  // A column's score: its step (or, for readings that start with the slug
  // under way, its whole fall) over the noise of a difference.
  int best = -1, second = -1;
  std::vector<double> score(cols.size(), 0);
  std::vector<bool> fromFirst(cols.size(), false);
  for (std::size_t k = 0; k < cols.size(); ++k) {
    Column& C = cols[k];
    if (C.n < 3) continue;
    double median = medianOf(C.diffs);
    double noise = std::max(median / 0.6745, C.smallest / 2);
    double range = C.high - C.low;
    double step = std::fabs(C.step);
    bool recovers = step > 0 && C.back >= 0.5 * step;
    fromFirst[k] = range > 0 && (C.first == C.low || C.first == C.high) && std::fabs(C.prev - C.first) >= 0.5 * range &&
                   C.firstDiff >= 2 * median;
    double size = std::max(recovers ? step : 0.0, fromFirst[k] ? range : 0.0);
    if (size <= 0 || (noise > 0 && size < 8 * noise)) continue;
    score[k] = noise > 0 ? size / noise : std::numeric_limits<double>::infinity();
    if (best < 0 || score[k] > score[std::size_t(best)]) {
      second = best;
      best = int(k);
    } else if (second < 0 || score[k] > score[std::size_t(second)]) {
      second = int(k);
    }
  }
  if (best < 0) {
    L.unclear = "NO COLUMN OF LEVELS FOUND: NONE WITH A STEP AND A RECOVERY";
    return true;
  }
  if (second >= 0 && !(score[std::size_t(best)] >= 4 * score[std::size_t(second)])) {
    L.unclear = "SEVERAL COLUMNS OF LEVELS";
    return true;
  }
  L.levelCol = choices[std::size_t(best)];
  L.kind = fromFirst[std::size_t(best)] ? LevelKind::Change : LevelKind::Level;
  L.levelGuess = "its step and recovery";
  levelUnitOf(L, false);
  return true;
}

std::vector<std::string> guessNotes(const Layout& L) {
  std::vector<std::string> notes;
  auto name = [&](int col) {
    std::string n = col >= 0 && col < int(L.header.size()) ? L.header[std::size_t(col)] : std::string();
    if (n.size() > 40) n = n.substr(0, 39) + "~";
    return "COLUMN " + std::to_string(col + 1) + (n.empty() ? std::string() : " (" + upperCase(n) + ")");
  };
  if (!L.timeGuess.empty() && L.timeCol >= 0)
    notes.push_back("TIME TAKEN FROM " + name(L.timeCol) + " BY ITS CONTENT, " + upperCase(L.timeGuess) +
                    (L.dated ? std::string() : L.timeUnit.empty() ? ", ITS UNIT NOT KNOWN: THE CURVE TIME UNIT" : ", IN " + upperCase(L.timeUnit)));
  if (!L.levelGuess.empty() && L.levelCol >= 0)
    notes.push_back("LEVEL TAKEN FROM " + name(L.levelCol) + " BY ITS CONTENT, " + upperCase(L.levelGuess) +
                    (L.levelUnit.empty() ? ", ITS UNIT NOT KNOWN: THE CURVE LENGTH UNIT" : ", IN " + upperCase(L.levelUnit)));
  return notes;
}

bool survey(Source& src, const Layout& L, const Target& T, Test& t, const Progress& progress, std::string& fault,
            long& line, bool& stopped) {
  t = Test{};
  Scanner s{src, L, T, progress};
  s.workSpan = 0.5;
  s.wantDate = L.dateCol >= 0;
  double prevLevel = 0, prevTime = 0, firstLevel = 0;
  int decimals = 0;
  double low = 0, high = 0;  // of the readings so far
  // The largest steps (a heap, the smallest on top) and a sample of all.
  std::vector<Step> candidates;
  auto larger = [](const Step& a, const Step& b) { return std::fabs(stepOf(a)) > std::fabs(stepOf(b)); };
  std::vector<double> diffs;
  long stride = 1, seen = 0;
  fault.clear();
  line = 0;
  s.run(L.dataOffset, src.size(), L.headerLine, [&](const Reading& r) {
    if (!r.ok) {
      ++t.unreadable;
      return true;
    }
    if (t.readings > 0 && r.time < prevTime) {
      fault = "THE TIMES GO BACK";
      line = r.line;
      return false;
    }
    if (r.decimals > decimals) decimals = r.decimals;
    if (t.readings == 0) {
      t.firstTime = r.time;
      if (L.dated) t.firstDate = r.time;
      else if (r.date >= 0) t.firstDate = r.date;
      s.wantDate = false;
      firstLevel = low = high = r.level;
    } else {
      Step c{t.readings, r.time, r.level, prevLevel, r.offset, high - low};
      if (candidates.size() < kCandidates) {
        candidates.push_back(c);
        std::push_heap(candidates.begin(), candidates.end(), larger);
      } else if (std::fabs(stepOf(c)) > std::fabs(stepOf(candidates.front()))) {
        std::pop_heap(candidates.begin(), candidates.end(), larger);
        candidates.back() = c;
        std::push_heap(candidates.begin(), candidates.end(), larger);
      }
      if (seen++ % stride == 0) {
        diffs.push_back(std::fabs(r.level - prevLevel));
        if (diffs.size() >= kDiffSample) {
          for (std::size_t i = 0; i < diffs.size() / 2; ++i) diffs[i] = diffs[2 * i];
          diffs.resize(diffs.size() / 2);
          stride *= 2;
        }
      }
      low = std::min(low, r.level);
      high = std::max(high, r.level);
    }
    prevLevel = r.level;
    prevTime = r.time;
    ++t.readings;
    return true;
  });
  stopped = s.stopped;
  if (s.stopped) return false;
  if (s.failed) {
    fault = s.tooLong ? "A LINE LONGER THAN A MEGABYTE" : "THE FILE CANNOT BE READ";
    return false;
  }
  if (!fault.empty()) return false;
  t.resolution = std::pow(10.0, -std::min(decimals, 12));
  if (t.readings == 0) {
    fault = "NO LINES OF TIME AND LEVEL FOUND";
    line = 0;
    return false;
  }
  if (candidates.empty()) {
    fault = "ONE READING IS NO TEST";
    return false;
  }
  // The tests: steps well above the noise of a difference and near the
  // largest, each where the level had come back most of the way from the
  // test before (a step inside a recovery is its splash or ringing).
  std::sort(candidates.begin(), candidates.end(), [](const Step& a, const Step& b) { return a.index < b.index; });
  double largest = 0;
  for (const Step& c : candidates) largest = std::max(largest, std::fabs(stepOf(c)));
  double diffNoise = medianOf(diffs) / 0.6745;
  double least = std::max(0.2 * largest, 8 * diffNoise);
  for (const Step& c : candidates) {
    if (std::fabs(stepOf(c)) < least) continue;
    if (t.steps.empty()) {
      t.steps.push_back(c);
      continue;
    }
    const Step& p = t.steps.back();
    if (c.index - p.index >= 3 && std::fabs(c.before - p.before) <= 0.3 * std::fabs(stepOf(p)))
      t.steps.push_back(c);
  }
  // A long record whose steps all stand in its noise holds no test; a
  // short one tells no noise: its largest step.
  if (t.steps.empty() && t.readings >= 20 && diffNoise > 0) {
    fault = "NO STEP WELL ABOVE THE NOISE: NO TEST FOUND";
    return false;
  }
  if (t.steps.empty())
    t.steps.push_back(*std::max_element(candidates.begin(), candidates.end(), [](const Step& a, const Step& b) {
      return std::fabs(stepOf(a)) < std::fabs(stepOf(b));
    }));
  const Step& first = t.steps.front();
  t.autoStartIndex = first.index;
  t.autoStartTime = first.time;
  t.autoStartLevel = first.level;
  t.autoStartOffset = first.offset;
  t.autoBefore = first.index;
  // Readings that fall from the first one on, with no flat stretch before
  // the first step, are a displacement record that starts with the slug.
  double step = std::fabs(stepOf(first));
  if (L.kind == LevelKind::Change && t.steps.size() == 1 && (first.index < 2 || first.spreadBefore > step / 2) &&
      std::fabs(firstLevel) > step) {
    t.autoFromFirst = true;
    t.autoStartIndex = 0;
    t.autoStartTime = L.dated ? t.firstTime : 0;
    t.autoStartLevel = firstLevel;
    t.autoStartOffset = L.dataOffset;
    t.autoBefore = 0;
  }
  return true;
}

bool analyse(Source& src, const Layout& L, const Target& T, const Choice& choice, int keep, Test& t,
             const Progress& progress, std::string& fault, bool& stopped) {
  stopped = false;
  fault.clear();
  int which = std::clamp(choice.test, 0, std::max(0, int(t.steps.size()) - 1));
  if (!t.steps.empty() && (which > 0 || !t.autoFromFirst)) {
    const Step& st = t.steps[std::size_t(which)];
    t.startIndex = st.index;
    t.startTime = st.time;
    t.startLevel = st.level;
    t.startOffset = st.offset;
    t.beforeStart = st.index;
  } else {
    t.startIndex = t.autoStartIndex;
    t.startTime = t.autoStartTime;
    t.startLevel = t.autoStartLevel;
    t.startOffset = t.autoStartOffset;
    t.beforeStart = t.autoBefore;
  }
  t.fromFirst = t.autoFromFirst && which == 0 && !choice.startGiven;
  Scanner s{src, L, T, progress};
  s.workFrom = 0.5;
  s.workSpan = 0.1;
  if (choice.startGiven) {
    bool found = false;
    long index = 0;
    double at = t.firstTime + choice.startAfterFirst;
    s.run(L.dataOffset, src.size(), L.headerLine, [&](const Reading& r) {
      if (!r.ok) return true;
      // A hundredth of a millisecond of slack for times typed back as shown.
      if (r.time >= at - 1e-5) {
        t.startIndex = index;
        t.startTime = r.time;
        t.startLevel = r.level;
        t.startOffset = r.offset;
        t.beforeStart = index;
        found = true;
        return false;
      }
      ++index;
      return true;
    });
    if ((stopped = s.stopped)) return false;
    if (!found) {
      fault = "NO READING AT OR AFTER THE START";
      return false;
    }
  }
  // The test ends where the next begins; its quiet stretch is the later
  // half of the readings since the one before began (all before the first).
  // A start typed inside a test keeps that test's stretch.
  const Step* previous = nullptr;
  t.endOffset = src.size();
  // A record that starts with the slug under way has its first step in it.
  for (std::size_t k = t.fromFirst ? 1 : 0; k < t.steps.size(); ++k) {
    if (t.steps[k].offset <= t.startOffset && k > 0) previous = &t.steps[k - 1];
    if (t.steps[k].offset > t.startOffset) {
      t.endOffset = t.steps[k].offset;
      break;
    }
  }
  std::uint64_t quietFrom = L.dataOffset;
  t.quiet = t.beforeStart;
  if (previous) {
    long half = (t.startIndex - previous->index) / 2, index = 0;
    quietFrom = t.startOffset;
    s.run(previous->offset, t.startOffset, L.headerLine, [&](const Reading& r) {
      if (!r.ok) return true;
      if (index++ == half) {
        quietFrom = r.offset;
        return false;
      }
      return true;
    });
    if ((stopped = s.stopped)) return false;
    t.quiet = t.startIndex - previous->index - half;
  }

  // The static level: typed, or the median of the quiet stretch; the
  // noise of a reading from its last readings.
  t.staticTyped = choice.staticGiven;
  t.staticAssumed = false;
  t.noise = 0;
  if (t.quiet > 0 && !t.fromFirst) {
    // A quiet stretch of up to kFew readings is kept and sorted; a longer
    // one is counted in buckets of the float keys, in two passes, so that
    // memory stays bounded. Both give the same median.
    constexpr std::size_t kFew = 1 << 16;
    std::vector<std::pair<std::uint32_t, double>> few;
    std::vector<std::uint64_t> high;
    constexpr std::size_t kRing = 4096;
    std::vector<double> ring;
    std::size_t ringAt = 0;
    s.workFrom = 0.6;
    s.workSpan = 0.1;
    s.run(quietFrom, t.startOffset, L.headerLine, [&](const Reading& r) {
      if (!r.ok) return true;
      const std::uint32_t k = key(float(r.level));
      if (high.empty() && few.size() < kFew) {
        few.emplace_back(k, r.level);
      } else {
        if (high.empty()) {
          high.assign(65536, 0);
          for (const auto& f : few) ++high[f.first >> 16];
          few.clear();
        }
        ++high[k >> 16];
      }
      if (ring.size() < kRing) ring.push_back(r.level);
      else ring[ringAt++ % kRing] = r.level;
      return true;
    });
    if ((stopped = s.stopped)) return false;
    std::rotate(ring.begin(), ring.begin() + long(ringAt % std::max<std::size_t>(ring.size(), 1)), ring.end());
    t.noise = noiseOf(ring);
    // Readings that never change show no noise but their last digit.
    t.noise = std::max(t.noise, t.resolution / 2);
    std::uint64_t n = few.size();
    for (auto c : high) n += c;
    if (!choice.staticGiven && high.empty() && n > 0) {
      // The reading that comes first among those of the middle key, as the
      // buckets below take it.
      std::stable_sort(few.begin(), few.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      auto firstOfKey = [&](std::size_t at) {
        return std::lower_bound(few.begin(), few.end(), few[at].first,
                                [](const auto& a, std::uint32_t k) { return a.first < k; })
            ->second;
      };
      t.staticLevel = (firstOfKey((n - 1) / 2) + firstOfKey(n / 2)) / 2;
    } else if (!choice.staticGiven && n > 0) {
      std::uint64_t w1, w2;
      std::uint32_t b1 = bucketOf(high, (n - 1) / 2, w1), b2 = bucketOf(high, n / 2, w2);
      // The readings themselves, not their float keys: a level read as 14.2
      // must sit exactly at a static level of 14.2.
      std::vector<std::uint64_t> low1(65536, 0), low2(65536, 0);
      std::vector<double> exact1(65536, 0), exact2(65536, 0);
      s.workFrom = 0.7;
      s.run(quietFrom, t.startOffset, L.headerLine, [&](const Reading& r) {
        if (!r.ok) return true;
        std::uint32_t k = key(float(r.level));
        if ((k >> 16) == b1 && low1[k & 0xFFFF]++ == 0) exact1[k & 0xFFFF] = r.level;
        if ((k >> 16) == b2 && low2[k & 0xFFFF]++ == 0) exact2[k & 0xFFFF] = r.level;
        return true;
      });
      if ((stopped = s.stopped)) return false;
      std::uint64_t x;
      double v1 = exact1[bucketOf(low1, w1, x)];
      double v2 = exact2[bucketOf(low2, w2, x)];
      t.staticLevel = (v1 + v2) / 2;
    }
  }
  if (choice.staticGiven) {
    t.staticLevel = choice.staticLevel;
  } else if (t.quiet > 0 && !t.fromFirst) {
    // as found above
  } else if (L.kind == LevelKind::Change || t.fromFirst) {
    t.staticLevel = 0;
    t.staticAssumed = true;
  } else {
    fault = "NO READINGS BEFORE THE START;TYPE THE STATIC LEVEL";
    return false;
  }

  double lengthFactor = L.levelMetres > 0 ? L.levelMetres / T.curveLengthMetres : 1;
  double rise = t.startLevel - t.staticLevel;
  if (rise == 0 || !std::isfinite(rise)) {
    fault = "THE START READING IS AT THE STATIC LEVEL";
    return false;
  }
  double sign = rise > 0 ? 1 : -1;
  t.h0 = std::fabs(rise) * lengthFactor;
  if (!std::isfinite(float(t.h0)) || !(float(t.h0) > 0)) {
    fault = "THE STEP AT THE START CANNOT BE HELD";
    return false;
  }

  // Rows after the start, kept no closer than a thousandth in log time
  // (each counting the readings merged into it): enough for the points,
  // and bounded whatever the file's length.
  constexpr double kLogStep = 1e-3;
  struct Point {
    float t, h;
    long readings, nonPositive;
  };
  std::vector<Point> kept;
  std::vector<Point> early;  // the first readings after the start, for its shape
  constexpr std::size_t kEarly = 10;
  double lastLog = -1e300;
  t.atStart = t.notPositive = t.usable = t.withinNoise = t.transient = 0;
  t.h0FromShape = false;
  s.workFrom = 0.8;
  s.workSpan = 0.2;
  // The start reading is time zero and H0, unless the record starts with
  // the slug under way: then its first reading is a point like the others.
  bool first = !t.fromFirst;
  s.run(t.startOffset, t.endOffset, L.headerLine, [&](const Reading& r) {
    if (!r.ok) return true;
    if (first) {
      first = false;
      return true;
    }
    double dt = (r.time - t.startTime) / T.curveTimeSeconds;
    double d = sign * (r.level - t.staticLevel) * lengthFactor;
    float ft = float(dt), fh = float(d);
    if (!(ft > 0) || !std::isfinite(ft)) {
      ++t.atStart;
      return true;
    }
    if (!std::isfinite(fh)) {
      ++t.notPositive;
      return true;
    }
    if (early.size() < kEarly) early.push_back({ft, fh, 1, 0});
    double lg = std::log(double(ft));
    long below = fh > 0 ? 0 : 1;
    if (kept.empty() || lg - lastLog >= kLogStep) {
      kept.push_back({ft, fh, 1, below});
      lastLog = lg;
    } else {
      ++kept.back().readings;
      kept.back().nonPositive += below;
    }
    return true;
  });
  if ((stopped = s.stopped)) return false;
  if (s.failed) {
    fault = "THE FILE CANNOT BE READ";
    return false;
  }

  // The slug moment: a start reading or first readings that overshoot the
  // recovery after them (a splash, a pressure spike, ringing) are left out
  // and H0 comes from the recovery's early shape instead.
  if (!t.fromFirst && early.size() >= 4) {
    std::vector<Point> seq{{0, float(t.h0), 1, 0}};
    seq.insert(seq.end(), early.begin(), early.end());
    double sd = 2 * t.noise * lengthFactor;
    auto smooth = [&](std::size_t j) {
      for (std::size_t i = j; i < j + 3; ++i)
        if (!(seq[i].h > seq[i + 1].h - sd)) return false;
      double s0 = (seq[j].h - seq[j + 1].h) / std::max(1e-30f, seq[j + 1].t - seq[j].t);
      double s1 = (seq[j + 1].h - seq[j + 2].h) / std::max(1e-30f, seq[j + 2].t - seq[j + 1].t);
      double slack = 3 * sd / std::max(1e-30f, seq[j + 1].t - seq[j].t);
      return s0 <= 4 * std::max(s1, 0.0) + slack;
    };
    std::size_t j = 0;
    while (j + 4 <= seq.size() && j <= 5 && !smooth(j)) ++j;
    if (j > 0 && j + 4 <= seq.size() && j <= 5) {
      // ln h against t over four readings, back to the start.
      double st = 0, sh = 0, stt = 0, sth = 0;
      int n = 0;
      for (std::size_t i = j; i < j + 4; ++i) {
        if (!(seq[i].h > 0)) continue;
        double lh = std::log(double(seq[i].h));
        st += seq[i].t, sh += lh, stt += double(seq[i].t) * seq[i].t, sth += seq[i].t * lh;
        ++n;
      }
      double den = n * stt - st * st;
      if (n >= 3 && den > 0) {
        double slope = (n * sth - st * sh) / den;
        double h0 = std::exp((sh - slope * st) / n);
        if (std::isfinite(h0) && h0 >= seq[j].h) {
          t.h0 = std::min(h0, 2.0 * seq[j].h);
          t.h0FromShape = true;
          float from = seq[j].t;
          std::size_t drop = 0;
          while (drop < kept.size() && kept[drop].t < from) t.transient += kept[drop++].readings;
          kept.erase(kept.begin(), kept.begin() + long(drop));
          ++t.transient;  // the start reading
        }
      }
    }
  }

  // The tail: from the first reading about which the displacement stays
  // within the noise widths of the static level (the median of it and four
  // on either side at or below them) every reading is left out. A cut in
  // time, not reading by reading, so that the noise does not pick which
  // of the late readings stay.
  double floor = choice.noiseWidths > 0 ? choice.noiseWidths * t.noise * lengthFactor : 0;
  std::size_t cut = kept.size();
  {
    std::vector<float> ot{0.0f}, oh{float(t.h0)};
    for (const Point& p : kept) ot.push_back(p.t), oh.push_back(p.h);
    t.oscillating = oscillates(ot, oh, t.noise * lengthFactor);
  }
  if (t.oscillating) {
    // The envelope, not the value, tells the tail of a swinging record:
    // from where nine readings on stay within the floor.
    for (std::size_t i = 0; i < kept.size(); ++i) {
      float envelope = 0;
      for (std::size_t k = i; k < std::min(kept.size(), i + 9); ++k) envelope = std::max(envelope, std::fabs(kept[k].h));
      if (envelope <= floor) {
        cut = i;
        break;
      }
    }
  } else {
    std::vector<float> w;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      std::size_t lo = i >= 4 ? i - 4 : 0, hi = std::min(kept.size() - 1, i + 4);
      std::size_t half = std::min(i - lo, hi - i);
      w.clear();
      for (std::size_t k = i - half; k <= i + half; ++k) w.push_back(kept[k].h);
      std::nth_element(w.begin(), w.begin() + long(half), w.end());
      if (w[half] <= floor) {
        cut = i;
        break;
      }
    }
  }
  for (std::size_t i = cut; i < kept.size(); ++i) {
    if (t.oscillating) {
      t.withinNoise += kept[i].readings;
      continue;
    }
    t.notPositive += kept[i].nonPositive;
    if (floor > 0) t.withinNoise += kept[i].readings - kept[i].nonPositive;
    else t.notPositive += kept[i].readings - kept[i].nonPositive;
  }
  kept.resize(cut);

  // Each point kept is the median of the readings about it, as many on
  // either side, up to half way to its neighbours: the noise of a long
  // record averages out, and a smooth recovery keeps its own readings.
  std::vector<float> ct, ch;
  for (const Point& p : kept) ct.push_back(p.t), ch.push_back(p.h);
  t.time.clear();
  t.head.clear();
  if (t.oscillating) {
    // Evenly in time, each reading as it is: a median would flatten the swings.
    for (int i : thinEvenlyInTime(ct, keep)) {
      t.time.push_back(ct[std::size_t(i)]);
      t.head.push_back(ch[std::size_t(i)]);
    }
    for (const Point& p : kept) t.usable += p.readings;
    if (t.time.empty()) {
      fault = "EVERY READING AFTER THE START IS WITHIN THE NOISE OF THE STATIC LEVEL";
      return false;
    }
    return true;
  }
  std::vector<int> chosen = thinByLogTime(ct, keep);
  std::vector<float> window;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    int i = chosen[k];
    int lo = k > 0 ? (chosen[k - 1] + i) / 2 + 1 : i;
    int hi = k + 1 < chosen.size() ? (i + chosen[k + 1]) / 2 : i;
    int half = std::max(0, std::min(i - lo, hi - i));
    window.assign(ch.begin() + (i - half), ch.begin() + (i + half + 1));
    std::nth_element(window.begin(), window.begin() + half, window.end());
    float h = window[std::size_t(half)];
    if (!(h > 0)) continue;  // a dip below the static level before the tail
    t.time.push_back(ct[std::size_t(i)]);
    t.head.push_back(h);
  }
  for (const Point& p : kept) t.usable += p.readings;
  // A step the level does not come back from is no slug test (a transducer
  // moved, a pump started).
  if (t.time.size() >= 5) {
    std::vector<float> late(t.head.end() - long(t.head.size() / 4), t.head.end());
    std::nth_element(late.begin(), late.begin() + long(late.size() / 2), late.end());
    if (late[late.size() / 2] > 0.8 * t.h0) {
      fault = "THE LEVEL DOES NOT COME BACK AFTER THE STEP: NO RECOVERY";
      return false;
    }
  }
  if (t.time.empty()) {
    fault = t.withinNoise > 0 ? "EVERY READING AFTER THE START IS WITHIN THE NOISE OF THE STATIC LEVEL"
                              : "NO READING AFTER THE START WITH A POSITIVE DISPLACEMENT";
    return false;
  }
  return true;
}

}  // namespace logger
