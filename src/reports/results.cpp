#include "reports/results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "dataset/dataset.h"
#include "analysis/forward.h"
#include "analysis/invert.h"
#include "analysis/kgs_forward.h"
#include "analysis/units.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "reports/report.h"

LineInterval lineInterval;
ReadingSource readingSource;
std::string resultsFileName;

bool lineIntervalCurrent() {
  const ModelParameters& m = modelParams;
  return m.modelType >= 2 && m.modelType <= 4 && lineInterval.points >= 2 && lineInterval.K == m.param(1);
}

void resetResultsState() {
  lineInterval = LineInterval{};
  readingSource = ReadingSource{};
  resultsFileName.clear();
}

namespace {

constexpr int kParameterColumns = 3;

void nowText(std::string& date, std::string& time) {
  int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  vpc::dos::getDate(year, month, day);
  vpc::dos::getTime(hours, minutes, seconds, hundredths);
  char d[16], t[16];
  std::snprintf(d, sizeof d, "%04d-%02d-%02d", year, month, day);
  std::snprintf(t, sizeof t, "%02d:%02d:%02d", hours, minutes, seconds);
  date = d;
  time = t;
}

std::string number(double v) {
  if (!std::isfinite(v)) return "";
  char b[32];
  std::snprintf(b, sizeof b, "%.7g", v);
  return b;
}

// A text from the data set as a spreadsheet cell: one that begins like a
// formula (=, +, -, @, a tab or a return) is given a leading apostrophe, so
// that a name or a location read from a file cannot run as one.
std::string text(const std::string& s) {
  std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  std::string t = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  if (!t.empty() && std::string("=+-@\t\r").find(t[0]) != std::string::npos) t.insert(t.begin(), '\'');
  return t;
}

std::string lengthUnit() {
  const UnitSettings& u = unitSettings;
  return text(u.lengthUnitNames(u.modelDistanceUnit >= 1 && u.modelDistanceUnit <= 4 ? u.modelDistanceUnit : 1).str());
}
std::string timeUnit() {
  const UnitSettings& u = unitSettings;
  return text(u.timeUnitNames(u.modelTimeUnit >= 1 && u.modelTimeUnit <= 4 ? u.modelTimeUnit : 1).str());
}

std::string misfitWord(Misfit m) { return text(misfitName(m)); }

// The unit of the fitting error in the misfit's own measure.
std::string errorUnit(Misfit m) {
  const UnitSettings& u = unitSettings;
  switch (m) {
    case Misfit::Heads:
      return text(u.lengthUnitNames(u.curveDistanceUnit >= 1 && u.curveDistanceUnit <= 4 ? u.curveDistanceUnit : 1).str());
    case Misfit::Weighted: return "CHI-SQUARE PER D.F.";
    default: return "PERCENT";
  }
}

struct Parameter {
  std::string name, unit, value, low, high, status;
};
Parameter named(const std::string& name, const std::string& unit) {
  Parameter p;
  p.name = name;
  p.unit = unit;
  return p;
}

float thicknessInModelUnits() {
  float b;
  convertLength(b, unitSettings.modelDistanceUnit, wellInfo.aquiferThickness, unitSettings.wellDistanceUnit, 1);
  return b;
}

// The fitted models' parameters with the intervals of the last inversion,
// when they belong to the parameters as they stand.
std::vector<Parameter> fittedParameters() {
  const ModelParameters& m = modelParams;
  const std::string L = lengthUnit(), t = timeUnit();
  std::vector<Parameter> p;
  if (m.modelType == kKgsModel) {
    p = {named("CONDUCTIVITY Kr", L + "/" + t), named("SPEC. STORAGE Ss", "1/" + L), named("ANISOTROPY Kz/Kr", "")};
  } else if (highKModel(m.modelType)) {
    p = {named("CONDUCTIVITY", L + "/" + t), named("EFFECTIVE LENGTH Le", L)};
  } else {
    p = {named("STORAGE COEFF.", ""), named("TRANSMISSIVITY", L + "2/" + t)};
  }
  const ParameterIntervals& c = parameterIntervals;
  bool intervals = statusFlags.resolutionCurrent && c.np >= int(p.size()) && c.np <= kMaxParams;
  for (int j = 1; intervals && j <= c.np; ++j) intervals = m.param(j) == c.at[j - 1];
  for (std::size_t j = 0; j < p.size(); ++j) {
    p[j].value = number(m.param(int(j) + 1));
    p[j].status = m.paramFixed(int(j) + 1) ? "FIXED" : "FREE";
    if (intervals && c.free[j]) {
      p[j].low = number(c.low[j]);
      p[j].high = number(c.high[j]);
    }
  }
  return p;
}

std::vector<Parameter> lineParameters() {
  Parameter k = named("CONDUCTIVITY", lengthUnit() + "/" + timeUnit());
  k.value = number(modelParams.param(1));
  k.status = "FREE";
  if (lineIntervalCurrent() && lineInterval.dof >= 1) {
    k.low = number(lineInterval.low);
    k.high = number(lineInterval.high);
  }
  return {k};
}

// The LOG misfit of the straight line over the readings under it, percent.
bool lineFit(float& percent, int& points) {
  const ModelParameters& m = modelParams;
  const ActiveObservations& a = activeObs;
  if (m.lineFirst < 1 || m.lineLast <= m.lineFirst || m.lineLast > a.fitCount) return false;
  double sum = 0.0;
  points = 0;
  for (int i = m.lineFirst; i <= m.lineLast; ++i) {
    if (!(a.fitHead(i) > 0.0f)) continue;
    const double r = std::log10(double(a.fitHead(i))) - (m.lineIntercept + double(m.lineSlope) * a.fitTime(i));
    sum += r * r;
    ++points;
  }
  if (lineIntervalCurrent()) points = lineInterval.points;
  if (points == 0) return false;
  percent = float((std::pow(10.0, std::sqrt(sum / points)) - 1.0) * 100.0);
  return true;
}

}  // namespace

std::vector<std::string> resultsHeader() {
  std::vector<std::string> h = {"data set", "well number", "location", "test date", "source file", "model type",
                                "model"};
  for (int j = 1; j <= kParameterColumns; ++j) {
    const std::string n = " " + std::to_string(j);
    for (const char* c : {"parameter", "value", "unit", "95% low", "95% high", "FIXED/FREE"}) h.push_back(c + n);
  }
  for (const char* c : {"T", "T unit", "K", "K unit", "fitting error", "fitting error unit", "misfit",
                        "points used", "analysis date", "analysis time"})
    h.push_back(c);
  return h;
}

std::vector<std::string> resultsRow(const std::string& date, const std::string& time) {
  const ModelParameters& m = modelParams;
  const int type = m.modelType >= 1 && m.modelType <= kModelTypes ? m.modelType : 1;
  std::vector<std::string> r = {text(activeObs.dataSetName.str()), text(wellInfo.wellNumber.str()),
                                text(wellInfo.location.str()),     text(wellInfo.testDate.str()),
                                text(readingSource.file),         std::to_string(m.modelType),
                                text(m.modelNames(type).str())};
  const bool line = type >= 2 && type <= 4;
  std::vector<Parameter> p = line ? lineParameters() : fittedParameters();
  p.resize(kParameterColumns);
  for (const Parameter& q : p)
    for (const std::string* f : {&q.name, &q.value, &q.unit, &q.low, &q.high, &q.status}) r.push_back(*f);

  const std::string L = lengthUnit(), t = timeUnit();
  double T = m.param(2), K = m.param(1);
  if (type == 1) {
    const float b = thicknessInModelUnits();
    K = b > 0.0f ? T / b : NAN;
  } else if (type == kKgsModel) {
    T = kgsTransmissivity();
  } else if (highKModel(type)) {
    T = K * thicknessInModelUnits();  // param(2) is the water column's length
  }
  r.push_back(T > 0.0 ? number(T) : "");
  r.push_back(L + "2/" + t);
  r.push_back(number(K));
  r.push_back(L + "/" + t);

  float error = 0.0f;
  int points = 0;
  bool known;
  const Misfit misfit = line ? Misfit::Log : m.misfit;
  if (line) {
    known = lineFit(error, points);
  } else {
    known = statusFlags.modelCurrent;
    error = fitError.misfit == Misfit::Log ? fitError.percent : fitError.value;
    points = analysisWindow.fitSpan > 0 ? analysisWindow.fitSpan : activeObs.fitCount;
  }
  r.push_back(known ? number(error) : "");
  r.push_back(errorUnit(line ? Misfit::Log : fitError.misfit));
  r.push_back(misfitWord(misfit));
  r.push_back(known ? std::to_string(points) : "");
  r.push_back(date);
  r.push_back(time);
  return r;
}

std::string csvRecord(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i];
    if (i) out += ',';
    const bool quote = f.find_first_of(",\"\r\n") != std::string::npos ||
                       (!f.empty() && (f.front() == ' ' || f.back() == ' '));
    if (!quote) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out + "\r\n";
}

bool appendResultsRow(const std::string& dosName, std::string& why) {
  // A new or empty file starts with the header; one that does not end its
  // last line gets the line end first.
  bool fresh = true, endLine = false;
  if (auto host = vpc::dos::hostPath(dosName)) {
    std::ifstream in(*host, std::ios::binary | std::ios::ate);
    if (in && in.tellg() > 0) {
      fresh = false;
      in.seekg(-1, std::ios::end);
      char last = 0;
      in.get(last);
      endLine = last != '\n';
    }
  }
  int err = 0;
  std::unique_ptr<vpc::OutputChannel> out = vpc::openOutput(dosName, &err, true);
  if (!out) {
    why = vpc::openFailure(err);
    return false;
  }
  std::string date, time;
  nowText(date, time);
  std::string bytes = endLine ? "\r\n" : "";
  if (fresh) bytes += csvRecord(resultsHeader());
  bytes += csvRecord(resultsRow(date, time));
  out->write(bytes);
  out->close();
  why = out->failure();
  return why.empty();
}

namespace {

void recordLine(const std::string& text) {
  char buffer[80];
  std::fill(std::begin(buffer), std::end(buffer), ' ');
  const std::size_t n = std::min<std::size_t>(text.size(), 78);
  std::copy_n(text.begin(), n, buffer);
  listingLine(buffer, int(n));
}

// label at column 4 (as the header listing's), the text after it, cut to the line.
void labelled(const std::string& label, const std::string& value) {
  recordLine(std::string(3, ' ') + label + " " + value);
}

}  // namespace

void listAnalysisRecord() {
  const ReadingSource& r = readingSource;
  const ModelParameters& m = modelParams;
  std::string date, time;
  nowText(date, time);
  recordLine("");
  labelled("SOURCE FILE:", r.file.empty() ? "NOT KNOWN (NOT READ IN THIS SESSION)" : r.file);
  if (!r.staticLevel.empty()) labelled("STATIC LEVEL:", r.staticLevel);
  if (!r.start.empty()) labelled("TEST START:", r.start);
  std::vector<std::string> left = r.leftOut;
  int masked = 0;
  for (int i = 1; i <= obsTable.obsCount && i <= kMaxObservations; ++i) masked += obsTable.obsMasked(i);
  if (masked > 0) left.push_back(std::to_string(masked) + " MASKED (MASK)");
  if (!left.empty()) {
    labelled("LEFT OUT:", left.front());
    for (std::size_t i = 1; i < left.size(); ++i) recordLine(std::string(13, ' ') + left[i]);
  }
  labelled("ANALYSED:", date + " " + time);
  const bool line = m.modelType >= 2 && m.modelType <= 4;
  if (line)
    labelled("MISFIT:", "LOG (LEAST-SQUARES LINE THROUGH THE LOG HEADS)");
  if (m.modelType == 1) {
    const float b = thicknessInModelUnits();
    char k[32];
    std::snprintf(k, sizeof k, "%.2E", b > 0.0f ? m.param(2) / b : NAN);
    labelled("K = T/b:", std::string(k) + " " + lengthUnit() + "/" + timeUnit() + " (b = AQUIFER THICKNESS)");
  }
}
