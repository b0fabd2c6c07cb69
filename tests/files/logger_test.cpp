// Logger exports: the recognised layouts, the slug test found in them, and
// the forms that let the user choose columns, start and static level.
#include "files/logger.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "files/ascii.h"
#include "files/files_fixture.h"
#include "platform/keyboard.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(VARNOK_SOURCE_DIR) / "tests" / "data" / "logger";

class LoggerTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // Curve and well lengths in feet, times in seconds.
    unitSettings.curveDistanceUnit = 3;
    unitSettings.wellDistanceUnit = 3;
  }
  void place(const std::string& name) {
    std::filesystem::copy_file(kData / name, driveC() / name, std::filesystem::copy_options::overwrite_existing);
  }
};

// Every file holds the same test in its own style: five readings about the
// static level S (S+.01, S-.01, S, S+.02, S-.02: median S), the start at
// S+1 step, then S+.5, .25, .125, .0625 steps, then S and S-.01 (at and past
// the static level). Rising-head and depth-to-water files mirror it. Feet
// per file unit, computed apart from the program (Python, exact factors:
// ft = 0.3048 m, a metre of water 9806.65 Pa, psi 6894.757293168 Pa):
// m 3.280839895, cm 0.0328083990, psi 2.306658726, kPa 0.3345525633,
// 0.1 bar 3.345525633.
TEST_F(LoggerTest, ExportStyles) {
  struct Case {
    const char* file;
    double step;     // displacement of the start, ft
    double spacing;  // seconds between readings
    int before;      // readings before the start
  } cases[] = {
      {"a_elapsed_seconds.csv", 1.0, 30, 5},      // preamble, quoted names, seconds
      {"b_elapsed_minutes.csv", 3.280839895, 30, 5},  // minutes, metres, rising head
      {"c_elapsed_hours.txt", 1.0, 36, 5},        // hours, tabs, "Head"
      {"d_iso_t.csv", 1.0, 30, 5},                // ISO 8601 with T, "Depth"
      {"e_iso_tenths_cm.csv", 0.0328083990, 0.5, 5},  // quoted ISO with tenths, "Level, cm"
      {"f_us_ampm_psi.csv", 2.306658726, 30, 5},  // mm/dd/yyyy hh:mm:ss AM/PM over noon, psi
      {"g_eu_semicolon_comma.csv", 3.280839895, 30, 5},  // dd.mm.yyyy and a time column, over midnight
      {"h_bom_crlf_tab.txt", 1.0, 30, 5},         // BOM, CRLF, depth to water
      {"i_cr_kpa.csv", 0.3345525633, 30, 5},      // CR line ends, kPa
      {"j_displacement.csv", 1.0, 30, 0},         // displacement, nothing before the start
      {"k_blanks_hms.txt", 1.0, 30, 5},           // blanks between, elapsed h:mm:ss
      {"l_bar_semicolon.csv", 3.345525633, 30, 5},  // bar, decimal comma
  };
  for (const Case& c : cases) {
    place(c.file);
    auto& k = keys("{END}");
    ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), std::string(c.file))) << c.file;
    ASSERT_EQ(obsTable.obsCount, 4) << c.file;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_NEAR(obsTable.obsTime(i), c.spacing * i, 1e-4 * c.spacing) << c.file << " " << i;
      EXPECT_NEAR(obsTable.obsHead(i), c.step * std::pow(0.5, i), 2e-5 * c.step) << c.file << " " << i;
      EXPECT_FALSE(obsTable.obsMasked(i));
    }
    EXPECT_NEAR(wellInfo.initialHead, c.step, 2e-5 * c.step) << c.file;
    EXPECT_EQ(activeObs.fitCount, 4) << c.file;
    // The form said what was left out and why.
    ASSERT_FALSE(k.shots.empty());
    const ScreenShot& form = k.shots.back();
    std::string all;
    for (int r = 0; r < 25; ++r) all += form.row(r) + "\n";
    EXPECT_NE(all.find("READINGS: " + std::to_string(c.before ? 12 : 7)), std::string::npos) << c.file << all;
    EXPECT_NE(all.find("POINTS KEPT: 4 of the 4 after the start"), std::string::npos) << c.file << all;
    EXPECT_NE(all.find("2 at or past the static level"), std::string::npos) << c.file << all;
    if (c.before) {
      EXPECT_NE(all.find(std::to_string(c.before) + " before the start"), std::string::npos) << c.file << all;
      EXPECT_NE(all.find("median of 5 before the start"), std::string::npos) << c.file << all;
    } else {
      EXPECT_NE(all.find("zero: nothing before the start"), std::string::npos) << c.file << all;
    }
  }
}

// A long record thinned to 60 after the start: the first reading after it
// and the last usable one kept, evenly in log time; a tail past the static
// level left out and counted.
TEST_F(LoggerTest, ThinnedAfterTheStartWithANegativeTail) {
  std::string csv = "Elapsed Time (s),Level (m),Temperature (C)\n";
  for (int i = 0; i < 20; ++i) csv += std::to_string(i) + ",5.000,12\n";
  // Start at t = 20 s: 5.8 m, recovery with a 50 s time constant, then from
  // 400 s the level sinks 1 mm below the static one.
  for (int i = 20; i <= 600; ++i) {
    double d = i < 400 ? 0.8 * std::exp(-(i - 20) / 50.0) : -0.001;
    char row[64];
    std::snprintf(row, sizeof row, "%d,%.6f,12\n", i, 5.0 + d);
    csv += row;
  }
  unitSettings.curveDistanceUnit = 1;
  unitSettings.wellDistanceUnit = 1;
  DataSetImage out;
  AsciiRead r = parseDataSet(csv, currentDataSet(), out);
  ASSERT_TRUE(r.ok) << r.fault;
  EXPECT_EQ(r.found, 601);
  EXPECT_EQ(r.leftOut, 201);  // 400 .. 600 s
  ASSERT_EQ(out.obs.obsCount, 60);
  EXPECT_EQ(out.obs.obsTime(1), 1.0f);
  EXPECT_EQ(out.obs.obsTime(60), 379.0f);  // 399 s less the start
  EXPECT_NEAR(out.well.initialHead, 0.8, 1e-6);
  int late = 0;
  for (int i = 1; i <= 60; ++i) {
    if (i > 1) {
      EXPECT_GT(out.obs.obsTime(i), out.obs.obsTime(i - 1));
    }
    EXPECT_NEAR(out.obs.obsHead(i), 0.8 * std::exp(-out.obs.obsTime(i) / 50.0), 2e-6) << i;
    if (out.obs.obsTime(i) > 379 / 2.0) ++late;
  }
  // log(379) / log(2) of the span is the last ninth or so: 7 points.
  EXPECT_EQ(late, 7);
}

// The static level is the median of the readings before the start, kept
// and sorted for a short stretch, counted in buckets for one of more than
// 65,536 readings: both give the median (not the mean, 0.8 mm higher), and
// for an even count the mean of the two middle readings.
TEST_F(LoggerTest, StaticLevelIsTheMedianOfShortAndLongQuietStretches) {
  struct Case {
    int before;
    double (*level)(int i, int n);
    double staticLevel;
  } cases[] = {
      {5, [](int i, int) { return (const double[]){5.0, 5.0, 5.001, 5.004, 4.999}[i % 5]; }, 5.0},
      {70000, [](int i, int) { return (const double[]){5.0, 5.0, 5.001, 5.004, 4.999}[i % 5]; }, 5.0},
      {2, [](int i, int) { return i == 0 ? 5.0 : 5.02; }, 5.01},
      {70000, [](int i, int n) { return i < n / 2 ? 5.0 : 5.02; }, 5.01},
  };
  unitSettings.curveDistanceUnit = 1;
  unitSettings.wellDistanceUnit = 1;
  for (const Case& c : cases) {
    std::string csv = "Elapsed Time (s),Level (m),Temperature (C)\n";
    char row[64];
    for (int i = 0; i < c.before; ++i) {
      std::snprintf(row, sizeof row, "%d,%.3f,12\n", i, c.level(i, c.before));
      csv += row;
    }
    for (int i = 0; i <= 200; ++i) {
      std::snprintf(row, sizeof row, "%d,%.6f,12\n", c.before + i, c.staticLevel + 0.8 * std::exp(-i / 50.0));
      csv += row;
    }
    DataSetImage out;
    AsciiRead r = parseDataSet(csv, currentDataSet(), out);
    ASSERT_TRUE(r.ok) << c.before << " " << r.fault;
    EXPECT_NEAR(out.well.initialHead, 0.8, 2e-6) << c.before << " " << c.staticLevel;
  }
}

// Columns the header leaves unclear are chosen in a form; the choice is
// shown back before anything is read. Esc in the form reads nothing.
TEST_F(LoggerTest, UnclearColumnsAreChosenAndShownBack) {
  writeFile(driveC() / "TWO.CSV",
            "Elapsed Time (s),Level (ft),Level (ft)\n"
            "0,1.00,9.0\n1,1.01,9.0\n2,1.00,9.0\n3,2.00,9.0\n4,1.50,9.0\n5,1.25,9.0\n");
  fillDistinct(1);
  DataSetImage before = currentDataSet();
  auto& k = keys("\n\n\n{ESC}");
  EXPECT_FALSE(exchangeFormFile(Text<10>("READ"), std::string("TWO.CSV")));
  expectSameDataSet(before, currentDataSet());
  ASSERT_FALSE(k.shots.empty());
  EXPECT_EQ(k.shots[0].row(0).find("COLUMNS OF TWO.CSV") != std::string::npos, true);
  EXPECT_NE(k.shots[0].row(1).find("SEVERAL COLUMNS OF LEVELS"), std::string::npos);
  EXPECT_NE(k.shots[0].row(5).find("Level (ft)"), std::string::npos);
  EXPECT_NE(k.shots[0].row(5).find("1.00"), std::string::npos);
  // The help lines fit their rows; the status line stays clear.
  EXPECT_NE(k.shots[0].row(23).find("<ESC> reads nothing."), std::string::npos) << k.shots[0].row(23);
  EXPECT_EQ(k.shots[0].row(24).find_first_not_of(' '), std::string::npos) << k.shots[0].row(24);

  // Column 1 in seconds, column 2 in feet; yes to the summary; End takes it.
  resetDatasetState();
  unitSettings.curveDistanceUnit = 3;
  auto& k2 = keys("\n\n\nft\nY{END}");
  ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), std::string("TWO.CSV")));
  EXPECT_NE(shotWith(k2, "LEVEL: COLUMN 2  LEVEL (FT), IN FT"), nullptr);
  ASSERT_EQ(obsTable.obsCount, 2);
  EXPECT_FLOAT_EQ(obsTable.obsHead(1), 0.5f);
  EXPECT_FLOAT_EQ(wellInfo.initialHead, 1.0f);
}

// The start and static level as the user types them.
TEST_F(LoggerTest, StartAndStaticLevelCanBeChanged) {
  place("a_elapsed_seconds.csv");
  // Static level typed as 14.0 ft: displacements grow by 0.2 ft and the
  // tail (14.2, 14.19) is no longer left out.
  keys("{DOWN}14\n{END}");
  ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), std::string("a_elapsed_seconds.csv")));
  ASSERT_EQ(obsTable.obsCount, 6);
  EXPECT_NEAR(wellInfo.initialHead, 1.2, 1e-5);
  EXPECT_NEAR(obsTable.obsHead(1), 0.7, 1e-5);
  EXPECT_NEAR(obsTable.obsHead(6), 0.19, 1e-5);
  // The start moved to the reading at 180 s (level 14.7): the median of
  // the six readings before it is 14.205.
  auto& k = keys("180\n{END}");
  ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), std::string("a_elapsed_seconds.csv")));
  EXPECT_NEAR(wellInfo.initialHead, 14.7 - 14.205, 1e-5);
  EXPECT_NEAR(obsTable.obsTime(1), 30.0f, 1e-4);
  EXPECT_NE(shotWith(k, "median of 6 before the start"), nullptr);
}

// Nothing comes of the file: the form says why and only Esc leaves it;
// Ctrl-K stops a read; the data set stays as it was.
TEST_F(LoggerTest, NoTestNoChange) {
  fillDistinct(5);
  DataSetImage before = currentDataSet();
  // Levels that never leave the static level after the start.
  writeFile(driveC() / "FLAT.CSV", "Elapsed Time (s),Level (ft)\n0,1\n1,1\n2,2\n3,1\n4,1\n");
  auto& k = keys("{END}{ESC}");
  EXPECT_FALSE(exchangeFormFile(Text<10>("READ"), std::string("FLAT.CSV")));
  EXPECT_NE(shotWith(k, "NO READING AFTER THE START WITH A POSITIVE DISPLACEMENT"), nullptr);
  expectSameDataSet(before, currentDataSet());

  place("a_elapsed_seconds.csv");
  keys(" ");
  vpc::keyboard().push(0x250B);  // Ctrl-K, typed before the read looks
  EXPECT_FALSE(exchangeFormFile(Text<10>("READ"), std::string("a_elapsed_seconds.csv")));
  expectSameDataSet(before, currentDataSet());
}

// The header is the line above the first rows that split alike into a
// time and a number, whatever its words; notes above it are skipped, a
// line of units or a rule under it belongs to it. Rows with nothing above
// them, and names that say nothing over heads that fall toward zero, are
// the plain columns they were.
TEST(LoggerLayout, HeadersFoundByTheirShape) {
  // Six rows of a time (format's first number) and a level: quiet, then a
  // step; decimal commas where asked.
  auto rows = [](const char* format, bool comma = false) {
    std::string t;
    char row[96];
    for (int i = 0; i < 6; ++i) {
      std::snprintf(row, sizeof row, format, i, i < 3 ? 5.12 : 5.62 - 0.05 * i);
      if (comma)
        for (char* c = row; *c; ++c)
          if (*c == '.') *c = ',';
      t += row;
    }
    return t;
  };
  struct Case {
    const char* what;
    std::string text;
    bool logger;
    int headerLine, timeCol, clockCol, levelCol;
    const char* timeUnit;
    const char* levelUnit;
  } cases[] = {
      {"notes, one beginning with a number",
       "Messstelle B7\n4711 Drucksonde\nZeit [s];Wasserstand [m]\n" + rows("%d;%.3f\n", true), true, 3, 0, -1, 1, "s",
       "m"},
      {"a line of units", "Temps,Niveau\ns,cm\n" + rows("%d,%.3f\n"), true, 2, 0, -1, 1, "s", "cm"},
      {"a rule under the names", "Elapsed Time (s),Level (m)\n-----,-----\n" + rows("%d,%.3f\n"), true, 1, 0, -1, 1,
       "s", "m"},
      {"blank-separated names with blanks in them", "Elapsed Time (s)   Level (ft)   Temp\n" + rows("%d   %.3f   11.8\n"),
       true, 1, 0, -1, 1, "s", "ft"},
      {"a date and its clock under one name", "Datum/Zeit  Pegel [m]\n" + rows("2026-03-13 10:00:%02d  %.3f\n"), true, 1,
       0, 1, 2, "date", "m"},
      {"bars, row numbers, clock times", "n\xC2\xB0 | hora | lectura\n" + rows("7 | 10:00:%02d | %.3f\n"), true, 1, 1,
       -1, 2, "s", ""},
      {"a level's unit among other columns of numbers",
       "Datum;Zeit;P1 [mbar];TOB1 [\xC2\xB0""C];Kanal 3\n" + rows("2026-03-13;10:00:%02d;%.3f;11.8;7\n", true), true,
       1, 0, 1, 2, "date", "mbar"},
      {"an unquoted # over the row numbers, tabs",
       "Plot Title: 20512345\n#\tDate Time, GMT-05:00\tAbs Pres, kPa (LGR S/N: 20512345)\tTemp, \xC2\xB0""C\n" +
           rows("7\t03/13/26 10:00:%02d AM\t%.3f\t11.8\n"),
       true, 2, 1, -1, 2, "date", "kPa"},
      {"event columns filled in the first row only",
       "\"Plot Title: 20512345\"\n\"#\",\"Date Time, GMT-05:00\",\"Abs Pres, kPa (LGR S/N: 20512345)\",\"Temp, "
       "\xC2\xB0""C\",\"Coupler Attached\",\"End Of File\"\n1,03/13/26 09:59:59 AM,5.120,11.8,Logged,\n" +
           rows("7,03/13/26 10:00:%02d AM,%.3f,11.8,,\n"),
       true, 2, 1, -1, 2, "date", "kPa"},
      {"a temperature named by its letter and unit beside the time",
       "Time,Level [m],T [\xC2\xB0""C]\n" + rows("%d,%.3f,12.1\n"), true, 1, 0, -1, 1, "", "m"},
      {"a note above names of which one is a unit word", "Site MW-9\nSeconds,Depth (ft)\n" + rows("%d,%.3f\n"), true,
       2, 0, -1, 1, "s", "ft"},
      {"quoted decimal commas between commas", "\"Time\",\"Level (m)\"\n" + rows("\"%d\",\"%.3f\"\n", true), true, 1,
       0, -1, 1, "", "m"},
      {"a constant column named like a time", "Time,Level [m],T\n" + rows("%d,%.3f,12.1\n"), true, 1, 0, -1, 1, "",
       "m"},
      {"plain heads under names that say nothing", "x y\n1 0.5\n2 0.25\n3 0.125\n4 0.0625\n5 0.03\n", false, 0, -1, -1,
       -1, "", ""},
      {"plain columns with nothing above them", rows("%d %.3f\n"), false, 0, -1, -1, -1, "", ""},
      {"the exchange form", "observations = 2\n#   time   head\n1 0.5\n2 0.25\n", false, 0, -1, -1, -1, "", ""},
  };
  for (const Case& c : cases) {
    logger::Layout L;
    bool found = logger::detectLayout(c.text, true, L);
    ASSERT_EQ(found, c.logger) << c.what;
    if (!found) continue;
    EXPECT_EQ(L.unclear, "") << c.what;
    EXPECT_EQ(L.headerLine, c.headerLine) << c.what;
    EXPECT_EQ(L.timeCol, c.timeCol) << c.what;
    EXPECT_EQ(L.clockCol, c.clockCol) << c.what;
    EXPECT_EQ(L.levelCol, c.levelCol) << c.what;
    EXPECT_EQ(L.timeUnit, c.timeUnit) << c.what;
    EXPECT_EQ(L.levelUnit, c.levelUnit) << c.what;
  }
  // Notes whose value stands in a field of its own.
  logger::Layout L;
  ASSERT_TRUE(logger::detectLayout("Serial number:;AB123\nLocation:;MW-3;;\nDate/time;Pressure[cmH2O]\n" +
                                       rows("2026/03/13 10:00:%02d;%.3f\n", true),
                                   true, L));
  EXPECT_EQ(L.site, "MW-3");
  EXPECT_EQ(L.serial, "AB123");
  EXPECT_EQ(L.levelUnit, "cm");
}

TEST_F(LoggerTest, UnitWords) {
  struct Case {
    const char* word;
    double metres;
  } cases[] = {{"ft", 0.3048}, {"FEET", 0.3048}, {"m", 1}, {"cm", 0.01}, {"in", 0.0254},
               {"psi", 0.703069578}, {"kPa", 0.101971621}, {"bar", 10.19716213},
               // a length of water column is that length
               {"ft H2O", 0.3048}, {"m of water", 1}, {"cmH2O", 0.01}, {"in WC", 0.0254}};
  for (const Case& c : cases) {
    double m = 0;
    std::string shown;
    ASSERT_TRUE(logger::levelUnitMetres(c.word, m, shown)) << c.word;
    EXPECT_NEAR(m, c.metres, 1e-8 * c.metres) << c.word;
  }
  double m;
  std::string shown;
  EXPECT_FALSE(logger::levelUnitMetres("mV", m, shown));
}

}  // namespace

namespace {

// The worked example of the README and HELP READ, read as a user would:
// 541 readings at 1 s, 60 s at 14.200 ft, the slug to 16.000 ft at 60 s.
// Counted apart from the program (Python over the file): the median of the
// 60 readings before the start is 14.2000, 461 readings after it lie above
// it and 19 at or below; the first after the start reads 15.9712. The noise
// of a reading, from the differences of those 60 (their median absolute
// value over 0.6745 sqrt 2, at least half the 0.0001 ft of the last digit
// written), is 0.00105 ft; the tail starts at the first reading about which
// (four on either side) the median displacement is within 10 of it: 301
// readings after the start stay, the last 301 s after it, and of the 179
// left 19 are at or below the static level and 160 above it.
TEST_F(LoggerTest, TheWorkedExample) {
  const std::string name = "MW7_insitu.2026-03-13.csv";
  std::filesystem::copy_file(std::filesystem::path(VARNOK_SOURCE_DIR) / "data" / "examples" / name,
                             driveC() / name);
  unitSettings.curveDistanceUnit = 1;  // metres, as at start-up
  unitSettings.wellDistanceUnit = 1;
  auto& k = keys("{END}");
  ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), name));
  const ScreenShot* form = shotWith(k, "SLUG TEST IN " + name);
  ASSERT_NE(form, nullptr);
  std::string all;
  for (int r = 0; r < 25; ++r) all += form->row(r) + "\n";
  for (const char* s : {"READINGS: 541", "reading 61 (the step)", "median of 60 before the start",
                        "POINTS KEPT: 60 of the 301 after the start, spread evenly in log time",
                        "60 before the start", "19 at or past the static level",
                        "160 within the noise of the static level", "noise 0.00105 ft a reading"})
    EXPECT_NE(all.find(s), std::string::npos) << s << "\n" << all;
  ASSERT_EQ(obsTable.obsCount, 60);
  EXPECT_FLOAT_EQ(obsTable.obsTime(1), 1.0f);
  EXPECT_FLOAT_EQ(obsTable.obsTime(60), 301.0f);
  EXPECT_NEAR(obsTable.obsHead(1), 1.7712 * 0.3048, 1e-6);
  EXPECT_NEAR(wellInfo.initialHead, 1.8 * 0.3048, 1e-6);
}

}  // namespace

namespace {

// A file cut while it is read ends early: an error, not a shorter export.
TEST(LoggerFileSource, AFileCutWhileReadIsAnError) {
  const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("varnok-cut-" + std::to_string(::getpid()) + ".csv");
  {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs(std::string(1000, 'x').c_str(), f);
    std::fclose(f);
  }
  int fd = ::open(p.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  logger::FileSource src(fd);
  ASSERT_EQ(src.size(), 1000u);
  char buf[200];
  EXPECT_EQ(src.read(1000, buf, sizeof buf), 0);  // the real end
  ASSERT_EQ(::truncate(p.c_str(), 100), 0);
  EXPECT_EQ(src.read(50, buf, sizeof buf), 50);
  EXPECT_EQ(src.read(100, buf, sizeof buf), -1);
  EXPECT_EQ(src.read(500, buf, sizeof buf), -1);
  std::filesystem::remove(p);
}

}  // namespace
