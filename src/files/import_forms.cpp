#include "files/import_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <string>

#include "console/console.h"
#include "console/field.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

// UTF-8 text of a record (a degree sign, accents) as the page's CP437
// characters; what CP437 lacks shows as "?", bytes that are no UTF-8 as
// they are.
std::string pageText(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
    if (c < 0x80 || n == 1 || i + std::size_t(n) > s.size()) {
      out += char(c);
      ++i;
      continue;
    }
    char32_t cp = c & (0x7F >> n);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + std::size_t(k)]);
      ok = ok && (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out += char(c);
      ++i;
      continue;
    }
    char shown = '?';
    for (int b = 128; b < 256; ++b)
      if (vpc::cp437ToUnicode(uint8_t(b)) == cp) shown = char(b);
    if (cp == 0xFEFF) shown = 0;  // a byte-order mark shows as nothing
    if (shown) out += shown;
    i += std::size_t(n);
  }
  return out;
}

std::string cut(const std::string& raw, std::size_t n) {
  std::string s = pageText(raw);
  return s.size() <= n ? s : s.substr(0, n - 1) + "~";
}

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void title(const std::string& t) {
  std::string s = cut(t, 78);
  putString(0, 40 - int(s.size() + 1) / 2, s);
}

std::string count(long n) { return std::to_string(n); }

std::string columnText(const logger::Layout& L, int col) {
  if (col < 0 || col >= int(L.header.size())) return "-";
  return "column " + std::to_string(col + 1) + "  " + cut(L.header[std::size_t(col)], 30);
}

std::string unitShown(const std::string& u, const char* fallback) { return u.empty() ? std::string(fallback) : u; }

}  // namespace

bool columnChoiceForm(const std::string& fileName, logger::Layout& L) {
  int16_t timeCol = int16_t(L.timeCol >= 0 ? L.timeCol + 1 : 1);
  int16_t levelCol = int16_t(L.levelCol >= 0 ? L.levelCol + 1 : std::min<int>(2, int(L.header.size())));
  Text<5> timeUnit(L.timeUnit.empty() ? "s" : L.timeUnit);
  Text<5> levelUnit(L.levelUnit);
  for (;;) {
    clearScreen();
    title("COLUMNS OF " + fileName);
    putString(1, 1, "Line " + std::to_string(L.headerLine) + " names the columns: " + upperCase(L.unclear));
    putString(3, 1, " NO  NAME                    FIRST ROWS");
    int shown = std::min<int>(int(L.header.size()), 14);
    for (int i = 0; i < shown; ++i) {
      showInteger(4 + i, 1, i + 1, 3);
      putString(4 + i, 6, cut(L.header[std::size_t(i)], 23));
      for (std::size_t r = 0; r < L.firstRows.size() && r < 3; ++r)
        if (std::size_t(i) < L.firstRows[r].size())
          putString(4 + i, 30 + int(r) * 17, cut(trimmed(L.firstRows[r][std::size_t(i)]), 16));
    }
    putString(19, 1, "TIME COLUMN:");
    putString(19, 22, "UNIT (S, MIN, HR, DAY OR DATE):");
    putString(20, 1, "LEVEL COLUMN:");
    putString(20, 22, "UNIT (M, CM, MM, FT, IN, PSI, KPA, BAR, MBAR):");
    scrollRect(0, 22, 79, 24, 0, ScreenColours(6));
    putString(22, 1, "Type the number of the column and its unit, <return> after each;");
    putString(23, 1, "a blank level unit is the curve length unit. <ESC> reads nothing.");
    showInteger(19, 15, timeCol, 3);
    putString(19, 54, timeUnit);
    showInteger(20, 15, levelCol, 3);
    putString(20, 69, levelUnit);

    inputInteger(19, 15, timeCol, 3, 0, 0);
    if (lastScanCode == vpc::key::ESC) return false;
    inputText(19, 54, timeUnit, 5);
    if (lastScanCode == vpc::key::ESC) return false;
    inputInteger(20, 15, levelCol, 3, 0, 0);
    if (lastScanCode == vpc::key::ESC) return false;
    // A blank entry keeps the text; a single "-" clears it.
    inputText(20, 69, levelUnit, 5);
    if (lastScanCode == vpc::key::ESC) return false;
    if (levelUnit.trimmed() == "-") levelUnit.blank();

    logger::Layout chosen = L;
    std::string fault = logger::chooseColumns(chosen, timeCol, timeUnit.trimmed(), levelCol, levelUnit.trimmed());
    if (!fault.empty()) {
      warnBox(fault);
      continue;
    }
    // Shown back before anything is read.
    std::string back = "TIME: " + upperCase(columnText(chosen, chosen.timeCol)) + ", IN " +
                       upperCase(chosen.timeUnit) + ";LEVEL: " + upperCase(columnText(chosen, chosen.levelCol)) + ", IN " +
                       upperCase(unitShown(chosen.levelUnit, "THE CURVE UNIT")) + ";READ THE FILE WITH THESE COLUMNS?";
    bool yes = false;
    askYesNo(back, yes);
    if (lastScanCode == vpc::key::ESC) return false;
    if (yes) {
      L = chosen;
      clearScreen();
      return true;
    }
  }
}

TestAnswer testChoiceForm(const std::string& fileName, const logger::Layout& L, const logger::Test& t,
                          const std::string& fault, const char* lengthUnit, logger::Choice& choice,
                          WellRadii& radii) {
  const std::string levelUnit = unitShown(L.levelUnit, lengthUnit);
  const int fieldCol = 34, width = 12, noteCol = 48;
  clearScreen();
  title("SLUG TEST IN " + fileName);
  // A column taken by its content is a guess: said on its line.
  putString(1, 1, cut("TIME:   " + columnText(L, L.timeCol) +
                          (L.clockCol >= 0 ? " and " + columnText(L, L.clockCol) : std::string()) +
                          (L.msCol >= 0 ? " + ms" : "") + ", " + unitShown(L.timeUnit, "curve unit") +
                          (L.dateOrder.empty() ? "" : " (" + L.dateOrder + ")") +
                          (L.timeGuess.empty() ? "" : "  GUESSED: " + L.timeGuess),
                      78));
  putString(2, 1, cut("LEVEL:  " + columnText(L, L.levelCol) + ", " + levelUnit +
                          (L.levelGuess.empty() ? ""
                                                : "  GUESSED: " + L.levelGuess + (L.levelUnit.empty() ? ", no unit" : "")) +
                          (L.style.empty() ? "" : "   (" + L.style + ")"),
                      78));
  putString(3, 1, "READINGS: " + count(t.readings) +
                       (t.unreadable ? "   (" + count(t.unreadable) + " lines that do not read left out)" : ""));
  const int tests = int(t.steps.size());
  if (tests > 1) {
    std::string list = "TESTS: " + count(tests) + " ";
    for (int k = 0; k < tests; ++k) {
      const logger::Step& st = t.steps[std::size_t(k)];
      char buf[80];
      std::snprintf(buf, sizeof buf, " %d: %.6g s %s %.4g;", k + 1, st.time - t.firstTime,
                    st.level > st.before ? "up" : "down", std::fabs(st.level - st.before));
      list += buf;
    }
    putString(4, 1, cut(list, 78));
  }

  int16_t test = int16_t(choice.test + 1);
  float start = float(std::max(0.0, t.startTime - t.firstTime));
  float level = float(t.staticLevel);
  float widths = float(choice.noiseWidths);
  struct Field {
    int row, col;
    float* real;
  };
  std::vector<Field> fieldList;
  if (tests > 1) {
    putString(5, 1, "TEST (1 TO " + count(tests) + "):");
    showInteger(5, fieldCol + width - 3, test, 3);
    fieldList.push_back({5, fieldCol + width - 3, nullptr});
  }
  putString(7, 1, "START, s after the first reading:");
  putString(9, 1, "STATIC LEVEL, " + pageText(levelUnit) + ":");
  putString(11, 1, "NOISE WIDTHS LEFT OUT:");
  putString(13, 1, "CASING RADIUS, " + std::string(radii.unit) + ":");
  putString(13, noteCol, "INTAKE RADIUS:");
  putString(15, 1, "INITIAL HEAD H0, " + std::string(lengthUnit) + ":");
  showReal(7, fieldCol, start, width);
  showReal(9, fieldCol, level, width);
  showReal(11, fieldCol, widths, width);
  showReal(13, fieldCol, radii.casing, width);
  showReal(13, noteCol + 15, radii.intake, width);
  fieldList.push_back({7, fieldCol, &start});
  fieldList.push_back({9, fieldCol, &level});
  fieldList.push_back({11, fieldCol, &widths});
  fieldList.push_back({13, fieldCol, &radii.casing});
  fieldList.push_back({13, noteCol + 15, &radii.intake});
  bool ok = fault.empty();
  if (t.startIndex >= 0)
    putString(7, noteCol, cut(t.fromFirst ? std::string("the first reading: no static") :
                           "reading " + count(t.startIndex + 1) +
                               (t.startIndex == t.autoStartIndex ? " (the step)" : ""), 31));
  char noise[80];
  if (t.noise > 0)
    std::snprintf(noise, sizeof noise, "noise %.3g %s a reading", t.noise, pageText(levelUnit).c_str());
  else
    std::snprintf(noise, sizeof noise, "noise not known");
  putString(11, noteCol, cut(noise, 31));
  if (ok) {
    putString(9, noteCol,
           cut(t.staticTyped     ? std::string("as typed")
               : t.staticAssumed ? std::string("zero: nothing before the start")
                                 : "median of " + count(t.quiet) + " before the start", 31));
    showReal(15, fieldCol, float(t.h0), width);
    putString(15, noteCol, cut(t.h0FromShape ? "from the recovery's early shape" : "the start reading", 31));
    long kept = long(t.time.size());
    putString(16, 1, "POINTS KEPT: " + count(kept) + " of the " + count(t.usable) + " after the start" +
                      (t.usable > kept ? (t.oscillating ? ", spread evenly in time" : ", spread evenly in log time") : ""));
    int row = 17;
    auto leftOut = [&](long n, const std::string& why) {
      if (n <= 0 || row > 21) return;
      putString(row, 1, row == 17 ? "LEFT OUT:" : "");
      putString(row++, 14, cut(count(n) + " " + why, 65));
    };
    leftOut(t.beforeStart, "before the start");
    leftOut(t.atStart, "at the time of the start");
    leftOut(t.transient, "at the slug moment: a splash or ringing");
    leftOut(t.notPositive, "at or past the static level");
    leftOut(t.withinNoise, "within the noise of the static level");
    if (t.oscillating && row <= 21)
      putString(row++, 1, cut("OSCILLATING about the static level, signs kept: model 6 or 7 fits it", 78));
  } else {
    scrollRect(0, 17, 79, 17, 0, ScreenColours(7));
    std::string f = fault;
    std::replace(f.begin(), f.end(), ';', ' ');
    putString(17, 1, cut(f, 78));
  }
  scrollRect(0, 22, 79, 24, 0, ScreenColours(6));
  putString(22, 1, "Type a new value and <return>; cursor keys move between the fields.");
  putString(23, 1, ok ? "<End> takes these points into the data set, <ESC> reads nothing."
                   : "<ESC> reads nothing.");

  int field = tests > 1 ? 1 : 0;  // the start first
  const int fields = int(fieldList.size());
  for (;;) {
    const Field& f = fieldList[std::size_t(field)];
    int key;
    if (!f.real) {
      int16_t before = test;
      inputInteger(f.row, f.col, test, 3, 0, 0);
      key = lastScanCode;
      if (key == vpc::key::ESC) return TestAnswer::Cancel;
      if (test != before && test >= 1 && test <= tests) {
        choice.test = test - 1;
        choice.startGiven = choice.staticGiven = false;
        return TestAnswer::Change;
      }
      if (test != before) {
        test = before;
        showInteger(f.row, f.col, test, 3);
        soundBeep(60, 1000);
      }
    } else {
      float before = *f.real;
      inputReal(f.row, f.col, *f.real, width, 0, 0);
      key = lastScanCode;
      if (key == vpc::key::ESC) return TestAnswer::Cancel;
      float v = *f.real;
      if (v != before && std::isfinite(v)) {
        if (f.real == &start) {
          choice.startGiven = true;
          choice.startAfterFirst = v;
          return TestAnswer::Change;
        }
        if (f.real == &level) {
          choice.staticGiven = true;
          choice.staticLevel = v;
          return TestAnswer::Change;
        }
        if (f.real == &widths && v >= 0) {
          choice.noiseWidths = v;
          return TestAnswer::Change;
        }
        if ((f.real == &radii.casing || f.real == &radii.intake) && v > 0) {
          radii.typed = true;
        } else {
          *f.real = before;
          showReal(f.row, f.col, before, width);
          soundBeep(60, 1000);
        }
      }
    }
    if (key == vpc::key::END) {
      if (ok) return TestAnswer::Accept;
      soundBeep(60, 1000);
      continue;
    }
    if (key == vpc::key::UP) field = (field + fields - 1) % fields;
    else if (key == vpc::key::DOWN || key == 0) field = (field + 1) % fields;
  }
}
