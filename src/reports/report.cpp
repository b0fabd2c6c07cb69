/*
 * Builds the printed and on-screen reports of a well test: header, fit choices, model parameters,
 * data table, resolution matrix and confidence intervals. The list functions compose rows of at
 * most 80 characters and hand them to listingLine, which counts them in reportState, turns pages
 * and sends them to the console or the printer channel. openListing must come first, because it
 * sets the unit, page length and title the others rely on; a printed report also needs openPrinter
 * before it and closeListing after its last line. The values shown come from shared model, well
 * and fit state, which is only read here, and the status flags decide which parts appear.
 */
#include "reports/report.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/format.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "analysis/forward.h"
#include "analysis/invert.h"
#include "analysis/units.h"
#include "analysis/kgs_forward.h"
#include "reports/results.h"

// The output openPrinter opens, with surrounding padding trimmed. A change takes effect at the
// next openPrinter, not on a channel that is already open.
Text<16> printerName{"PRN"};
// Paging state shared by the listing functions. Unit 5 is the screen; any other unit is treated as
// the printer.
ReportState reportState;

namespace {

// Owned here and null while no printer is open. openPrinter fills it and closePrinter empties it.
std::unique_ptr<vpc::OutputChannel> printer;

}  // namespace

// Closes a channel left open before opening the new one, and drops any failure text from that
// close. why may be null; otherwise it is emptied on success and gets the reason on failure.
bool openPrinter(std::string* why) {
  closePrinter();
  int err = 0;
  printer = vpc::openOutput(printerName.trimmed(), &err);
  if (why) *why = printer ? "" : vpc::openFailure(err);
  return printer != nullptr;
}

std::string closePrinter() {
  if (!printer) return "";
  printer->flush();
  printer->close();
  // Read after the flush and close so that their errors are included, and before the reset
  // destroys the channel that holds the text.
  std::string why = printer->failure();
  printer.reset();
  return why;
}

// Flushes after a report and keeps an ordinary channel open for the next one. A pipe is closed,
// since its reader sees the end of input only then, and so is a channel that has failed; in those
// cases the result is closePrinter's failure text.
std::string endPrinterReport() {
  if (!printer) return "";
  printer->flush();
  if (printer->isPipe() || printer->failed()) return closePrinter();
  return "";
}

bool printerIsOpen() { return printer != nullptr; }

// ---------------------------------------------------------------- paging

namespace {

// The printer's channel; a screen listing has none of its own: its lines
// are console lines.
vpc::OutputChannel* reportChannel() { return reportState.unit == 5 ? nullptr : printer.get(); }

// Writes straight to the channel, not through listingLine, so the header and its three blank lines
// are not counted in lineCount. The page length therefore measures body lines only.
void pageHeader(vpc::OutputChannel* ch) {
  std::string h = std::string(8, ' ') + std::string(20, '-') + std::string(5, ' ') +
                  reportState.title.str() + std::string(5, ' ') + std::string(20, '-') + " PAGE" +
                  fmtI(reportState.pageNumber, 2);
  // Later pages begin with a form feed in front of their header.
  if (reportState.pageNumber > 1) h.insert(h.begin(), '\f');
  channelLine(ch, h);
  for (int i = 0; i < 3; ++i) channelLine(ch, "");
}

}  // namespace

void openListing(int16_t unit, const Text<8>& name) {
  ReportState& r = reportState;
  r.unit = unit;
  r.pageLength = unit == 5 ? 22 : 48;
  r.lineCount = r.pageLength;
  r.pageNumber = 1;
  r.title = name;
}

// Every report line passes through here, blank ones included, so any of them may turn the page.
// The page turns before a line that no longer fits, not after the last one that did, so a report
// that exactly fills a page leaves no empty one behind. buffer needs n readable characters and no
// terminator.
void listingLine(const char* buffer, int n) {
  ReportState& r = reportState;
  vpc::OutputChannel* ch = reportChannel();
  if (r.lineCount >= r.pageLength) {
    r.lineCount = 0;
    if (r.unit == 5) {
      // The first screenful appears without a wait. Later ones hold until a key is pressed, and
      // the cursor goes back to where it stood so that the next line follows on whatever the wait
      // did to it.
      if (r.pageNumber > 1) {
        int row, col;
        readCursor(row, col);
        waitForAnyKey();
        placeCursor(row, col);
      }
    } else if (ch) {
      pageHeader(ch);
    }
    // From here on pageNumber names the page to come; pageHeader has already used it for the page
    // just begun.
    ++r.pageNumber;
  }
  if (n < 0) n = 0;
  if (n > 80) n = 80;
  // The added leading blank comes on top of the 80 characters, so a line sent out can be 81 long.
  std::string line(" ");
  line.append(buffer, std::size_t(n));
  if (r.unit == 5)
    consoleLine(line);
  else
    channelLine(ch, line);
  ++r.lineCount;
}

// Fills up the last printer page and ejects it; a screen listing needs neither. Blank lines go
// straight to the channel because listingLine would start a new page with a header. After 10
// lines, lineCount becomes 12, so 48 - 12 + 1 = 37 blank lines follow, then three more and the
// form feed. That form feed is why page 1 of the next report has none.
void closeListing() {
  ReportState& r = reportState;
  if (r.unit == 5 || r.lineCount <= 0) return;
  vpc::OutputChannel* ch = reportChannel();
  if (!ch) return;
  r.lineCount += 2;
  if (r.lineCount < r.pageLength) {
    for (int i = 0; i < r.pageLength - r.lineCount + 1; ++i) channelLine(ch, "");
  }
  for (int i = 0; i < 3; ++i) channelLine(ch, "");
  // The form feed ends the report: no line end after it, so the next
  // report starts at the top of the new page.
  ch->write("\f");
  ch->flush();
}

// ---------------------------------------------------------------- listings

namespace {

// One row under construction, blank at first and without a terminator. at() returns the row so
// that calls can be chained, and nothing is listed until out(n) sends the first n characters.
struct Line {
  char c[80];
  Line() { std::memset(c, ' ', sizeof c); }
  Line& at(int col, std::string_view s) {
    putAt(c, 80, col, s);
    return *this;
  }
  void out(int n) { listingLine(c, n); }
};

void emptyLine() { Line().out(0); }

// A unit label without its leading blanks, still three characters.
std::string leftLabel(const Text<3>& label) {
  std::string s = label.str();
  std::size_t i = s.find_first_not_of(' ');
  // An all-blank label has no first non-blank, and substr would throw on npos, so it becomes an
  // empty string that the resize fills with blanks.
  s = i == std::string::npos ? std::string() : s.substr(i);
  s.resize(3, ' ');
  return s;
}

// A code outside 1..4 falls back to unit 1, which keeps the table lookup in range.
const Text<3>& lengthName(int16_t code) {
  return unitSettings.lengthUnitNames(code >= 1 && code <= 4 ? code : 1);
}
const Text<3>& timeName(int16_t code) {
  return unitSettings.timeUnitNames(code >= 1 && code <= 4 ? code : 1);
}

// A parameter value in its 10 columns: the placeholder is written with the
// line and the formatted number put in its place.
constexpr std::string_view kPlaceholder = "$$$       ";

// The number replaces the first placeholder found from the start of the row, so no text already in
// the row may contain a dollar sign. Two values can share a row, as in the interval of
// listLineReading, because the first placeholder is gone before the second is written.
void placeValue(Line& line, int col, float value) {
  line.at(col, kPlaceholder);
  Text<10> text;
  int digits = 3;
  formatSignificant(value, text, digits, 10);
  char* p = static_cast<char*>(std::memchr(line.c, '$', sizeof line.c));
  if (p && std::memcmp(p, kPlaceholder.data(), kPlaceholder.size()) == 0) {
    std::memcpy(p, text.data(), 10);
  }
}

std::string fixedOrFree(int i) { return modelParams.paramFixed(i) ? "FIXED" : "FREE "; }

// A fitted parameter's row: its label, its value, its unit (if any) and
// FIXED or FREE.
void parameterRow(int labelCol, const char* label, int slot, const std::string& unit) {
  Line row;
  row.at(labelCol, label);
  // The value fills columns 28 to 37 and the unit starts at 38, directly behind it. Callers
  // therefore begin the unit with a blank.
  placeValue(row, 28, modelParams.param(slot));
  if (!unit.empty()) row.at(38, unit);
  row.at(70, fixedOrFree(slot)).out(78);
}

// The straight line a K of models 2 to 4 comes from: K's 95 % interval, and
// where the line stands at time 0 against the initial head.
void listLineReading() {
  const ModelParameters& m = modelParams;
  const std::string L = lengthName(unitSettings.modelDistanceUnit).str();
  const std::string t = leftLabel(timeName(unitSettings.modelTimeUnit));
  const LineInterval& li = lineInterval;
  // The interval is shown only while it belongs to the present line and at least one degree of
  // freedom remains.
  if (lineIntervalCurrent() && li.dof >= 1) {
    Line k;
    k.at(9, "95 % INTERVAL:");
    placeValue(k, 27, li.low);
    k.at(38, "TO");
    placeValue(k, 41, li.high);
    k.at(51, " " + L + "/" + t).out(78);
    Line().at(27, "(STUDENT-T " + fmtF(li.t, 5, 3) + ", " + std::to_string(li.dof) + " D.F.)").out(78);
  }
  float h0 = 0.0f;
  // The intercept is a logarithm of head in the curve's unit, so the initial head is brought from
  // the well's unit to that one before the two are compared.
  convertLength(h0, unitSettings.curveDistanceUnit, wellInfo.initialHead, unitSettings.wellDistanceUnit, 1);
  // A line needs at least two readings. The negated test on h0 also stops a NaN, which h0 <= 0
  // would let through.
  if (m.lineFirst < 1 || m.lineLast <= m.lineFirst || !(h0 > 0.0f)) return;
  // The intercept is a base-10 logarithm: 0.25 with an initial head of 2 gives 1.778 / 2 = 0.889,
  // which is below 0.9 and brings the warning. An intercept too large for a float gives infinity
  // and ends the listing here.
  const float fraction = std::pow(10.0f, m.lineIntercept) / h0;
  if (!std::isfinite(fraction)) return;
  emptyLine();
  Line().at(9, "LINE AT T = 0:").at(27, fmtF(fraction, 6, 3) + " H0, THROUGH READINGS " +
                                            std::to_string(m.lineFirst) + " TO " + std::to_string(m.lineLast))
      .out(78);
  if (fraction < 0.9f)
    Line().at(9, "WARNING: LINE STARTS BELOW 0.9 H0 (A DELAYED START? A FILTER PACK?)").out(78);
}

}  // namespace

void listHeader() {
  const WellInfo& w = wellInfo;
  // The well's lengths below, and the intake radius from activeObs, are labelled with this one
  // unit.
  std::string u = leftLabel(lengthName(unitSettings.wellDistanceUnit));
  for (int i = 0; i < 3; ++i) emptyLine();
  Line().at(25, "DATA SET: " + activeObs.dataSetName.str()).out(78);
  emptyLine();
  Line().at(11, "CLIENT: " + w.client.str()).at(59, "DATE: " + w.testDate.str()).out(78);
  Line().at(9, "LOCATION: " + w.location.str()).at(55, "WELL NO.: " + w.wellNumber.str()).out(78);
  Line().at(11, "COUNTY: " + w.county.str()).at(53, "WELL DEPTH:")
      .at(65, fmtF(w.wellDepth, 7, 2) + " " + u).out(78);
  Line().at(10, "PROJECT: " + w.project.str()).at(52, "WATER TABLE:")
      .at(65, fmtF(w.waterTable, 7, 3) + " " + u).out(78);
  Line().at(10, "AQUIFER: " + w.aquifer.str()).at(54, "THICKNESS:")
      .at(65, fmtF(w.aquiferThickness, 7, 2) + " " + u).out(78);
  Line().at(4, "INTAKE RADIUS:").at(19, fmtF(activeObs.intakeRadius, 7, 3)).at(27, u)
      .at(50, "CASING RADIUS:").at(65, fmtF(w.casingRadius, 7, 3) + " " + u).out(78);
  Line().at(7, "SCREEN TOP:").at(19, fmtF(w.screenTop, 7, 3)).at(27, u)
      .at(52, "SCREEN BASE:").at(65, fmtF(w.screenBase, 7, 2) + " " + u).out(78);
  Line().at(5, "INITIAL HEAD:").at(19, fmtF(w.initialHead, 7, 3)).at(27, u)
      .at(51, "TRANS. RATIO:").at(65, fmtF(w.anisotropyRatio, 7, 4)).out(78);
  // The error is listed only for a fitted model that is still current, since otherwise it would
  // not describe the parameters in use.
  if (statusFlags.modelCurrent && modelParams.fitted()) {
    emptyLine();
    // In the misfit's own measure: percent of the log heads, the RMS of the
    // heads in their unit, chi-square per degree of freedom.
    std::string measure = fmtF(fitError.percent, 10, 3) + " PERCENT";
    const std::string unit = leftLabel(lengthName(unitSettings.curveDistanceUnit));
    // The label is padded to three characters; cutting it at its first blank leaves a single space
    // before RMS.
    if (fitError.misfit == Misfit::Heads)
      measure = fmtF(fitError.value, 10, 5) + " " + unit.substr(0, unit.find(' ')) + " RMS OF THE HEADS";
    else if (fitError.misfit == Misfit::Weighted)
      measure = fmtF(fitError.value, 10, 3) + " CHI-SQUARE PER D.F. (WEIGHTED)";
    Line().at(25, "FITTING ERROR: " + measure).out(78);
  }
}

void listFitChoices() {
  const ModelParameters& m = modelParams;
  emptyLine();
  Line h;
  h.at(12, "INITIAL HEAD:");
  placeValue(h, 28, wellInfo.initialHead);
  h.at(38, " " + leftLabel(lengthName(unitSettings.wellDistanceUnit)))
      .at(70, m.initialHeadFixed ? "FIXED" : "FREE ")
      .out(78);
  emptyLine();
  Line f;
  f.at(18, "MISFIT:").at(28, misfitName(m.misfit)).at(41, "READING NOISE:");
  // Zero or negative noise means none was given. The noise carries the curve's length unit, while
  // the initial head above carries the well's.
  if (m.readingNoise > 0.0f) {
    placeValue(f, 56, m.readingNoise);
    f.at(66, " " + leftLabel(lengthName(unitSettings.curveDistanceUnit)));
  } else {
    f.at(56, "NONE");
  }
  f.out(78);
}

// Names are padded to eight characters so that they fill the same columns. A value outside the
// enumeration reads as LOG.
const char* misfitName(Misfit m) {
  switch (m) {
    case Misfit::Heads: return "HEADS   ";
    case Misfit::Weighted: return "WEIGHTED";
    case Misfit::Log: break;
  }
  return "LOG     ";
}

// Rows depend on the model because the slots change meaning: slot 1 is storage in model 1 but a
// conductivity in the others, and slot 2 is transmissivity, effective length or specific storage.
// A new model type needs its own branch, or it is listed as a straight-line model.
void listModel() {
  const ModelParameters& m = modelParams;
  std::string L = lengthName(unitSettings.modelDistanceUnit).str();
  std::string t = leftLabel(timeName(unitSettings.modelTimeUnit));
  std::string flow = " square" + L + "/" + t;
  emptyLine();
  Line().at(32, "MODEL PARAMETERS:").out(78);
  emptyLine();
  if (m.modelType == kKgsModel) {
    // One parameter every other row, as the parameter editor expects.
    parameterRow(9, "CONDUCTIVITY Kr:", 1, " " + L + "/" + t);
    emptyLine();
    parameterRow(8, "SPEC. STORAGE Ss:", 2, " per " + L);
    emptyLine();
    parameterRow(8, "ANISOTROPY Kz/Kr:", 3, "");
    emptyLine();
    Line().at(12, "TOP BOUNDARY:").at(27, kgsTopName()).out(78);
    emptyLine();
    parameterRow(5, "SKIN CONDUCTIVITY:", 5, " " + L + "/" + t);
    emptyLine();
    parameterRow(7, "SKIN RADIUS rsk:", 6, " " + L + (kgsSkinned() ? "" : "  (NO SKIN)"));
    // No blank row here: the fit's choices below must stay above the help.
    Line tr;
    tr.at(3, "TRANSMISSIVITY Kr x B:");
    placeValue(tr, 28, kgsTransmissivity());
    tr.at(38, flow).out(78);
  } else if (highKModel(m.modelType)) {
    parameterRow(10, "CONDUCTIVITY K:", 1, " " + L + "/" + t);
    emptyLine();
    parameterRow(8, "EFFECTIVE LENGTH:", 2, " " + L);
  } else if (m.modelType == 1) {
    parameterRow(10, "STORAGE COEFF.:", 1, "");
    emptyLine();
    parameterRow(8, "TRANSMISSIVITY:", 2, flow);
  } else {
    Line tr;
    tr.at(8, "TRANSMISSIVITY:");
    // Without a positive transmissivity the row stays but says UNKNOWN, so the rows below keep
    // their places.
    if (m.param(2) > 0.0f) {
      placeValue(tr, 27, m.param(2));
      tr.at(37, flow);
    } else {
      tr.at(27, "UNKNOWN");
    }
    tr.out(78);
    emptyLine();
    Line k;
    k.at(10, "CONDUCTIVITY:");
    placeValue(k, 27, m.param(1));
    k.at(37, " " + L + "/" + t).out(78);
    listLineReading();
  }
  emptyLine();
  // Keeps the name lookup inside the table.
  int type = m.modelType >= 1 && m.modelType <= kModelTypes ? m.modelType : 1;
  Line().at(1, "    MODEL TYPE: " + m.modelNames(type).str()).out(71);
}

// Formats value in 12 characters and sets n to how many the caller should show, so that small
// numbers keep more decimals. Characters past n are cut, not rounded: 123.456 shows 123.4 (n = 8),
// 12.3456 shows 12.34 (n = 9), 0.05 keeps four decimals (n = 11). Magnitudes below 0.001, or too
// wide for the field, take exponent form with all 12.
void formatReportNumber(Text<15>& out, float value, int16_t& n) {
  out.blank();
  std::string fixed = fmtF(value, 12, 5);
  float a = std::fabs(value);
  auto exponent = [&] {
    out.assign(fmtE(value, 12, 3));
    n = 12;
  };
  // Not a number or infinite: shown like a value too wide for the field.
  if (fixed.find('*') != std::string::npos || !std::isfinite(value)) return exponent();
  out.assign(fixed);
  // The position of the first character tells the size: three or more digits before the point
  // start before column 4, or before column 3 with a minus sign. Reading it from the text accounts
  // for rounding, so 99.999999 counts as 100.
  std::size_t first = fixed.find_first_not_of(' ');  // 0-based
  // Zero is tested first because it would otherwise fall under the 0.001 limit and be shown with
  // an exponent.
  if (value == 0.0f) {
    n = 8;
  } else if ((value > 0.0f && first < 4) || (value < 0.0f && first < 3)) {
    n = 8;
  } else if (a < 0.001f) {
    exponent();
  } else if (a >= 1.0f) {
    n = 9;
  } else if (a >= 0.1f) {
    n = 10;
  } else if (a >= 0.01f) {
    n = 11;
  } else {
    n = 12;
  }
}

// Writes four listing lines: a blank, two heading rows and a blank. The synthetic and difference
// columns appear only while the model is current. buffer is the caller's scratch space, must hold
// at least 75 characters, and comes back blank.
void dataHeading(const Text<10>& firstHeader, const Text<10>& timeLabel, char* buffer, int length,
            const Text<20>& headLabel) {
  bool current = statusFlags.modelCurrent;
  int len = length < 80 ? length : 80;
  auto blankLine = [&] { std::memset(buffer, ' ', std::size_t(len)); };
  blankLine();
  listingLine(buffer, 0);
  putAt(buffer, len, 8, "No.");
  putAt(buffer, len, 15, firstHeader.view());
  putAt(buffer, len, current ? 34 : 29, headLabel.view());
  if (current) putAt(buffer, len, 60, "DIFFERENCE");
  listingLine(buffer, 75);
  blankLine();
  putAt(buffer, len, 15, timeLabel.view());
  putAt(buffer, len, 34, "DATA");
  if (current) {
    putAt(buffer, len, 45, "SYNTHETIC");
    putAt(buffer, len, 60, " (percent)");
  }
  listingLine(buffer, 75);
  blankLine();
  listingLine(buffer, 0);
}

void listData(const Text<10>& firstHeader, const Text<10>& timeLabel, const Text<20>& headLabel) {
  const ActiveObservations& a = activeObs;
  bool current = statusFlags.modelCurrent;
  char buffer[80];
  dataHeading(firstHeader, timeLabel, buffer, 80, headLabel);
  // Shows only the n characters formatReportNumber asks for. At most 12 are used, so the last
  // column, starting at 58, ends within the 75 listed.
  auto put = [&](int col, float v) {
    Text<15> text;
    int16_t n;
    formatReportNumber(text, v, n);
    putAt(buffer, 80, col, text.view().substr(0, std::size_t(n)));
  };
  int count = std::min<int>(a.fitCount, kMaxObservations);
  for (int k = 1; k <= count; ++k) {
    // On a full page the headings are repeated, and their first blank line is what turns the page.
    // A continued printer page of 48 lines thus holds 4 heading lines and 44 readings; a screen of
    // 22 holds 18.
    if (reportState.lineCount >= reportState.pageLength) {
      dataHeading(firstHeader, timeLabel, buffer, 80, headLabel);
    }
    std::memset(buffer, ' ', sizeof buffer);
    putAt(buffer, 80, 8, fmtI(k, 3));
    put(13, a.fitTime(k));
    put(29, a.fitHead(k));
    const ModelParameters& m = modelParams;
    const bool line = m.modelType >= 2 && m.modelType <= 4;
    if (current && line && (k < m.lineFirst || k > m.lineLast)) {
      // Outside the straight line's run: the line says nothing there.
      putAt(buffer, 80, 48, "-");
      putAt(buffer, 80, 63, "-");
    } else if (current && (line || (k >= analysisWindow.fitFirst && k <= analysisWindow.fitLast))) {
      // Straight-line models get here for readings within their run, other models for readings
      // within the fit window; elsewhere the other models leave both columns blank.
      float h = a.fitHead(k), s = a.fitCalc(k);
      put(43, s);
      // Relative to the measured head: 0.5 against 0.45 gives 10 percent. A zero head gives an
      // infinity or NaN, which formatReportNumber sends to its exponent form.
      put(58, 100.0f * (h - s) / h);
    }
    listingLine(buffer, 75);
  }
  emptyLine();
}

void dataListing() {
  Text<10> timeLabel;
  Text<20> headLabel;
  unitLabels(timeLabel, headLabel);
  // With an initial head of exactly 1 the readings are taken as normalized, so the unit label
  // gives way to the ratio.
  if (wellInfo.initialHead == 1.0f) headLabel = "        H/H0        ";
  listData("   TIME   ", timeLabel, headLabel);
}

namespace {

// Low and high as the listing shows them, with more digits when three
// would show no width.
void placeInterval(Line& l, float low, float high) {
  std::string a, b;
  // 1.2341 and 1.2349 both read 1.23 at three digits and part at four. Seven is about what a float
  // carries; ends still equal there are shown equal.
  for (int digits = 3; digits <= 7; ++digits) {
    a = significantText(low, digits);
    b = significantText(high, digits);
    if (a != b) break;
  }
  l.at(28, a).at(39, "TO").at(42, b);
}

}  // namespace

// Lists nothing unless the stored intervals match the present parameters exactly, so an edit after
// the fit silently drops the section. Interval arrays count parameters from 0, param() from 1, and
// the initial head sits at index kMaxParams.
void listConfiguration() {
  const ParameterIntervals& c = parameterIntervals;
  if (!statusFlags.resolutionCurrent || c.np < 1 || c.np > kMaxParams) return;
  for (int j = 1; j <= c.np; ++j) {
    if (modelParams.param(j) != c.at[j - 1]) return;  // not the fit they belong to
  }
  if (c.initialHeadFree && wellInfo.initialHead != c.at[kMaxParams]) return;
  std::vector<int> rows;
  for (int j = 0; j < c.np; ++j) rows.push_back(j);
  if (c.initialHeadFree) rows.push_back(kMaxParams);
  // Only parameters the fit was free to move have correlations; fixed ones still get a row in the
  // interval table.
  std::vector<int> correlated;
  for (int j : rows)
    if (c.free[j]) correlated.push_back(j);
  // Two lines for the blank and the title plus one per parameter; the correlation table adds a
  // blank, a title, a legend and one row per free parameter. Two free parameters need 2 + 2 + 2 +
  // 3 = 9.
  const int need = int(rows.size()) + 2 + (correlated.size() > 1 ? int(correlated.size()) + 3 : 0);
  // Kept on one printer page.
  emptyLine();
  if (reportState.unit != 5) {
    // Blank lines run the page out until one of them turns it. With 9 needed and lineCount at 41
    // of 48, seven blanks fill the page and the eighth opens the next, leaving 47. The guard ends
    // the loop when the need exceeds a whole page.
    for (int guard = 0; reportState.pageLength - reportState.lineCount < need && guard <= reportState.pageLength;
         ++guard) {
      emptyLine();
    }
  }
  if (c.knownNoise)
    Line().at(9, "APPROXIMATE 95 % CONFIDENCE INTERVALS (NORMAL " + fmtF(c.t, 5, 3) + ", NOISE GIVEN):")
        .out(78);
  else
    Line().at(9, "APPROXIMATE 95 % CONFIDENCE INTERVALS (STUDENT-T " + fmtF(c.t, 5, 3) + ", " +
                     std::to_string(c.dof) + " D.F.):").out(78);
  const std::string L = lengthName(unitSettings.modelDistanceUnit).str();
  const std::string t = leftLabel(timeName(unitSettings.modelTimeUnit));
  // Labels and units as the model listing has them.
  struct Label { int col; const char* name; std::string unit; };
  const bool kgs = modelParams.modelType == kKgsModel;
  const Label model1[] = {{10, "STORAGE COEFF.:", ""}, {8, "TRANSMISSIVITY:", " square" + L + "/" + t}};
  const Label model5[] = {{9, "CONDUCTIVITY Kr:", " " + L + "/" + t},
                          {8, "SPEC. STORAGE Ss:", " per " + L},
                          {8, "ANISOTROPY Kz/Kr:", ""}};
  const Label head = {11, "INITIAL HEAD:", " " + leftLabel(lengthName(unitSettings.wellDistanceUnit))};
  static const char kLetters[] = "STBAD";
  static const char kKgsLetters[] = "KSABD";
  auto letter = [&](int j) { return j == kMaxParams ? 'H' : (kgs ? kKgsLetters : kLetters)[j]; };
  for (int j : rows) {
    Line l;
    const Label* label = nullptr;
    if (j == kMaxParams) label = &head;
    else if (kgs && j < 3) label = &model5[j];
    else if (!kgs && j < 2) label = &model1[j];
    if (label)
      l.at(label->col, label->name);
    else
      l.at(24, std::string(1, letter(j)) + ":");
    // The order matters: a parameter at a bound or not determined by the data says so before the
    // free flag is looked at, and only a real interval gets a unit.
    if (c.atBound[j]) {
      l.at(28, "NOT DETERMINED (AT A BOUND)");
    } else if (c.undetermined[j]) {
      l.at(28, "NOT DETERMINED BY THE DATA");
    } else if (!c.free[j]) {
      l.at(28, "FIXED");
    } else {
      placeInterval(l, c.low[j], c.high[j]);
      if (label) l.at(52, label->unit);
    }
    l.out(78);
  }
  // A single free parameter would correlate only with itself.
  if (correlated.size() < 2) return;
  emptyLine();
  Line().at(9, "CORRELATION OF THE FITTED PARAMETERS:").out(78);
  for (int i : correlated) {
    Line l;
    l.at(12, std::string(1, letter(i)));
    int col = 14;
    for (int j : correlated) {
      l.at(col, fmtF(c.correlation[i][j], 7, 3));
      col += 8;
    }
    l.out(78);
  }
  Line legend;
  int col = 14;
  for (int j : correlated) {
    // Each number is 7 wide in a step of 8, so an offset of 6 puts the letter under its last
    // digit: numbers in columns 14 to 20 have their letter at 20.
    legend.at(col + 6, std::string(1, letter(j)));
    col += 8;
  }
  legend.out(78);
}

void listResolution() {
  char buf[80];
  // Blanks the buffer for each line, so nothing of a longer one before it remains, and cuts text
  // at 80 characters.
  auto line = [&](const std::string& s) {
    std::fill(std::begin(buf), std::end(buf), ' ');
    const int len = std::min<int>(int(s.size()), 80);
    std::copy_n(s.begin(), len, buf);
    listingLine(buf, len);
  };
  if (!statusFlags.resolutionCurrent) {
    line("        CURRENT RESOLUTION MATRIIX NOT AVAILABLE");
    return;
  }
  line("");
  // Keep the table on one printer page.
  if (reportState.unit != 5) {
    for (int guard = 0; reportState.pageLength - reportState.lineCount < 8 && guard <= reportState.pageLength;
         ++guard) {
      line("");
    }
  }
  line("        PARAMETER RESOLUTION MATRIX:");
  line("        \"*\" INDICATES FIXED PARAMETER");
  // Model 5: Kr, Ss, Kz/Kr; H the initial head when the fit had it free.
  // Model 5: Kr, Ss, Kz/Kr, the top, skin conductivity, skin radius.
  const char* kLetters = modelParams.modelType == kKgsModel  ? "KSATCR"
                         : highKModel(modelParams.modelType) ? "KLBADE"
                                                             : "STBADE";
  const FitResult& r = lastFitResult();
  std::vector<int> slots;
  // The clamp keeps the slots within the parameter arrays whatever count the last fit reports.
  for (int i = 0; i < std::clamp(lastFitParameterCount(), 0, kMaxParams); ++i) slots.push_back(i);
  // The initial head gets a row and a column only when it was fitted, so unlike the parameters it
  // never appears with a star.
  if (r.free[kInitialHeadSlot]) slots.push_back(kInitialHeadSlot);
  auto letter = [&](int slot) { return slot == kInitialHeadSlot ? 'H' : kLetters[slot]; };
  for (int i : slots) {
    std::string s(8, ' ');
    s += letter(i);
    s += ' ';
    s += !r.free[i] ? '*' : ' ';
    for (int j : slots) s += fmtF(r.res(i, j), 6, 2);
    line(s);
  }
  line("");
  std::string legend(12, ' ');
  // Six characters per slot, the same width as the matrix entries, keep each letter under its own
  // column.
  for (int i : slots) legend += std::string("   ") + letter(i) + "  ";
  line(legend);
  // The printed results also give the uncertainty of the fit.
  if (reportState.unit == 4) listConfiguration();
}

// Returns reports to their start-up state. An open printer is closed and its failure text dropped,
// and a new openListing is needed before anything is listed.
void resetReportsState() {
  resetResultsState();
  parameterIntervals = ParameterIntervals{};
  closePrinter();
  resetConsoleLines();
  printerName = "PRN";
  reportState = ReportState{};
}
