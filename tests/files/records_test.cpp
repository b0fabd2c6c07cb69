// Field records as instruments write them, read and fitted unattended: a
// table of exports in each style, made here from the mpmath Cooper et al.
// curve of tests/files/data/cooper_curve.txt (alpha = 1e-4, so S = 1e-4
// with the intake radius equal to the casing radius; made by
// make_cooper_curve.py beside it), with noise, a drift, a splash and two
// tests where the style calls for them. The fit must find T within 5 %
// and S within a factor 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/ascii.h"
#include "files/files_fixture.h"
#include "analysis/invert.h"

namespace {

const char* kCurve = VARNOK_SOURCE_DIR "/tests/files/data/cooper_curve.txt";
constexpr double kS = 1e-4;
constexpr double kWaterKpa = 9.80665;  // kPa a metre of water

// H/H0 at beta, linear in log-log between the reference points (10 a
// decade: within 0.2 % of the curve), 1 before the first.
struct Curve {
  std::vector<double> beta, h;
  Curve() {
    std::ifstream in(kCurve);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      double b, v;
      if (std::istringstream(line) >> b >> v) beta.push_back(b), h.push_back(v);
    }
  }
  double at(double b) const {
    if (b <= 0) return 1;
    if (b <= beta.front()) return 1 - (1 - h.front()) * std::sqrt(b / beta.front());
    for (std::size_t i = 1; i < beta.size(); ++i)
      if (b <= beta[i]) {
        double f = std::log(b / beta[i - 1]) / std::log(beta[i] / beta[i - 1]);
        return std::exp(std::log(h[i - 1]) + f * std::log(h[i] / h[i - 1]));
      }
    return h.back() * beta.back() / b;
  }
};

// Normal noise from the raw generator, the same on every platform.
struct Noise {
  std::mt19937 gen{20260313};
  double operator()(double sigma) {
    const double u1 = (gen() + 1.0) / 4294967297.0, u2 = gen() / 4294967296.0;
    return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }
};

// "03/13/26 09:41:00 AM" and friends for t seconds after 2026-03-13 09:41:00.
void clockOf(double t, int& h, int& m, double& s) {
  double c = 9 * 3600 + 41 * 60 + t;
  h = int(c / 3600);
  m = int((c - h * 3600) / 60);
  s = c - h * 3600 - m * 60;
}

struct Export {
  const char* style;
  double T, rc;      // m2/s, m
  std::string text;  // the record
  int tests = 1;
  // What the record says of itself, as the header takes it; "" when it
  // gives none.
  const char* location = "";
  const char* wellNumber = "";
  const char* testDate = "";
  const char* said = "";  // a note the read must give
};

// One test: displacement (m) at t seconds, the slug at slug seconds.
struct Slug {
  const Curve& curve;
  double T, rc, h0, slug;
  double operator()(double t) const {
    return t < slug ? 0 : h0 * curve.at(T * (t - slug) / (rc * rc));
  }
};

std::vector<Export> exports(const Curve& curve) {
  std::vector<Export> out;
  char row[256];
  {
    // An absolute-pressure logger: a title line that begins with a number,
    // a "#" column, kPa with the atmosphere in it, 1 s, noise of 1 mm.
    Noise noise;
    Slug slug{curve, 2e-4, 0.05, 0.5, 120};
    std::string t = "427312 Pressure/Temperature\n"
                    "\"#\",\"Date Time, GMT-05:00\",\"Abs Pres, kPa (LGR S/N: 20512345, SEN S/N: 20512345)\","
                    "\"Temp, \xC2\xB0""C (LGR S/N: 20512345, SEN S/N: 20512345)\"\n";
    for (int i = 0; i <= 1000; ++i) {
      int h, m;
      double s;
      clockOf(i, h, m, s);
      double level = 3.0 + slug(i) + noise(0.001);
      std::snprintf(row, sizeof row, "%d,03/13/26 %02d:%02d:%02d %s,%.3f,%.2f\n", i + 1, h % 12 ? h % 12 : 12, m,
                    int(s), h < 12 ? "AM" : "PM", 101.325 + level * kWaterKpa, 11.8);
      t += row;
    }
    out.push_back({"absolute pressure, kPa", slug.T, slug.rc, t, 1, "", "20512345", "13-MAR-26"});
  }
  {
    // A pressure diver's sections file: cm of water, the atmosphere in it,
    // the slug pulled out (the level falls), 1 s.
    Noise noise;
    Slug slug{curve, 5e-4, 0.05, -0.6, 60};
    std::string t = "Data file for DataLogger.\n=====\n[Logger settings]\nInstrument type  =DI800\n"
                    "Serial number    =AB123-45\nLocation         =MW-3 North Field\n"
                    "[Channel 1]\nIdentification   =PRESSURE\nRange            = 1000 cm\n"
                    "[Channel 2]\nIdentification   =TEMPERATURE\nRange            = 50 \xC2\xB0""C\n"
                    "[Data]\n        661\n";
    for (int i = 0; i <= 660; ++i) {
      int h, m;
      double s;
      clockOf(i, h, m, s);
      double level = 1.0 + slug(i) + noise(0.002);
      std::snprintf(row, sizeof row, "2026/03/13 %02d:%02d:%02d     %.1f    %.2f\n", h, m, int(s),
                    1033.2 + level * 100, 11.8);
      t += row;
    }
    t += "END OF DATA FILE OF DATALOGGER FOR WINDOWS\n";
    out.push_back({"diver sections file", slug.T, slug.rc, t, 1, "MW-3 North Field", "AB123-45", "13-MAR-26"});
  }
  {
    // A typed sheet: depth to water in feet below the top of casing, to a
    // hundredth, minutes as typed, readings closer at first.
    Slug slug{curve, 5e-5, 0.0254, 0.9144, 1.5 * 60};
    std::string t = "2 inch well, MW-12\nSlug test 13 March 2026\nElapsed (min),DTW (ft BTOC)\n";
    std::vector<double> minutes{0, 0.5, 1.0, 1.5};
    for (double m = 1.55; m < 2.5; m += 0.05) minutes.push_back(m);
    for (double m = 2.5; m < 6; m += 0.25) minutes.push_back(m);
    for (double m = 6; m <= 30; m += 1) minutes.push_back(m);
    for (double m : minutes) {
      double dtw = 25.0 - slug(m * 60) / 0.3048;
      std::snprintf(row, sizeof row, "%.2f,%.2f\n", m, dtw);
      t += row;
    }
    out.push_back({"typed sheet, DTW ft BTOC", slug.T, slug.rc, t});
  }
  {
    // A level logger: date, time and milliseconds in columns of their own,
    // LEVEL without a unit (the notes give it), 0.5 s, the slug on a half
    // second.
    Noise noise;
    Slug slug{curve, 1e-3, 0.05, 0.4, 30.5};
    std::string t = "Serial_number:\n2045117\nProject ID:\nMW-5\nLocation:\nRiverside\nLEVEL\nUNIT: m\n"
                    "TEMPERATURE\nUNIT: Deg C\nDate,Time,ms,LEVEL,TEMPERATURE\n";
    for (int i = 0; i <= 600; ++i) {
      double ts = i * 0.5;
      int h, m;
      double s;
      clockOf(ts, h, m, s);
      double level = 2.5 + slug(ts) + noise(0.001);
      std::snprintf(row, sizeof row, "2026/03/13,%02d:%02d:%02d,%d,%.4f,%.2f\n", h, m, int(s), i % 2 ? 500 : 0,
                    level, 11.8);
      t += row;
    }
    out.push_back({"level logger with a ms column", slug.T, slug.rc, t, 1, "Riverside", "2045117", "13-MAR-26"});
  }
  {
    // Two tests: slug in, then out half an hour later, when the first has
    // come back to within a millimetre; a drift of a millimetre an hour.
    Noise noise;
    Slug in{curve, 2e-4, 0.05, 0.5, 60}, outSlug{curve, 2e-4, 0.05, -0.5, 1860};
    std::string t = "Elapsed Time (s),Level (m),Temperature (C)\n";
    for (int i = 0; i <= 3600; ++i) {
      double level = 4.0 + in(i) + outSlug(i) + 0.001 * i / 3600 + noise(0.001);
      std::snprintf(row, sizeof row, "%d,%.4f,12.0\n", i, level);
      t += row;
    }
    out.push_back({"two tests, drift", in.T, in.rc, t, 2});
  }
  {
    // A splash at the slug moment: 0.86 m where the displacement is 0.5,
    // then two ringing readings.
    Noise noise;
    Slug slug{curve, 1e-4, 0.05, 0.5, 100};
    std::string t = "Date Time,Water Level (m)\n";
    for (int i = 0; i <= 2000; ++i) {
      double d = slug(i);
      if (i == 100) d = 0.86;
      if (i == 101) d = 0.21;
      if (i == 102) d = 0.66;
      int h, m;
      double s;
      clockOf(i, h, m, s);
      std::snprintf(row, sizeof row, "2026-03-13 %02d:%02d:%02d,%.4f\n", h, m, int(s), 6.0 + d + noise(0.001));
      t += row;
    }
    out.push_back({"splash and ringing", slug.T, slug.rc, t, 1, "", "", "13-MAR-26"});
  }
  {
    // A long quiet tail at the transducer's resolution, 0.01 ft.
    Noise noise;
    Slug slug{curve, 3e-4, 0.05, 0.4572, 200};
    std::string t = "Elapsed Time (s),Depth (ft)\n";
    for (int i = 0; i <= 5000; ++i) {
      double ts = i * 2.0;
      double depth = 20.0 - (slug(ts) + noise(0.0005)) / 0.3048;
      std::snprintf(row, sizeof row, "%.0f,%.2f\n", ts, depth);
      t += row;
    }
    out.push_back({"resolution tail", slug.T, slug.rc, t});
  }
  {
    // The level logger's own XML file: channel headers with their units,
    // a Log element a reading with date, time and milliseconds; 0.5 s.
    Noise noise;
    Slug slug{curve, 4e-4, 0.05, 0.45, 20};
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Body_xle>\n"
                    "<File_info><Company>Example</Company></File_info>\n"
                    "<Instrument_info><Instrument_type>L5</Instrument_type><Serial_number>2045117</Serial_number>"
                    "</Instrument_info>\n<Instrument_info_data_header><Project_ID>Slugs</Project_ID>"
                    "<Location>MW-9 &amp; east</Location></Instrument_info_data_header>\n"
                    "<Ch1_data_header><Identification>LEVEL</Identification><Unit>m</Unit>"
                    "<Parameters><Offset Val=\"0.0\" Unit=\"m\"/></Parameters></Ch1_data_header>\n"
                    "<Ch2_data_header><Identification>TEMPERATURE</Identification><Unit>\xC2\xB0""C</Unit>"
                    "</Ch2_data_header>\n<Data>\n";
    for (int i = 0; i <= 1600; ++i) {
      double ts = i * 0.5;
      int h, m;
      double s;
      clockOf(ts, h, m, s);
      std::snprintf(row, sizeof row,
                    "<Log id=\"%d\"><Date>2026/03/13</Date><Time>%02d:%02d:%02d</Time><ms>%d</ms>"
                    "<ch1>%.4f</ch1><ch2>11.8</ch2></Log>\n",
                    i + 1, h, m, int(s), i % 2 ? 500 : 0, 3.1 + slug(ts) + noise(0.001));
      t += row;
    }
    t += "</Data>\n</Body_xle>\n";
    out.push_back({"level logger XML", slug.T, slug.rc, t, 1, "MW-9 & east", "2045117", "13-MAR-26"});
  }
  {
    // A line of units under the names.
    Noise noise;
    Slug slug{curve, 3e-4, 0.05, 0.42, 30};
    std::string t = "Date Time,Elapsed,Level,Temperature\n,s,m,C\n";
    for (int i = 0; i <= 900; ++i) {
      int h, m;
      double s;
      clockOf(i, h, m, s);
      std::snprintf(row, sizeof row, "2026-03-13 %02d:%02d:%02d,%d,%.4f,11.8\n", h, m, int(s), i,
                    5.12 + slug(i) + noise(0.001));
      t += row;
    }
    out.push_back({"a units row", slug.T, slug.rc, t, 1, "", "", "13-MAR-26"});
  }
  {
    // Spreadsheet day numbers for the time, levels in feet; 2 s.
    Noise noise;
    Slug slug{curve, 2e-4, 0.05, 0.5, 60};
    std::string t = "Time,Level (ft)\n";
    for (int i = 0; i <= 600; ++i) {
      double days = 46094.0 + (9 * 3600 + 41 * 60 + 2.0 * i) / 86400.0;  // 2026-03-13 is day 46094
      std::snprintf(row, sizeof row, "%.8f,%.4f\n", days, (7.0 + slug(2.0 * i) + noise(0.001)) / 0.3048);
      t += row;
    }
    out.push_back({"spreadsheet day numbers", slug.T, slug.rc, t, 1, "", "", "13-MAR-26"});
  }
  {
    // Plain columns of absolute levels, no header: read as a record.
    Noise noise;
    Slug slug{curve, 6e-4, 0.05, 0.56, 30};
    std::string t;
    for (int i = 0; i <= 420; ++i) {
      std::snprintf(row, sizeof row, "%d %.4f\n", i, 5.12 + slug(i) + noise(0.001));
      t += row;
    }
    out.push_back({"plain columns of levels", slug.T, slug.rc, t});
  }
  {
    // Day-first dates, told by a day above 12.
    Noise noise;
    Slug slug{curve, 2e-4, 0.05, 0.5, 40};
    std::string t = "Date;Time;Water level (m)\n";
    for (int i = 0; i <= 800; ++i) {
      int h, m;
      double s;
      clockOf(i, h, m, s);
      std::snprintf(row, sizeof row, "13/03/2026;%02d:%02d:%02d;%.4f\n", h, m, int(s), 3.0 + slug(i) + noise(0.001));
      for (char* c = row; *c; ++c)
        if (*c == '.') *c = ',';
      t += row;
    }
    out.push_back({"day-first dates, decimal commas", slug.T, slug.rc, t, 1, "", "", "13-MAR-26"});
  }
  // Headers in words the reader does not know: the header is the line
  // above the first rows that read alike, the columns taken by what they
  // hold, each such guess said in the notes.
  {
    // Notes, one beginning with a number; seconds and metres in brackets,
    // semicolons and decimal commas.
    Noise noise;
    Slug slug{curve, 3e-4, 0.05, 0.45, 45};
    std::string t = "Messstelle B7, Pumpversuch\n4711 Drucksonde\nZeit [s];Wasserstand [m];Temperatur [\xC2\xB0""C]\n";
    for (int i = 0; i <= 900; ++i) {
      std::snprintf(row, sizeof row, "%d;%.4f;%.2f\n", i, 4.2 + slug(i) + noise(0.001), 11.8);
      for (char* c = row; *c; ++c)
        if (*c == '.') *c = ',';
      t += row;
    }
    out.push_back({"unknown words: seconds and metres in brackets", slug.T, slug.rc, t, 1, "", "", "",
                   "LEVEL TAKEN FROM COLUMN 2 (WASSERSTAND [M]) BY ITS CONTENT"});
  }
  {
    // Minutes after a comma's field, every 3 s.
    Noise noise;
    Slug slug{curve, 1e-4, 0.05, 0.6, 90};
    std::string t = "Tiempo (min),Nivel (m)\n";
    for (int i = 0; i <= 800; ++i) {
      std::snprintf(row, sizeof row, "%.2f,%.4f\n", i * 0.05, 2.5 + slug(i * 3.0) + noise(0.001));
      t += row;
    }
    out.push_back({"unknown words: minutes", slug.T, slug.rc, t, 1, "", "", "",
                   "TIME TAKEN FROM COLUMN 1 (TIEMPO (MIN)) BY ITS CONTENT, RISING NUMBERS, IN MIN"});
  }
  {
    // Absolute pressure under a date and time, day first.
    Noise noise;
    Slug slug{curve, 5e-4, 0.05, 0.5, 60};
    std::string t = "Horodatage;Pression (kPa);Temp\xC3\xA9rature\n";
    for (int i = 0; i <= 700; ++i) {
      int h, m;
      double s;
      clockOf(i, h, m, s);
      std::snprintf(row, sizeof row, "13/03/2026 %02d:%02d:%02d;%.3f;%.2f\n", h, m, int(s),
                    101.325 + (3.0 + slug(i) + noise(0.001)) * kWaterKpa, 11.8);
      for (char* c = row; *c; ++c)
        if (*c == '.') *c = ',';
      t += row;
    }
    out.push_back({"unknown words: absolute pressure by date and time", slug.T, slug.rc, t, 1, "", "", "13-MAR-26",
                   "TIME TAKEN FROM COLUMN 1 (HORODATAGE) BY ITS CONTENT, DATES AND TIMES"});
  }
  {
    // Units as the last word, blanks between, levels in centimetres to a
    // millimetre, every 2 s.
    Noise noise;
    Slug slug{curve, 2e-4, 0.05, 0.5, 30};
    std::string t = "t_sec  h_cm\n";
    for (int i = 0; i <= 600; ++i) {
      std::snprintf(row, sizeof row, "%d  %.1f\n", 2 * i, 512.0 + 100 * (slug(2.0 * i) + noise(0.0005)));
      t += row;
    }
    out.push_back({"unknown words: units as the last word", slug.T, slug.rc, t, 1, "", "", "",
                   "LEVEL TAKEN FROM COLUMN 2 (H_CM) BY ITS CONTENT, THE ONE COLUMN OF NUMBERS, IN CM"});
  }
  {
    // Bars between the fields, row numbers, clock times; no unit: the
    // curve's.
    Noise noise;
    Slug slug{curve, 4e-4, 0.05, 0.4, 20};
    std::string t = "n\xC2\xB0 | hora | lectura\n";
    for (int i = 0; i <= 600; ++i) {
      int h, m;
      double s;
      clockOf(i, h, m, s);
      std::snprintf(row, sizeof row, "%d | %02d:%02d:%02d | %.4f\n", i + 1, h, m, int(s), 1.7 + slug(i) + noise(0.001));
      t += row;
    }
    out.push_back({"unknown words: bars, row numbers and clock times", slug.T, slug.rc, t, 1, "", "", "",
                   "LEVEL TAKEN FROM COLUMN 3 (LECTURA) BY ITS CONTENT, THE ONE COLUMN OF NUMBERS, ITS UNIT NOT "
                   "KNOWN"});
  }
  {
    // A line of units under the names; row numbers and a battery beside.
    Noise noise;
    Slug slug{curve, 2e-4, 0.05, 0.5, 40};
    std::string t = "Nr,Temps,Niveau,Batterie\n,s,ft,V\n";
    for (int i = 0; i <= 800; ++i) {
      std::snprintf(row, sizeof row, "%d,%d,%.4f,%.2f\n", i + 1, i, (6.0 + slug(i) + noise(0.001)) / 0.3048,
                    12.6 - i * 1e-4);
      t += row;
    }
    out.push_back({"unknown words: a line of units", slug.T, slug.rc, t, 1, "", "", "",
                   "LEVEL TAKEN FROM COLUMN 3 (NIVEAU (FT)) BY ITS CONTENT, THE ONE COLUMN OF NUMBERS, IN FT"});
  }
  {
    // Several columns of numbers: the level is the one with the step and
    // its recovery, not the falling battery or the noisy conductivity.
    Noise noise;
    Slug slug{curve, 3e-4, 0.05, 0.5, 100};
    std::string t = "Zeit;Spannung;Messwert;Leitwert\n";
    for (int i = 0; i <= 1500; ++i) {
      std::snprintf(row, sizeof row, "%d;%.2f;%.4f;%.0f\n", i, 12.6 - i * 1e-4, 3.3 + slug(i) + noise(0.001),
                    512 + noise(1.0));
      t += row;
    }
    out.push_back({"unknown words: several columns of numbers", slug.T, slug.rc, t, 1, "", "", "",
                   "LEVEL TAKEN FROM COLUMN 3 (MESSWERT) BY ITS CONTENT, ITS STEP AND RECOVERY, ITS UNIT NOT KNOWN"});
  }
  return out;
}

class RecordsTest : public FilesTest {
 protected:
  // Read unattended as a run does, then INVERT from a start well off.
  void fit(const Export& e, int test, double& S, double& T, AsciiRead& r) {
    resetDatasetState();
    resetModelsState();
    wellInfo.casingRadius = float(e.rc);
    activeObs.intakeRadius = float(e.rc);
    DataSetImage out;
    r = parseDataSet(e.text, currentDataSet(), out, test);
    if (!r.ok) return;
    installDataSet(out);
    keys("");
    modelParams.modelType = 1;
    modelParams.param(1) = 1e-3f;
    modelParams.param(2) = float(3 * e.T);
    analysisWindow.setAll(activeObs.fitCount);
    statusFlags.modelCurrent = false;
    runInversion(30, inversionSettings.minImprovement, inversionSettings.targetPercent, false);
    S = modelParams.param(1);
    T = modelParams.param(2);
  }
};

TEST_F(RecordsTest, EveryStyleReadsAndFitsUnattended) {
  Curve curve;
  ASSERT_EQ(curve.beta.size(), 61u);
  for (const Export& e : exports(curve)) {
    SCOPED_TRACE(e.style);
    double S = 0, T = 0;
    AsciiRead r;
    fit(e, 0, S, T, r);
    ASSERT_TRUE(r.ok) << r.line << ": " << r.fault;
    EXPECT_NEAR(T, e.T, 0.05 * e.T);
    EXPECT_GT(S, kS / 2);
    EXPECT_LT(S, kS * 2);
    EXPECT_EQ(r.tests, e.tests);
    // The record's own texts, or the data set's as they were.
    WellInfo before;
    EXPECT_EQ(wellInfo.location.trimmed(), *e.location ? e.location : before.location.trimmed());
    EXPECT_EQ(wellInfo.wellNumber.trimmed(), *e.wellNumber ? e.wellNumber : before.wellNumber.trimmed());
    EXPECT_EQ(wellInfo.testDate.trimmed(), *e.testDate ? e.testDate : before.testDate.trimmed());
    EXPECT_GT(modelParams.readingNoise, 0.0f);
    if (*e.said) {
      std::string notes;
      for (const std::string& n : r.notes) notes += n + "\n";
      EXPECT_NE(notes.find(e.said), std::string::npos) << notes;
    }
  }
  // The later test of the two, slug out: as right as the first.
  const std::vector<Export> all = exports(curve);
  const Export& two = all[4];
  ASSERT_EQ(std::string(two.style), "two tests, drift");
  double S = 0, T = 0;
  AsciiRead r;
  fit(two, 1, S, T, r);
  ASSERT_TRUE(r.ok) << r.fault;
  EXPECT_NEAR(wellInfo.initialHead, 0.5, 0.005);
  EXPECT_NEAR(T, two.T, 0.05 * two.T);
  EXPECT_GT(S, kS / 2);
  EXPECT_LT(S, kS * 2);
}

// The level logger's half seconds: the ms column is added to the clock, so
// the first reading after the slug (on a half second) is 0.5 s after it.
TEST_F(RecordsTest, MillisecondsBelongToTheTime) {
  Curve curve;
  DataSetImage out;
  const std::vector<Export> all = exports(curve);
  ASSERT_EQ(std::string(all[3].style), "level logger with a ms column");
  AsciiRead r = parseDataSet(all[3].text, currentDataSet(), out);
  ASSERT_TRUE(r.ok) << r.fault;
  EXPECT_FLOAT_EQ(out.obs.obsTime(1), 0.5f);
  EXPECT_FLOAT_EQ(out.obs.obsTime(2), 1.0f);
}

// What READ must refuse, with its reason, rather than guess: levels taken
// for heads with no test in them, a record without a step, times that go
// back, a step the level does not come back from.
TEST_F(RecordsTest, RecordsThatHoldNoTestAreRefused) {
  Noise noise;
  char row[80];
  std::string flatPlain, flatLogger = "Elapsed Time (s),Level (m)\n", back = flatLogger, moved = flatLogger,
                         backPlain;
  for (int i = 0; i < 200; ++i) {
    double level = 5.12 + noise(0.001);
    std::snprintf(row, sizeof row, "%d %.4f\n", i, level);
    flatPlain += row;
    std::snprintf(row, sizeof row, "%d,%.4f\n", i, level);
    flatLogger += row;
    std::snprintf(row, sizeof row, "%d,%.4f\n", i == 150 ? 100 : i, level + (i >= 50 ? 0.5 : 0));
    back += row;
    std::snprintf(row, sizeof row, "%d,%.4f\n", i, level + (i >= 50 ? 0.5 : 0));
    moved += row;
    std::snprintf(row, sizeof row, "%d %.4f\n", i == 150 ? 100 : i, 0.5 * std::exp(-i / 50.0));
    backPlain += row;
  }
  std::string asGood = "Zeit,Niveau,Druck\n", noStep = "Zeit,A,B\n", noStepOne = "Zeit,A\n", notesOnly,
              ragged = "Zeit,Niveau\n", wide = "Zeit,Niveau\n",
              noRows = "Zeit;Wasserstand [m]\n";
  for (int i = 0; i < 200; ++i) {
    double d = i < 50 ? 0 : 0.5 * std::exp(-(i - 50) / 30.0);
    std::snprintf(row, sizeof row, "%d,%.4f,%.3f\n", i, 5.12 + d + noise(0.001), 50 + 9.80665 * d + noise(0.01));
    asGood += row;
    std::snprintf(row, sizeof row, "%d,%.4f,%.4f\n", i, 5.12 + noise(0.001), 7.5 + noise(0.001));
    noStep += row;
    std::snprintf(row, sizeof row, "%d,%.4f\n", i, 5.12 + noise(0.001));
    noStepOne += row;
    notesOnly += "Messstelle B7: " + std::to_string(i) + " Notiz\n";
    std::snprintf(row, sizeof row, "%d,%.4f\n", i, 5.12 + d);
    wide += row;
    ragged += std::to_string(i);
    for (int k = 0; k <= i % 3; ++k) ragged += ",5.1";
    ragged += "\n";
    if (i == 100) {
      for (int k = 0; k < 1000000; ++k) wide += "1,";
      wide += "1\n";
    }
  }
  struct Case {
    const char* what;
    const std::string& text;
    int line;
    const char* fault;
  } cases[] = {
      {"levels as heads, no step", flatPlain, 0,
       "THE HEADS DO NOT FALL TOWARD ZERO: THEY LOOK LIKE LEVELS;NO STEP WELL ABOVE THE NOISE: NO TEST FOUND"},
      {"a record with no step", flatLogger, 0, "NO STEP WELL ABOVE THE NOISE: NO TEST FOUND"},
      {"a record whose times go back", back, 152, "THE TIMES GO BACK"},
      {"plain columns whose times go back", backPlain, 151, "THE TIMES GO BACK"},
      {"a step without a recovery", moved, 0, "THE LEVEL DOES NOT COME BACK AFTER THE STEP: NO RECOVERY"},
      // Columns named in words the reader does not know, which their
      // content does not settle either.
      {"a level and a pressure as good", asGood, 1, "COLUMNS NOT CLEAR: SEVERAL COLUMNS OF LEVELS"},
      {"columns of numbers without a step", noStep, 1,
       "COLUMNS NOT CLEAR: NO COLUMN OF LEVELS FOUND: NONE WITH A STEP AND A RECOVERY"},
      {"one column of numbers without a step", noStepOne, 0, "NO STEP WELL ABOVE THE NOISE: NO TEST FOUND"},
      // Hostile shapes: a clear message, nothing read.
      {"notes only", notesOnly, 0, "NO LINES OF TIME AND HEAD FOUND"},
      {"a header without rows", noRows, 0, "NO LINES OF TIME AND HEAD FOUND"},
      {"rows of differing cell counts", ragged, 3, "MASK FLAG MUST BE 0 OR 1"},
      {"a million-cell line among the rows", wide, 0, "A LINE LONGER THAN A MEGABYTE"},
  };
  for (const Case& c : cases) {
    DataSetImage out;
    AsciiRead r = parseDataSet(c.text, currentDataSet(), out);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.fault, c.fault) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
  }
}

}  // namespace
