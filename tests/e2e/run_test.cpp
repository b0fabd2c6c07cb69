// varnok --run: statements from a file or standard input, no terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_fixture.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace run_fixture;

size_t count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

class RunTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    for (const char* f : {"MW7.CSV", "MW8.CSV"})
      fs::copy_file(fs::path(VARNOK_SOURCE_DIR) / "tests/e2e/data" / f, dir() / f);
  }
};

// The fit's choices from the exchange form: the built-in heads with
// misfit = HEADS land on the heads' optimum (SciPy, in
// tests/inversion/data/reference_fits.txt), WRITE keeps the choice, and
// WEIGHTED without a reading noise is refused with the reason.
TEST_F(RunTest, TheMisfitOfAnExchangeFormIsTheOneFitted) {
  std::string body = "dataSetName = HEADS\nmisfit = HEADS\nobservations = 21\n";
  const char* heads[] = {"0.457", "0.392", "0.345", "0.308", "0.28",  "0.252", "0.224",
                         "0.205", "0.187", "0.168", "0.149", "0.14",  "0.131", "0.112",
                         "0.108", "0.093", "0.089", "0.082", "0.075", "0.071", "0.065"};
  for (int i = 0; i < 21; ++i) body += std::to_string(3 * (i + 1)) + " " + heads[i] + " 0 0\n";
  write("HEADS.TXT", body);
  Result r = runFile("read heads.txt\ninvert\nwrite out.txt\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("CONVERGENCE IN"), std::string::npos) << r.out;
  EXPECT_NEAR(valueAfter(r.out, "STORAGE COEFF.:"), 1.7957e-3, 0.02e-3) << r.out;
  EXPECT_NEAR(valueAfter(r.out, "TRANSMISSIVITY:"), 4.7261e-4, 0.01e-4) << r.out;
  EXPECT_NE(r.out.find("RMS OF THE HEADS"), std::string::npos) << r.out;
  EXPECT_NE(file("OUT.TXT").find("misfit            = HEADS\n"), std::string::npos) << file("OUT.TXT");

  write("W.TXT", "dataSetName = W\nmisfit = WEIGHTED\nobservations = 2\n3 0.457 0 0\n6 0.392 0 0\n");
  Result w = runFile("read w.txt\ninvert\n");
  EXPECT_NE(w.out.find("FIT REFUSED: WEIGHTED MISFIT WITHOUT A READING NOISE"), std::string::npos) << w.out;
}

// The export was made from the reference grid for S = 1e-4, T = 1e-3 m2/s
// (tests/e2e/data/README): the fit finds them, and stdout is the listing
// alone, as plain text.
TEST_F(RunTest, FitOfALoggerExportFindsTheAquiferOnStandardOutput) {
  Result r = runFile("# the reference test\nread MW7.CSV\ninvert 20   # fit\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.find("14 OBSERVATIONS READ FROM MW7.CSV") != std::string::npos) << r.out;
  EXPECT_TRUE(r.out.find("CONVERGENCE IN") != std::string::npos) << r.out;
  EXPECT_NEAR(valueAfter(r.out, "STORAGE COEFF.:"), 1e-4, 0.01e-4) << r.out;
  EXPECT_NEAR(valueAfter(r.out, "TRANSMISSIVITY:"), 1e-3, 0.01e-3) << r.out;
  // No start-up screens, prompts, escapes, carriage returns or bells.
  EXPECT_EQ(r.out.find("WELCOME"), std::string::npos);
  EXPECT_EQ(r.out.find("COMMAND?"), std::string::npos);
  for (char c : {'\x1b', '\r', '\a', '\f'}) EXPECT_EQ(r.out.find(c), std::string::npos) << int(c);
  // The start-up made the defaults file with its defaults: a colour screen.
  std::string dfl = slurp(base_ / "home" / "MERIDANE.DFL");
  ASSERT_GE(dfl.size(), 25u);
  EXPECT_EQ(uint8_t(dfl[24]), 0xFF);
}

// Every line reaches standard output once, however often the screen shows
// it again; a listing asked for twice is there twice.
TEST_F(RunTest, EachLineIsPrintedOnce) {
  struct Case {
    std::string body, line;
    size_t times;
  };
  const Case cases[] = {
      {"invert\n", " CONVERGENCE IN ", 1},
      {"invert 1\n", "   1 ITERATIONS EXHAUSTED\n", 1},
      {"invert\n", "FITTING ERROR:", 1},
      {"forward\nshow\n", "FITTING ERROR:", 2},
      {"show model\n", "MODEL PARAMETERS:", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Result r = runFile(c.body);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.out, c.line), c.times) << r.out;
  }
}

// A record of two tests: READ says so on standard error and asks " WHICH
// TEST?" (default 1); a header-only exchange-form file read first gives
// the radii; a splash at the slug moment is left out with a word.
TEST_F(RunTest, ReadOfARecordSaysWhatItGuessed) {
  std::string two = "Elapsed Time (s),Level (m)\n";
  char row[64];
  for (int i = 0; i <= 600; ++i) {
    double level = 5.0 + (i % 2 ? 0.0005 : -0.0005);
    if (i >= 20) level += 0.5 * std::exp(-(i - 20) / 20.0);
    if (i >= 300) level -= 0.3 * std::exp(-(i - 300) / 20.0);
    std::snprintf(row, sizeof row, "%d,%.4f\n", i, level);
    two += row;
  }
  write("TWO.CSV", two);
  write("WELL.TXT", "# the well\ncasingRadius = 0.05\nintakeRadius = 0.04\n");
  struct Case {
    std::string answer;
    const char* head;
  } cases[] = {{"", "INITIAL HEAD:   0.50"}, {"> 2\n", "INITIAL HEAD:   0.30"}};  // the start reading, 0.5 mm of noise
  for (const Case& c : cases) {
    Result r = runFile("read WELL.TXT\nread TWO.CSV\n" + c.answer + "show\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("varnok: T.CMD:2: FILE TWO.CSV: THE RECORD HOLDS 2 TESTS\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("READINGS LEFT OUT WITHIN THE NOISE OF THE STATIC LEVEL\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(" WHICH TEST?"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.head), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("INTAKE RADIUS:   0.040 m"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("CASING RADIUS:   0.050 m"), std::string::npos) << r.out;
  }
  Result bad = runFile("read TWO.CSV\n> 3\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("TEST 1 TO 2 EXPECTED"), std::string::npos) << bad.err;

  std::string splash = "Elapsed Time (s),Level (m)\n";
  for (int i = 0; i <= 300; ++i) {
    double d = i < 20 ? 0 : 0.5 * std::exp(-(i - 20) / 40.0);
    if (i == 20) d = 0.86;
    if (i == 21) d = 0.2;
    if (i == 22) d = 0.7;
    std::snprintf(row, sizeof row, "%d,%.4f\n", i, 5.0 + d + (i % 2 ? 0.0005 : -0.0005));
    splash += row;
  }
  write("SPLASH.CSV", splash);
  Result r = runFile("read SPLASH.CSV\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("FROM THE RECOVERY'S EARLY SHAPE, 3 READINGS AT THE SLUG MOMENT LEFT OUT"), std::string::npos)
      << r.err;
}

// A header in words the reader does not know: the columns are taken by
// what they hold, each guess a line on standard error, and the run goes
// on; columns their content does not settle fail the statement.
TEST_F(RunTest, ReadOfAHeaderInUnknownWordsSaysItsGuesses) {
  std::string csv = "Messstelle B7\nZeit [s];Messwert;Spannung\n", two = "Zeit,Niveau,Druck\n";
  char row[64];
  for (int i = 0; i <= 300; ++i) {
    double d = i < 20 ? 0 : 0.5 * std::exp(-(i - 20) / 40.0), noise = i % 2 ? 0.0005 : -0.0005;
    std::snprintf(row, sizeof row, "%d;%.4f;%.2f\n", i, 5.0 + d + noise, 12.6 - i * 1e-4);
    for (char* c = row; *c; ++c)
      if (*c == '.') *c = ',';
    csv += row;
    std::snprintf(row, sizeof row, "%d,%.4f,%.3f\n", i, 5.0 + d + noise, 50 + 9.80665 * d + noise);
    two += row;
  }
  write("ZEIT.CSV", csv);
  write("TWO.CSV", two);
  Result r = runFile("read ZEIT.CSV\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("varnok: T.CMD:1: FILE ZEIT.CSV: TIME TAKEN FROM COLUMN 1 (ZEIT [S]) BY ITS CONTENT, RISING "
                       "NUMBERS, IN S\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("varnok: T.CMD:1: FILE ZEIT.CSV: LEVEL TAKEN FROM COLUMN 2 (MESSWERT) BY ITS CONTENT, ITS "
                       "STEP AND RECOVERY, ITS UNIT NOT KNOWN: THE CURVE LENGTH UNIT\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("OBSERVATIONS READ FROM ZEIT.CSV"), std::string::npos) << r.out;
  Result bad = runFile("read TWO.CSV\n");
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.err.find("varnok: T.CMD:1: FILE TWO.CSV, LINE 1: COLUMNS NOT CLEAR: SEVERAL COLUMNS OF LEVELS"),
            std::string::npos)
      << bad.err;
}

// The level logger's XML file through READ: read with its units, site and
// serial number; a file cut short is refused with the reason.
TEST_F(RunTest, ReadOfTheLevelLoggersXmlFile) {
  std::string xml = "<?xml version=\"1.0\"?>\n<Body_xle><Instrument_info><Serial_number>77001</Serial_number>"
                    "</Instrument_info><Instrument_info_data_header><Location>Pond Road</Location>"
                    "</Instrument_info_data_header><Ch1_data_header><Identification>LEVEL</Identification>"
                    "<Unit>ft</Unit></Ch1_data_header><Data>\n";
  char row[200];
  for (int i = 0; i <= 200; ++i) {
    double level = 10.0 + (i >= 10 ? 2.0 * std::exp(-(i - 10) / 30.0) : 0) + (i % 2 ? 0.001 : -0.001);
    std::snprintf(row, sizeof row,
                  "<Log id=\"%d\"><Date>2026/03/13</Date><Time>10:%02d:%02d</Time><ms>0</ms><ch1>%.3f</ch1></Log>\n",
                  i + 1, i / 60, i % 60, level);
    xml += row;
  }
  write("MW5.XLE", xml + "</Data></Body_xle>\n");
  Result r = runFile("read MW5.XLE\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("OBSERVATIONS READ FROM MW5.XLE"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("LOCATION: Pond Road"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("WELL NO.: 77001"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("DATE: 13-MAR-26"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("INITIAL HEAD:   0.609 m"), std::string::npos) << r.out;  // 1.999 ft
  write("CUT.XLE", xml.substr(0, xml.size() / 2));
  Result cut = runFile("read CUT.XLE\n");
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err, "varnok: T.CMD:1: FILE CUT.XLE: THE XML IS BROKEN OR CUT SHORT DATA SET NOT CHANGED\n");
}

// A failing statement stops the run with status 1 and one line on stderr
// naming the file and line; --keep-going runs on and still ends with 1.
TEST_F(RunTest, FailingStatementsEndTheRunWithTheirMessage) {
  struct Case {
    std::string statement, message;
  };
  const Case cases[] = {
      {"foo", "varnok: T.CMD:2: \"FOO       \" IS INVALID\n"},
      {"show nonsense", "varnok: T.CMD:2: \"NONSENSE  \" IS INVALID\n"},
      {"read NOSUCH.TXT", "varnok: T.CMD:2: FILE NOSUCH.TXT NOT FOUND\n"},
      // The logger form is not shown: a file without a test says why.
      {"read FLAT.CSV",
       "varnok: T.CMD:2: FILE FLAT.CSV: THE START READING IS AT THE STATIC LEVEL DATA SET NOT CHANGED\n"},
      {"view", "varnok: T.CMD:2: VIEW: graphics screens are not shown in a run\n"},
      {"interpret", "varnok: T.CMD:2: INTERPRET: graphics screens are not shown in a run\n"},
      {"edit model", "varnok: T.CMD:2: edit model: needs the keyboard (forms are not filled in a run)\n"},
  };
  write("FLAT.CSV", "Elapsed (s),Level (m)\n0,10\n1,10\n2,10\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::string body = "forward\n" + c.statement + "\nforward\n";
    Result r = runFile(body);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(count(r.out, "FITTING ERROR:"), 1u) << r.out;

    Result on = runFile(body, {"--keep-going"});
    EXPECT_EQ(on.status, 1);
    EXPECT_EQ(on.err, c.message);
    EXPECT_EQ(count(on.out, "FITTING ERROR:"), 2u) << on.out;
  }
  // A failure in the first statement of a line stops the ones after it.
  Result r = runFile("foo; forward\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(count(r.out, "FITTING ERROR:"), 0u);
  // A line too long for the statement buffer runs nothing, not a cut part.
  Result longLine = runFile("forward\nforward" + std::string(130, ' ') + "; foo\n");
  EXPECT_EQ(longLine.status, 1);
  EXPECT_EQ(longLine.err, "varnok: T.CMD:2: longer than the 127 characters of a statement line\n");
  EXPECT_EQ(count(longLine.out, "FITTING ERROR:"), 0u);
}

// Questions take the "> " lines after their statement, in order; without
// one a question keeps its default or, having none, ends the run.
TEST_F(RunTest, QuestionsTakeTheirAnswersOrTheirDefaults) {
  struct Case {
    std::string body;
    int status;
    std::string err, out;
  };
  const Case cases[] = {
      {"rename\nfoo\n", 1,
       "varnok: T.CMD:1: rename: no answer to \"ENTER 8-CHARACTER DATA SET NAME:\"\n", ""},
      {"rename\n> MW9\nshow\n", 0, "", "DATA SET: MW9"},
      {"rename\n> MW9\n> MW10\n", 1, "varnok: T.CMD:3: no question took the answer \"MW10\"\n", ""},
      // Y/N without a default: EXIT needs its answer, Y ends the run.
      {"exit\n", 1, "varnok: T.CMD:1: exit: no answer to \"EXIT TO SYSTEM -- ARE YOU SURE?\"\n", ""},
      {"exit\n> Y\nshow\n", 0, "", ""},
      {"exit\n> maybe\n", 1,
       "varnok: T.CMD:1: exit: the answer was not taken by \"EXIT TO SYSTEM -- ARE YOU SURE?\"\n", ""},
      // FORWARD LIMITS asks again after an answer that is not Y or N.
      {"forward limits\n> \n> \n> X\n> N\n> Y\n", 1,
       "varnok: T.CMD:1: forward limits: the answer was not taken by \"ANSWER YES OR NO:\"\n", ""},
      {"forward limits\n> \n> \n> N\n> N\n> Y\n", 0, "",
       " USE SPLINE? N\n USE CHSALG? N\n USE OLD ALGORITHM? Y\n"},
      // The plotter menu is a choice without a default.
      {"plotter is\n", 1, "varnok: T.CMD:1: plotter is: no answer to \"CURRENT SUPPORTED PLOTTERS", ""},
      // File names asked on a screen of their own or after a prompt, and
      // the YES/NO field that guards an old file.
      {"read\n> MW7.CSV\nforward\n", 0, "", "FITTING ERROR:"},
      {"read\n", 1, "varnok: T.CMD:1: read: no answer to \"ENTER FILE NAME (name.TXT):\"\n", ""},
      {"write\n> A.TXT\nwrite\n> A.TXT\n> Y\n", 0, "",
       " FILE EXISTS. DO YOU WANT TO WRITE OVER IT?Y\n"},
      {"write\n> B.TXT\nwrite\n> B.TXT\n", 1,
       "varnok: T.CMD:3: write: no answer to \"FILE EXISTS. DO YOU WANT TO WRITE OVER IT?\"\n", ""},
      // SHELL takes its command lines, its output is output of the run.
      {"shell\n> echo hello\n> exit\n", 0, "", "C:\\=>echo hello\nhello\n"},
      {"shell\n", 1, "varnok: T.CMD:1: shell: no answer to \"C:\\=>\"\n", ""},
      // The prompt's bell is no part of the message.
      {"edit\n", 1, "varnok: T.CMD:1: edit: no answer to \"EDIT WHAT?\"\n", ""},
      // PRINTER IS shows the name it keeps on an empty answer.
      {"printer is\nprinter\n", 0, "", " ENTER NAME OF PRINTER/FILE (PRN             ):\n"},
      {"printer is\n> REPORT.TXT\nprinter\n", 0, "",
       " ENTER NAME OF PRINTER/FILE (PRN             ): REPORT.TXT\n"},
  };
  // The cases share the directory: each writes files of its own names.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Result r = runFile(c.body);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(r.out.find(c.out) != std::string::npos) << r.out;
  }
  EXPECT_TRUE(file("REPORT.TXT").find("TRANSMISSIVITY") != std::string::npos);
}

TEST_F(RunTest, StatementsOnStandardInput) {
  Result r = run({"--run", "-"}, "read MW7.CSV; forward THEN show model\nrename\n> MW7\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.out, "MODEL PARAMETERS:"), 3u) << r.out;
  EXPECT_TRUE(r.out.find("FITTING ERROR:") != std::string::npos);
  EXPECT_TRUE(r.out.find("DATA SET: MW7") != std::string::npos);

  Result bad = run({"--run", "-"}, "show\n\n  # nothing\nrename\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("varnok: stdin:4: rename: no answer to", 0), 0u) << bad.err;
}

TEST_F(RunTest, TheSameRunTwiceGivesTheSameOutput) {
  const std::string body =
      "read MW7.CSV\nrename MW7\ninvert 10\nprinter is MW7.RPT\nprinter\nplotter is\n> A\n> N\n"
      "plotter\n> MW7.PS\nplotter plate\n> PLATE.PS\nforward\n";
  Result first = runFile(body);
  ASSERT_EQ(first.status, 0) << first.err;
  // The report says when it was analysed; the rest is the same.
  auto unclocked = [this] { return std::regex_replace(file("MW7.RPT"), std::regex("ANALYSED: [-0-9: ]+"), ""); };
  std::string report = unclocked(), plot = file("MW7.PS");
  Result second = runFile(body);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(second.err, first.err);
  EXPECT_EQ(unclocked(), report);
  EXPECT_EQ(file("MW7.PS"), plot);
  EXPECT_EQ(plot.rfind("%!PS", 0), 0u);
  // The plate takes its layout as it stands, without its form.
  EXPECT_EQ(file("PLATE.PS").rfind("%!PS", 0), 0u);
  // Nobody can press Ctrl-K in a run: the plot says nothing of it.
  EXPECT_EQ(first.err, "");
}

TEST_F(RunTest, BadCommandLinesGiveStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--run"},
      {"--keep-going"},
      {"--run", "NOSUCH.CMD"},
      {"--run", "."},  // a directory opens, but holds no statements
      {"--run", "-", "--bogus"},
      {"--run", "-", "--headless"},
  };
  for (const auto& args : cases) {
    Result r = run(args);
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_NE(r.err, "");
  }
}

// An answer is typed whole or refused: cut, a command line or a file
// name would be another one. Lines a question could never take whole are
// refused as the file is read, before anything runs.
TEST_F(RunTest, AnswersAreTakenWholeOrRefused) {
  const std::string longCommand = "touch SAFE_" + std::string(70, 'x') + "_rest; echo hi";
  struct Case {
    std::string body, err;
  };
  const Case cases[] = {
      {"shell\n> " + longCommand + "\n> exit\nforward\n",
       "varnok: T.CMD:2: shell: the answer is longer than the 80 characters \"C:\\=>\" takes; the run ends\n"},
      {"read\n> C:\\" + std::string(36, 'D') + "\\MW7.CSV\nforward\n",
       "varnok: T.CMD:2: read: the answer is longer than the 41 characters \"ENTER FILE NAME (name.TXT):\" "
       "takes; the run ends\n"},
      {"rename\n> " + std::string(128, 'A') + "\nforward\n",
       "varnok: T.CMD:2: longer than the 127 characters of an answer line\n"},
      {"shell\n> echo one\x15touch GONE\n> exit\nforward\n",
       "varnok: T.CMD:2: a control character in an answer\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Result r = runFile(c.body);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.find("FITTING ERROR:"), std::string::npos) << r.out;
    for (const auto& e : fs::directory_iterator(dir()))
      EXPECT_EQ(e.path().filename().string().rfind("SAFE_", 0), std::string::npos);
    EXPECT_FALSE(fs::exists(dir() / "GONE"));
  }
  // Exactly as long as the line takes is whole.
  const std::string fits = "touch FITS_" + std::string(80 - 11, 'y');
  Result r = runFile("shell\n> " + fits + "\n> exit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir() / ("FITS_" + std::string(69, 'y'))));
}

// A printer name longer than its 16 characters is refused, never cut: cut,
// it named the data-set file and the report went over it. The open
// data-set file itself is no printer file either.
TEST_F(RunTest, APrinterNameTooLongOrTheDataSetFileIsRefused) {
  fs::create_directories(dir() / "DATA");
  const std::string start = "read MW7.CSV\nopen\n> C:\\DATA\\MW7S.DAT\n> Y\nsave\n";
  struct Case {
    std::string statements, err;
  };
  const Case cases[] = {
      {"printer is C:\\DATA\\MW7S.DAT.RPT\nprinter\n",
       "varnok: T.CMD:6: CANNOT OPEN PRINTER/FILE C:\\DATA\\MW7S.DAT.RPT NAME TOO LONG\n"},
      {"printer is\n> C:\\DATA\\MW7S.DAT.RPT\nprinter\n",
       "varnok: T.CMD:6: CANNOT OPEN PRINTER/FILE C:\\DATA\\MW7S.DAT.RPT NAME TOO LONG\n"},

      {"printer is C:\\DATA\\MW7S.DAT\nprinter\n",
       "varnok: T.CMD:6: CANNOT OPEN PRINTER/FILE C:\\DATA\\MW7S.DAT IT IS THE OPEN DATA SET FILE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    fs::remove(dir() / "DATA" / "MW7S.DAT");
    fs::remove(dir() / "LPT1.PRN");
    Result r = runFile(start + c.statements + "get testdata\n", {"--keep-going"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(file("DATA/MW7S.DAT").rfind("SQLite format 3", 0), 0u);
    EXPECT_TRUE(r.out.find("DATA SET TESTDATA RETRIEVED") != std::string::npos ||
                r.out.find("TESTDATA") != std::string::npos)
        << r.out;
    // The printer stays what it was: the report goes to PRN.
    EXPECT_TRUE(file("LPT1.PRN").find("TRANSMISSIVITY") != std::string::npos);
  }
  // A plot file's name alike: refused and asked again (here with no answer left).
  fs::remove(dir() / "DATA" / "MW7S.DAT");
  Result plot = runFile(start + "plotter is\n> A\n> N\nplotter\n> C:\\DATA\\MW7S.DAT.PS\n");
  EXPECT_EQ(plot.status, 1);
  EXPECT_EQ(plot.err,
            "varnok: T.CMD:9: CANNOT OPEN FILE C:\\DATA\\MW7S.DAT.PS NAME TOO LONG\n"
            "varnok: T.CMD:9: plotter: no answer to \"ENTER NAME OF PLOT FILE (name.PS ):\"\n");
  EXPECT_EQ(file("DATA/MW7S.DAT").rfind("SQLite format 3", 0), 0u);
}

// A data-set name longer than its 8 characters is refused, never cut: cut,
// REPLACE would store over another data set, GET fetch another one.
TEST_F(RunTest, ADataSetNameTooLongIsRefused) {
  const std::string start = "read MW7.CSV\nopen W.DAT\n> Y\nrename MW7SLUGA; save\nrename MW7\n";
  struct Case {
    std::string statements, err;
  };
  const Case cases[] = {
      {"replace MW7SLUGAB\n", "varnok: T.CMD:6: DATA SET MW7SLUGAB NAME TOO LONG\n"},
      {"save MW7SLUGAB\n", "varnok: T.CMD:6: DATA SET MW7SLUGAB NAME TOO LONG\n"},
      {"get MW7SLUGAB\n", "varnok: T.CMD:6: DATA SET MW7SLUGAB NAME TOO LONG\n"},
      {"get\n> MW7SLUGAB\n", "varnok: T.CMD:6: DATA SET MW7SLUGAB NAME TOO LONG\n"},
      {"rename MW7SLUGAB\n", "varnok: T.CMD:6: DATA SET MW7SLUGAB NAME TOO LONG\n"},
      {"rename\n> MW7SLUGAB\n", "varnok: T.CMD:6: DATA SET MW7SLUGAB NAME TOO LONG\n"},
      {"purge\n> MW7SLUGAB\n", "varnok: T.CMD:6: DATA SET MW7SLUGAB NAME TOO LONG\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    fs::remove(dir() / "W.DAT");
    Result r = runFile(start + c.statements + "show file\nshow\n", {"--keep-going"});
    EXPECT_EQ(r.status, 1);
    // SAVE and REPLACE take no second word: that is said first.
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), c.err.size())), c.err) << r.err;
    // The one data set on file is as SAVE left it, and the name in memory
    // is the one RENAME gave.
    EXPECT_NE(r.out.find("MW7SLUGA"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("DATA SET: MW7\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("REPLACED"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("PURGED"), std::string::npos) << r.out;
  }
}

// The descriptors a run starts without are held by /dev/null: the printer
// file opened later gets a descriptor of its own, and takes the report alone.
TEST_F(RunTest, ClosedStandardDescriptorsAreNotReused) {
  write("P.CMD", "printer is R.TXT\nprinter\nforward\nfoo\n");
  Result plain = run({}, "", "varnok --run P.CMD > /dev/null 2>&1 || true");
  // The report as it stands apart from the clock time of its analysis.
  auto unclocked = [this] { return std::regex_replace(file("R.TXT"), std::regex("ANALYSED: [-0-9: ]+"), ""); };
  const std::string report = unclocked();
  ASSERT_NE(report.find("TRANSMISSIVITY"), std::string::npos);
  ASSERT_EQ(report.find("IS INVALID"), std::string::npos);
  for (const char* shell : {"varnok --run P.CMD >&- 2>/dev/null || echo $? > ST",
                            "varnok --run P.CMD 2>&- >/dev/null || echo $? > ST",
                            "varnok --run P.CMD <&- >&- 2>&- || echo $? > ST"}) {
    SCOPED_TRACE(shell);
    fs::remove(dir() / "R.TXT");
    fs::remove(dir() / "ST");
    Result r = run({}, "", shell);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("ST"), "1\n");
    EXPECT_EQ(unclocked(), report);
  }
  // Statements from a standard input that is closed: said, not an empty run.
  Result closedInput = run({}, "", "varnok --run - <&-");
  EXPECT_EQ(closedInput.status, 2);
  EXPECT_EQ(closedInput.err, "varnok: standard input is closed\n");
}

// Output that cannot be written ends the run with status 1 and says why.
TEST_F(RunTest, UnwritableStandardOutputFailsTheRun) {
  write("P.CMD", "read MW7.CSV\nforward\nshow\n");
  Result r = run({}, "", "varnok --run P.CMD > /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "varnok: P.CMD: cannot write standard output: No space left on device\n");
}

// A break (SIGINT, Ctrl-C at the shell that started the run) ends the run
// as SIGTERM does once the statement under way is done with: status 130,
// said, and the statements after it not run.
TEST_F(RunTest, ABreakEndsTheRun) {
  Result r = runFile("shell\n> kill -INT $PPID\n> exit\nforward\n");
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(r.err, "varnok: T.CMD:1: interrupted: the run ends\n");
  EXPECT_EQ(r.out.find("FITTING ERROR:"), std::string::npos) << r.out;
}

// A printer that takes nothing, or a print command that does not end, is
// not ready after the printer wait (made short here) instead of hanging.
TEST_F(RunTest, AStalledPrinterIsNotReady) {
  std::string many;
  for (int i = 0; i < 40; ++i) many += "printer\n";
  write("P.CMD", many + "forward\n");
  const char* cases[] = {
      // A FIFO held open by a reader that never reads fills up.
      "mkfifo F; exec 3<>F; VARNOK_LPT1=$PWD/F varnok --run P.CMD",
      "VARNOK_LPT1='|sleep 5' varnok --run P.CMD",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    fs::remove(dir() / "F");
    Result r = run({}, "", std::string("export VARNOK_PRINTER_WAIT=0.2; ") + c + " || echo status $?");
    EXPECT_NE(r.err.find(": CANNOT WRITE TO PRINTER/FILE PRN DEVICE NOT READY\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("status 1"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FITTING ERROR:"), std::string::npos);
  }
}

// Run files and key scripts are read up to a size; a device that never
// ends is refused, not read until memory runs out.
TEST_F(RunTest, EndlessInputIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--run", "/dev/zero"}, "varnok: /dev/zero: larger than the 16 MB a run file may hold\n"},
      {{"--headless", "--keys", "/dev/zero"}, "varnok: /dev/zero: larger than the 16 MB a key script may hold\n"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
  }
}

// Geometry that is not a finite number is refused at READ, like any other
// bad value: every head computed from it would be NaN.
TEST_F(RunTest, NonFiniteGeometryIsRefusedAtRead) {
  Result w = runFile("read MW7.CSV\nwrite\n> G.TXT\n");
  ASSERT_EQ(w.status, 0) << w.err;
  const std::string good = file("G.TXT");
  struct Case {
    std::string field, value, err;
  };
  const Case cases[] = {
      {"aquiferThickness", "Inf", "AQUIFERTHICKNESS INF OUT OF RANGE"},
      {"casingRadius", "nan", "CASINGRADIUS NAN OUT OF RANGE"},
      {"screenTop", "-inf", "SCREENTOP -INF OUT OF RANGE"},
      {"wellDepth", "INF", "WELLDEPTH INF OUT OF RANGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::regex line("(\n" + c.field + " *= )[^\n]*");
    std::string bad = std::regex_replace(good, line, "$1" + c.value);
    ASSERT_NE(bad, good);
    write("BAD.TXT", bad);
    Result r = runFile("read BAD.TXT\nforward\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "varnok: T.CMD:1: FILE BAD.TXT: " + c.err + " DATA SET NOT CHANGED\n");
    EXPECT_EQ(r.out.find("NaN"), std::string::npos) << r.out;
  }
}

// Every write to the data-set file looks again where its name leads: a link
// to outside the drive put in its place after OPEN gets nothing.
TEST_F(RunTest, ALinkSwappedInAfterOpenGetsNoWrite) {
  const fs::path outside = base_ / "outside.dat";
  Result r = runFile(
      "read MW7.CSV\nopen WELLS.DAT\n> Y\nsave\n"
      "shell\n> cp WELLS.DAT ../outside.dat; rm WELLS.DAT; ln -s ../outside.dat WELLS.DAT\n> exit\n"
      "replace\nsubmit\npurge\n> TESTDATA\n> Y\n",
      {"--keep-going"});
  const std::string copied = file("WELLS.DAT");
  ASSERT_EQ(copied.rfind("SQLite format 3", 0), 0u);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(count(r.err, "WELLS.DAT LEADS OUTSIDE ITS DRIVE"), 3u) << r.err;
  EXPECT_NE(r.err.find("DATA SET TESTDATA NOT STORED"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("NOTHING PURGED"), std::string::npos) << r.err;
  // The file outside is as the copy left it.
  EXPECT_EQ(slurp(outside), copied);
}

// A full disk (here a file-size limit of 0) during a write: each write says
// so and leaves what was there before, and nothing half-made.
TEST_F(RunTest, AFullDiskLosesNothing) {
  write("OLD.WND", "old window file\n");
  ASSERT_EQ(runFile("forward\n").status, 0);  // the defaults file made
  struct Case {
    std::string body, err;
    std::string file;  // must be as before (or absent, if it was)
  };
  const Case cases[] = {
      {"open NEW.DAT\n> Y\n", "CANNOT USE FILE NEW.DAT", "NEW.DAT"},
      {"write plate\n> OLD.WND\n> Y\n", "CANNOT WRITE FILE.", "OLD.WND"},
      {"plotter is\n> A\n> N\n", "CANNOT WRITE THE DEFAULTS FILE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const bool existed = !c.file.empty() && fs::exists(dir() / c.file);
    const std::string before = existed ? file(c.file) : "";
    const std::string dflBefore = slurp(base_ / "home" / "MERIDANE.DFL");
    write("F.CMD", c.body);
    Result r = run({}, "",
                   "{ (trap '' XFSZ; ulimit -f 0; exec varnok --run F.CMD 2>&1) || echo \"status $?\"; } | cat");
    EXPECT_NE(r.out.find(c.err), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("status 1"), std::string::npos) << r.out;
    if (!c.file.empty()) {
      EXPECT_EQ(fs::exists(dir() / c.file), existed);
      if (existed) {
        EXPECT_EQ(file(c.file), before);
      }
    }
    EXPECT_EQ(slurp(base_ / "home" / "MERIDANE.DFL"), dflBefore);
    for (const fs::path& d : {dir(), base_ / "home"})
      for (const auto& e : fs::directory_iterator(d))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
}

// A temporary of a killed defaults write is removed by the next write; one
// a live write holds (locked) is not.
TEST_F(RunTest, LeftoverDefaultsTemporariesAreRemoved) {
  ASSERT_EQ(runFile("forward\n").status, 0);
  const fs::path left = base_ / "home" / ".MERIDANE.DFL.k1ll3d";
  std::ofstream(left) << "half";
  Result r = runFile("plotter is\n> A\n> N\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(left));
}

// READ of something that is no file says what it is.
TEST_F(RunTest, ReadOfWhatIsNoFileSaysWhy) {
  fs::create_directories(dir() / "ADIR.TXT");
  ASSERT_EQ(::mkfifo((dir() / "FIFO.TXT").c_str(), 0600), 0);
  struct Case {
    std::string statement, err;
  };
  const Case cases[] = {
      {"read ADIR.TXT", "varnok: T.CMD:1: ADIR.TXT IS A DIRECTORY NOTHING READ\n"},
      {"read FIFO.TXT", "varnok: T.CMD:1: FIFO.TXT IS NOT A REGULAR FILE NOTHING READ\n"},
      {"read NONE.TXT", "varnok: T.CMD:1: FILE NONE.TXT NOT FOUND\n"},
  };
  for (const Case& c : cases) {
    Result r = runFile(c.statement + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
}

// READ PLATE and WRITE PLATE say why a window file cannot be used.
TEST_F(RunTest, WindowFileFailuresSayWhy) {
  fs::create_directories(dir() / "SUB.WND");
  write("RO.WND", "kept\n");
  fs::permissions(dir() / "RO.WND", fs::perms::owner_read);
  struct Case {
    std::string body, err;
  };
  const Case cases[] = {
      {"read plate\n> NOSUCH.WND\n", "CANNOT OPEN FILE. FILE NOT FOUND"},
      {"read plate\n> SUB.WND\n", "CANNOT OPEN FILE. NOT A REGULAR FILE"},
      {"read plate\n> NODIR\\A.WND\n", "CANNOT OPEN FILE. PATH NOT FOUND"},
      {"write plate\n> SUB.WND\n> Y\n", "CANNOT OPEN FILE. NOT A REGULAR FILE"},
      {"write plate\n> NODIR\\A.WND\n", "CANNOT OPEN FILE. PATH NOT FOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Result r = runFile(c.body);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // A read-only window file is not replaced (as root, access says it may be).
  if (::access((dir() / "RO.WND").c_str(), W_OK) != 0) {
    Result r = runFile("write plate\n> RO.WND\n> Y\n");
    EXPECT_NE(r.err.find("CANNOT OPEN FILE. ACCESS DENIED"), std::string::npos) << r.err;
    EXPECT_EQ(file("RO.WND"), "kept\n");
  }
  // Nor a read-only GEOSOFT plot file, as no other plot file is.
  write("RO.PLT", "kept\n");
  fs::permissions(dir() / "RO.PLT", fs::perms::owner_read);
  if (::access((dir() / "RO.PLT").c_str(), W_OK) != 0) {
    Result r = runFile("read MW7.CSV\nplotter is\n> 9\nplotter\n> RO.PLT\n");
    EXPECT_NE(r.err.find("CANNOT OPEN FILE. ACCESS DENIED"), std::string::npos) << r.err;
    EXPECT_EQ(file("RO.PLT"), "kept\n");
  }
  // Written whole: what READ PLATE reads back.
  Result w = runFile("write plate\n> GOOD.WND\nread plate\n> GOOD.WND\n");
  EXPECT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(file("GOOD.WND").rfind(" VARNOK WINDOW PARAMETERS:\n", 0), 0u);
}

std::string oscillatingColumns();

// The README's examples, exactly as written: each block marked
// "<!-- example NAME -->" is a file to write, or with NAME sh a shell
// script to run, in order.
TEST_F(RunTest, ReadmeExamplesRunAsWritten) {
  std::string readme = slurp(fs::path(VARNOK_SOURCE_DIR) / "README.md");
  std::regex block("<!-- example ([^ ]+) -->\n```[a-z]*\n([^`]*)```");
  int scripts = 0, files = 0;
  // The oscillating record the high-K example reads.
  write("OSC.TXT", oscillatingColumns());
  for (std::sregex_iterator it(readme.begin(), readme.end(), block), end; it != end; ++it) {
    std::string name = (*it)[1], body = (*it)[2];
    if (name != "sh") {
      write(name, body);
      ++files;
      continue;
    }
    ++scripts;
    SCOPED_TRACE(body);
    Result r = run({}, "", body);
    EXPECT_EQ(r.status, 0) << r.err;
    // The oscillating record's read says what it kept, as a run says every
    // guess a user would check; the others say nothing.
    if (body.find("highk.cmd") != std::string::npos)
      EXPECT_NE(r.err.find("OSCILLATES ABOUT THE STATIC LEVEL"), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(files, 6);
  EXPECT_EQ(scripts, 5);
  EXPECT_NEAR(valueAfter(file("OSC.OUT"), "CONDUCTIVITY K:"), 2e-3, 2e-5) << file("OSC.OUT");
  // The header-only file gave the radii the fit used.
  EXPECT_TRUE(file("MW7-RADII.OUT").find("CASING RADIUS:   0.050 m") != std::string::npos) << file("MW7-RADII.OUT");

  EXPECT_TRUE(file("MW7.OUT").find("CONVERGENCE IN") != std::string::npos) << file("MW7.OUT");
  EXPECT_TRUE(file("MW7.RPT").find("TRANSMISSIVITY") != std::string::npos);
  EXPECT_EQ(file("MW7.PDF").rfind("%PDF", 0), 0u);
  // The PDF reads in poppler, with the data set's name as its caption.
  Result pdf = run({}, "", "pdftotext MW7.PDF -");
  EXPECT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_TRUE(pdf.out.find("MW7") != std::string::npos) << pdf.out;
  EXPECT_TRUE(file("MW8.RPT").find("DATA SET: MW8") != std::string::npos);
  std::string batch = file("BATCH.OUT");
  EXPECT_TRUE(batch.find("DATA SET MW8 REPLACED ON WELLS.DAT") != std::string::npos) << batch;
  EXPECT_TRUE(batch.find("DATA SET: MW7, ERROR = :") != std::string::npos) << batch;
  EXPECT_TRUE(batch.find("DATA SET: MW8, ERROR = :") != std::string::npos) << batch;
}

}  // namespace

namespace {

// The line of an exchange-form file that sets key ("casingRadius      = 0.0508").
std::string keyLine(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(key + " ", 0) == 0) return l;
  return "";
}

// Every form a statement opens takes "> LABEL = value" lines by the label
// it shows, abbreviated or not, in any case; WRITE shows what was set.
TEST_F(RunTest, FormsTakeTheirFieldsFromLabelLines) {
  struct Case {
    std::string statement;
    std::vector<std::string> expected;  // lines of the written data set
  };
  const Case cases[] = {
      {"edit data\n> casing radius = 0.0508\n> INTAKE = 0.06\n> data set = mw9\n> well no = \"  B 7\"",
       {"casingRadius      = 0.0508", "intakeRadius      = 0.06", "dataSetName       = MW9",
        "wellNumber        = \"  B 7\""}},
      // The chooser, then the parameter form of the model chosen.
      {"edit model\n> model = 1\n> storage coeff = 1e-4\n> transmissivity = 3e-3",
       {"modelType         = 1", "param1            = 1e-04", "param2            = 0.003"}},
      {"edit model\n> model = 5\n> conductivity kr = 2e-5\n> top = water",
       {"modelType         = 5", "param1            = 2e-05", "param4            = 1"}},
      // No line for the parameter form after the chooser: it is left as it stands.
      {"edit model\n> model = 1", {"modelType         = 1", "param1            = 3.9e-05"}},
      {"fix\n> transmissivity = fixed", {"paramFixed1       = FREE", "paramFixed2       = FIXED"}},
      // The fields below the parameters: the misfit and the reading noise,
      // the initial head in FIX (free, it lets both parameters be fixed).
      {"edit model\n> model = 1\n> misfit = heads\n> reading noise = 0.01",
       {"misfit            = HEADS", "readingNoise      = 0.01"}},
      {"fix\n> initial head = free\n> storage = fixed\n> transmissivity = fixed",
       {"paramFixed1       = FIXED", "paramFixed2       = FIXED", "initialHeadFixed  = FREE"}},
      {"convert\n> model distance = ft\n> curve time = min",
       {"modelDistanceUnit = ft", "curveTimeUnit     = min", "wellDistanceUnit  = m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    fs::remove(dir() / "OUT.TXT");
    Result r = runFile(c.statement + "\nwrite OUT.TXT\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string out = file("OUT.TXT");
    for (const std::string& line : c.expected) {
      std::string key = line.substr(0, line.find(' '));
      EXPECT_EQ(keyLine(out, key), line);
    }
  }
}

// ASSIGN and the plate form change the plot: a linear horizontal axis, a
// plate label, as the same plot without the lines does not show them.
TEST_F(RunTest, AxesAndPlateFormsTakeTheirFieldsFromLabelLines) {
  const std::string svg = "plotter is\n> B\n";
  Result plain = runFile(svg + "plotter\n> PLAIN\nplotter plate\n> PLATE1\n");
  ASSERT_EQ(plain.status, 0) << plain.err;
  Result filled = runFile(svg +
                          "assign\n> logarithmic horizontal axis = no\n> automatic scaling = YES\n"
                          "plotter\n> LINEAR\n"
                          "plotter plate\n> label plate = y\n> plate label = WXYZ\n> top margin is = 1.5\n> PLATE2\n");
  ASSERT_EQ(filled.status, 0) << filled.err;
  EXPECT_EQ(filled.err, "");
  EXPECT_NE(file("LINEAR.SVG"), file("PLAIN.SVG"));
  // Fixed scaling goes on into the axis editors, which take their own lines:
  // a linear time axis of 5 divisions of 100 s, labelled 0 to 500.
  Result fixed = runFile(svg +
                         "assign\n> log horizontal = no\n> automatic = no\n> horizontal major divisions = 5\n"
                         "> horizontal labels start at = 0\n> horizontal increment = 100\n"
                         "> horizontal axis label = \"Time, s\"\n> vertical decades = 3\n"
                         "plotter\n> FIXED\n");
  ASSERT_EQ(fixed.status, 0) << fixed.err;
  const std::string axes = file("FIXED.SVG");
  for (const char* label : {">0<", ">100<", ">500<", "Time, s"}) EXPECT_NE(axes.find(label), std::string::npos) << label;
  EXPECT_EQ(axes.find(">600<"), std::string::npos);
  EXPECT_EQ(file("PLATE1.SVG").find("WXYZ"), std::string::npos);
  EXPECT_NE(file("PLATE2.SVG").find("WXYZ"), std::string::npos);
}

// An unknown, ambiguous or refused line ends the run at once, naming the
// line, the label and the value; nothing after it runs.
TEST_F(RunTest, RefusedLabelLinesEndTheRun) {
  struct Case {
    std::string lines, message;
  };
  const Case cases[] = {
      {"edit data\n> casing radius = abc",
       "varnok: T.CMD:3: edit data: the header form refuses \"abc\" for CASING RADIUS (label \"casing radius\"): "
       "NOT A NUMBER\n"},
      {"edit data\n> casing radius = 0.05\n> casing radios = 0.05",
       "varnok: T.CMD:4: edit data: the header form has no field \"casing radios\" (value \"0.05\")\n"},
      {"edit data\n> radius = 0.05",
       "varnok: T.CMD:3: edit data: in the header form \"radius\" (value \"0.05\") could be INTAKE RADIUS or "
       "CASING RADIUS\n"},
      {"edit data\n> data set = TOOLONGNAME",
       "varnok: T.CMD:3: edit data: the header form refuses \"TOOLONGNAME\" for DATA SET (label \"data set\"): "
       "LONGER THAN THE 8 CHARACTERS OF THE FIELD\n"},
      {"edit model\n> model = 9",
       "varnok: T.CMD:3: edit model: the model form refuses \"9\" for Enter model type (integer) (label "
       "\"model\"): VALUE MUST BE BETWEEN 1 AND 7\n"},
      {"edit model\n> model = 1\n> storage = 1e9",
       "varnok: T.CMD:4: edit model: the parameter form refuses \"1e9\" for STORAGE COEFF. (label \"storage\"): "
       "VALUE MUST BE BETWEEN -10000 AND 100000\n"},
      {"edit model\n> model = 1\n> kr = 1",
       "varnok: T.CMD:4: edit model: the parameter form has no field \"kr\" (value \"1\")\n"},
      {"fix\n> storage = fixed\n> transmissivity = fixed",
       "varnok: T.CMD:4: fix: the FIX form refuses \"fixed\" for TRANSMISSIVITY (label \"transmissivity\"): "
       "At least one parameter must remain free\n"},
      {"edit model\n> model = 1\n> misfit = weighted",
       "varnok: T.CMD:4: edit model: the parameter form cannot be left so: WEIGHTED misfit needs the reading "
       "noise\n"},
      {"convert\n> well distance = yards",
       "varnok: T.CMD:3: convert: the units form refuses \"yards\" for Well Distance (label \"well distance\"): "
       "NOT A UNIT OF THE FIELD (M, CM, FT OR IN)\n"},
      {"assign\n> automatic = perhaps",
       "varnok: T.CMD:3: assign: the axes form refuses \"perhaps\" for Automatic Scaling (label \"automatic\"): "
       "LONGER THAN THE 3 CHARACTERS OF THE FIELD\n"},
      {"assign\n> automatic = no\n> vertical decades = 0",
       "varnok: T.CMD:4: assign: the vertical axis form refuses \"0\" for VERTICAL DECADES (label \"vertical "
       "decades\"): VALUE MUST BE BETWEEN 1 AND 99\n"},
      {"assign\n> automatic = yes\n> vertical decades = 3",
       "varnok: T.CMD:4: assign: the axes form has no field \"vertical decades\" (value \"3\")\n"},
      {"plotter is\n> B\nplotter plate\n> border composed = 12\n> P",
       "varnok: T.CMD:5: plotter plate: the plate form refuses \"12\" for Border is composed of (label \"border "
       "composed\"): LONGER THAN THE 1 CHARACTER OF THE FIELD\n"},
      {"plotter is\n> B\nplotter plate\n> lines separated = 0.5\n> P",
       "varnok: T.CMD:5: plotter plate: the plate form refuses \"0.5\" for lines separated by (label \"lines "
       "separated\"): VALUE MUST BE BETWEEN 0.001 AND 0.1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Result r = runFile("forward\n" + c.lines + "\nforward\n", {"--keep-going"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(count(r.out, "FITTING ERROR:"), 1u) << r.out;
  }
}

// READ in a run takes host paths, absolute, from the start directory and
// from the home directory, their case, commas and THEN kept; what is
// written stays on the drive.
TEST_F(RunTest, ReadTakesHostPaths) {
  const fs::path host = base_ / "Athena,Field";
  fs::create_directories(host);
  fs::copy_file(dir() / "MW7.CSV", host / "a_Mw7.csv");
  std::ofstream(host / "Set.txt") << "dataSetName = HOSTSET\nobservations = 2\n1 0.5\n2 0.25\n";
  write("T.CMD", "read " + (host / "a_Mw7.csv").string() + "; rename MW7\nwrite OUT1\n"
                 "read ../Athena,Field/Set.txt\nwrite OUT2\n"
                 "read ~/Set\nread ~/nothing.csv\n");
  Result r = run({}, "", "HOME='" + host.string() + "' varnok --run T.CMD");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("14 OBSERVATIONS READ FROM " + (host / "a_Mw7.csv").string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 OBSERVATIONS READ FROM ../Athena,Field/Set.txt"), std::string::npos) << r.out;
  // Without an extension, .TXT is tried as on a drive.
  EXPECT_NE(r.out.find("2 OBSERVATIONS READ FROM ~/Set.txt"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "varnok: T.CMD:6: FILE ~/nothing.csv NOT FOUND\n");
  EXPECT_EQ(keyLine(file("OUT1.TXT"), "dataSetName"), "dataSetName       = MW7");
  EXPECT_EQ(keyLine(file("OUT1.TXT"), "observations"), "observations      = 14");
  EXPECT_EQ(keyLine(file("OUT2.TXT"), "dataSetName"), "dataSetName       = HOSTSET");
  // Nothing was written beside the files read.
  EXPECT_EQ(std::distance(fs::directory_iterator(host), fs::directory_iterator()), 2);
}

// A newly chosen model starts from values that fit the data set: model 5
// from the Cooper values over the thickness B = 122 m (Kr = T/B =
// 0.002/122 = 1.6393443e-5 m/s, Ss = S/B = 3.9e-5/122 = 3.1967213e-7 per m),
// and back to model 1 as S = Ss B, T = Kr B.
TEST_F(RunTest, AChosenModelStartsFromTheValuesOfTheOneBefore) {
  Result r = runFile("edit model\n> model = 5\nwrite FIVE\nedit model\n> model = 1\nwrite ONE\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto param = [&](const std::string& f, const std::string& key) {
    std::string l = keyLine(file(f), key);
    return std::strtod(l.c_str() + l.find('=') + 1, nullptr);
  };
  EXPECT_NEAR(param("FIVE.TXT", "param1"), 1.6393443e-5, 1e-11);
  EXPECT_NEAR(param("FIVE.TXT", "param2"), 3.1967213e-7, 1e-13);
  EXPECT_EQ(param("FIVE.TXT", "param3"), 1.0);
  EXPECT_NEAR(param("ONE.TXT", "param1"), 3.9e-5, 1e-10);
  EXPECT_NEAR(param("ONE.TXT", "param2"), 0.002, 1e-8);
}

// WRITE of a bare name writes NAME.TXT, which READ of the same name finds.
TEST_F(RunTest, WriteOfABareNameAddsTxt) {
  Result r = runFile("rename MW2\nwrite MW2\nrename OTHER\nread MW2\nwrite AGAIN.DAT\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("DATA SET MW2 WRITTEN TO MW2.TXT"), std::string::npos) << r.out;
  EXPECT_EQ(keyLine(file("AGAIN.DAT"), "dataSetName"), "dataSetName       = MW2");
}

// A plotter on a port in a run: the port name is a question with its
// answer line, and the advice on setting up the port, meant for a person,
// is not written on standard error.
TEST_F(RunTest, APortPlotterTakesItsPortFromAnAnswerLine) {
  Result r = runFile("plotter is\n> 2\n> PLOT7475\nplotter\n> OUT7475\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(file("OUT7475.DMP").rfind("IN;", 0), 0u) << file("OUT7475.DMP").substr(0, 40);
}

}  // namespace

namespace {

// An oscillating slug test in a confined high-K aquifer, heads made here
// from the under-damped closed form: rc = 0.025 m, rw = 0.05 m, a 1.5 m
// screen 6 m below the static level, K = 2e-3 m/s, Le = 7 m, H0 = 0.4 m.
std::string oscillatingColumns() {
  const double K = 2e-3, Le = 7.0, h0 = 0.4;
  const double cd = 0.025 * 0.025 * std::log(15 + std::sqrt(226.0)) / (2 * 1.5 * K) * std::sqrt(9.80665 / Le);
  const double a = cd / 2, w = std::sqrt(1 - a * a);
  std::string body = "time head\n";
  char line[64];
  for (int k = 1; k <= 120; ++k) {
    const double t = 0.125 * k, td = t * std::sqrt(9.80665 / Le);
    std::snprintf(line, sizeof line, "%.3f %.6f\n", t,
                  h0 * std::exp(-a * td) * (std::cos(w * td) + a / w * std::sin(w * td)));
    body += line;
  }
  return body;
}

}  // namespace

// The whole way unattended: the well and the model from a header file, an
// oscillating record read with its signs, fitted on the heads, reported
// and plotted.
TEST_F(RunTest, AnOscillatingTestIsReadFittedReportedAndPlotted) {
  write("WELL.TXT",
        "casingRadius = 0.025\nintakeRadius = 0.05\nwaterTable = 2\nscreenTop = 8\nscreenBase = 9.5\n"
        "aquiferThickness = 20\ninitialHead = 0.4\nmodelType = 6\nparamCount = 2\nparam1 = 6e-3\n"
        "param2 = 3\nmisfit = HEADS\n");
  write("OSC.TXT", oscillatingColumns());
  Result r = runFile(
      "read WELL.TXT\nread OSC.TXT\ninvert 30\nprinter is OSC.RPT\nprinter\nplotter is\n> C\nplotter\n> OSC.PDF\n");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_NE((r.out + r.err).find("OSCILLATES ABOUT THE STATIC LEVEL"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("60 OBSERVATIONS READ FROM OSC.TXT"), std::string::npos) << r.out;
  EXPECT_NEAR(valueAfter(r.out, "CONDUCTIVITY K:"), 2e-3, 2e-3 * 0.01) << r.out;
  EXPECT_NEAR(valueAfter(r.out, "EFFECTIVE LENGTH:"), 7.0, 7.0 * 0.02) << r.out;
  EXPECT_NE(file("OSC.RPT").find("HIGH-K, CONFINED (Butler)"), std::string::npos);
  EXPECT_EQ(file("OSC.PDF").substr(0, 5), "%PDF-");
}
