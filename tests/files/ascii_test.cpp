#include "files/ascii.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "files/files_fixture.h"

namespace {

class AsciiTest : public FilesTest {
 protected:
  std::string lineOf(const std::string& text, const std::string& start) {
    std::size_t p = text.find("\n" + start);
    if (p == std::string::npos) return "";
    std::size_t e = text.find('\n', p + 1);
    return text.substr(p + 1, e - p - 1);
  }
};

TEST_F(AsciiTest, EveryFieldSurvivesWriteAndRead) {
  fillDistinct(3);
  statusFlags.batchInvert = true;
  DataSetImage written = currentDataSet();
  keys("");
  ASSERT_TRUE(exchangeFormFile(Text<10>("WRITE"), Text<16>("well3")));
  std::string text = readFile(driveC() / "WELL3.TXT");  // the default extension

  resetDatasetState();
  resetModelsState();
  keys("");
  ASSERT_TRUE(exchangeFormFile(Text<10>("RE"), Text<16>("WELL3.TXT")));
  expectSameDataSet(written, currentDataSet());
  EXPECT_TRUE(statusFlags.batchInvert);

  // The form as documented, checked by hand for a few fields.
  EXPECT_EQ(lineOf(text, "dataSetName"), "dataSetName       = FILLED");
  EXPECT_EQ(lineOf(text, "client"), "client            = \"  Client with leading blanks\"");
  EXPECT_EQ(lineOf(text, "curveTimeUnit"), "curveTimeUnit     = hr");
  EXPECT_EQ(lineOf(text, "paramFixed1"), "paramFixed1       = FIXED");
  EXPECT_EQ(lineOf(text, "paramFixed2"), "paramFixed2       = FREE");
  EXPECT_EQ(lineOf(text, "misfit"), "misfit            = WEIGHTED");
  EXPECT_EQ(lineOf(text, "initialHeadFixed"), "initialHeadFixed  = FREE");
  EXPECT_EQ(lineOf(text, "observations"), "observations      = 23");
  EXPECT_NE(text.find("activePoints      = 17"), std::string::npos);
  EXPECT_NE(text.find("NaN"), std::string::npos);
}

TEST_F(AsciiTest, TheStartUpDataSetAsText) {
  std::string text = formatDataSet(currentDataSet());
  EXPECT_EQ(lineOf(text, "dataSetName"), "dataSetName       = DEFAULT");
  EXPECT_EQ(lineOf(text, "location"), "location          = Dawsonville, GA");
  EXPECT_EQ(lineOf(text, "client"), "client            =");
  EXPECT_EQ(lineOf(text, "param1"), "param1            = 3.9e-05");
  EXPECT_EQ(lineOf(text, "modelType"), "modelType         = 1");
  EXPECT_EQ(lineOf(text, "wellDistanceUnit"), "wellDistanceUnit  = m");
  // Observation lines: time, head, mask, calculated head.
  std::size_t p = text.find("observations      = 21\n");
  ASSERT_NE(p, std::string::npos);
  std::size_t row = text.find('\n', text.find('\n', p) + 1) + 1;  // past the column comment
  char buf[80];
  std::snprintf(buf, sizeof buf, "%16s%16s%6s%16s", "3", "0.457", "0", "0");
  EXPECT_EQ(text.substr(row, 54), buf);
  // The working copy is what the table gives: not written.
  EXPECT_EQ(text.find("activePoints"), std::string::npos);
}

TEST_F(AsciiTest, TheFitChoicesByKey) {
  // A form from before the keys reads as LOG with the initial head FIXED,
  // whatever the data set in memory had.
  DataSetImage base = currentDataSet();
  base.model.misfit = Misfit::Weighted;
  base.model.readingNoise = 0.01f;
  base.model.initialHeadFixed = false;
  DataSetImage out;
  std::string old = "dataSetName = OLDFORM\nobservations = 2\n1 0.5 0 0\n2 0.25 0 0\n";
  ASSERT_TRUE(parseDataSet(old, base, out).ok);
  EXPECT_EQ(out.model.misfit, Misfit::Log);
  EXPECT_EQ(out.model.readingNoise, 0.0f);
  EXPECT_TRUE(out.model.initialHeadFixed);

  struct Case {
    const char* lines;
    Misfit misfit;
    float noise;
    bool fixed;
    const char* fault;
  } cases[] = {
      {"misfit = weighted\nreadingNoise = 0.003\ninitialHeadFixed = FREE\n", Misfit::Weighted, 0.003f, false, ""},
      {"misfit = HEADS\n", Misfit::Heads, 0.0f, true, ""},
      {"misfit = LOG\ninitialHeadFixed = fixed\n", Misfit::Log, 0.0f, true, ""},
      {"misfit = SQUARES\n", Misfit::Log, 0, true, "MISFIT: LOG, HEADS OR WEIGHTED EXPECTED"},
      {"readingNoise = some\n", Misfit::Log, 0, true, "READINGNOISE: NUMBER EXPECTED"},
      {"initialHeadFixed = maybe\n", Misfit::Log, 0, true, "INITIALHEADFIXED: FIXED OR FREE EXPECTED"},
  };
  for (const Case& c : cases) {
    AsciiRead r = parseDataSet(std::string("dataSetName = K\n") + c.lines + "observations = 1\n1 0.5 0 0\n", base, out);
    EXPECT_EQ(r.fault, c.fault) << c.lines;
    if (!r.ok) continue;
    EXPECT_EQ(out.model.misfit, c.misfit) << c.lines;
    EXPECT_EQ(out.model.readingNoise, c.noise) << c.lines;
    EXPECT_EQ(out.model.initialHeadFixed, c.fixed) << c.lines;
  }
}

TEST_F(AsciiTest, PlainColumns) {
  wellInfo.client = Text<30>("kept from before");
  activeObs.dataSetName = Text<8>("OLD");
  writeFile(driveC() / "PLAIN.TXT",
            "# slug test, well 4\n"
            "time head mask\n"
            "\n"
            "1.5 0.40\n"
            "3\t0.31\t1\n"
            "4.5, 0.25, 0\n"
            "6;0,2\n"
            "  7.5   0.16  \r\n");
  keys("");
  ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), Text<16>("PLAIN")));
  ASSERT_EQ(obsTable.obsCount, 5);
  const float t[] = {1.5f, 3, 4.5f, 6, 7.5f}, h[] = {0.4f, 0.31f, 0.25f, 0.2f, 0.16f};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FLOAT_EQ(obsTable.obsTime(i), t[i - 1]) << i;
    EXPECT_FLOAT_EQ(obsTable.obsHead(i), h[i - 1]) << i;
    EXPECT_EQ(obsTable.obsMasked(i), i == 2) << i;
    EXPECT_EQ(obsTable.obsCalc(i), 0.0f);
  }
  EXPECT_EQ(activeObs.fitCount, 4);
  EXPECT_FLOAT_EQ(activeObs.fitTime(2), 4.5f);
  EXPECT_EQ(analysisWindow.fitLast, 4);
  // No name or kind in the file: the command loop puts in its own.
  EXPECT_TRUE(activeObs.dataSetName.isBlank());
  EXPECT_TRUE(activeObs.dataKind.isBlank());
  EXPECT_EQ(wellInfo.client.trimmed(), "kept from before");
}

// Header lines over plain columns, each file with times 1, 2 and heads
// 0.5, 0.4: the program's own time and head names keep the heads as they
// are (a logger's level columns are another matter, see the logger tests).
TEST_F(AsciiTest, HeaderLinesOverTheColumns) {
  struct Case {
    const char* text;
    bool secondMasked;
  } cases[] = {
      {"time,head\n1,0.5\n2,0.4\n", false},
      // Units in blanks split the header apart: plain columns, masks and all.
      {"Time (s)  Head (m)  Mask\n1 0.5 0\n2 0.4 1\n", true},
      {"t;h;mask;calc\n1;0,5;0;0\n2;0,4;1;0\n", true},
  };
  for (const Case& c : cases) {
    writeFile(driveC() / "HEADER.TXT", c.text);
    keys("");
    ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), Text<16>("HEADER"))) << c.text;
    ASSERT_EQ(obsTable.obsCount, 2) << c.text;
    EXPECT_EQ(obsTable.obsTime(2), 2.0f) << c.text;
    EXPECT_FLOAT_EQ(obsTable.obsHead(1), 0.5f) << c.text;
    EXPECT_FLOAT_EQ(obsTable.obsHead(2), 0.4f) << c.text;
    EXPECT_FALSE(obsTable.obsMasked(1)) << c.text;
    EXPECT_EQ(obsTable.obsMasked(2), c.secondMasked) << c.text;
  }
}

// A header that gives its columns' units: times and heads come in the
// curve units (here seconds and metres), and the read says so.
TEST_F(AsciiTest, HeaderUnitsAreConverted) {
  struct Case {
    const char* text;
    float time2, head1;
  } cases[] = {
      {"Elapsed time (min)\tHead (cm)\n1\t50\n2\t40\n", 120.0f, 0.5f},
      {"Time (min)  Head (ft)\n1 1\n2 0.8\n", 120.0f, 0.3048f},
      {"time [h],head [mm]\n1,500\n2,400\n", 7200.0f, 0.5f},
      {"Time (s)  Head (m)\n1 0.5\n2 0.4\n", 2.0f, 0.5f},
  };
  for (const Case& c : cases) {
    DataSetImage out;
    AsciiRead r = parseDataSet(c.text, currentDataSet(), out);
    ASSERT_TRUE(r.ok) << c.text << r.fault;
    ASSERT_EQ(out.obs.obsCount, 2) << c.text;
    EXPECT_FLOAT_EQ(out.obs.obsTime(2), c.time2) << c.text;
    EXPECT_FLOAT_EQ(out.obs.obsHead(1), c.head1) << c.text;
    bool said = false;
    for (const std::string& n : r.notes) said = said || n.find("THE HEADER GIVES") != std::string::npos;
    EXPECT_EQ(said, c.time2 != 2.0f) << c.text;
  }
}

// More rows than the table holds, none with a positive time: the data set
// in memory stays.
TEST_F(AsciiTest, NoPositiveTimeAmongManyRowsChangesNothing) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += std::to_string(-i) + " 0.5\n";
  writeFile(driveC() / "NEG.TXT", text);
  fillDistinct(2);
  DataSetImage before = currentDataSet();
  auto& k = keys(" ");
  EXPECT_FALSE(exchangeFormFile(Text<10>("READ"), Text<16>("NEG")));
  EXPECT_NE(shotWith(k, "NO OBSERVATION WITH A POSITIVE TIME AND HEAD"), nullptr);
  expectSameDataSet(before, currentDataSet());
}

// LF, CRLF and a lone CR all end a line, in plain and keyed files.
TEST_F(AsciiTest, EveryLineEndReads) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    std::string e = eol;
    writeFile(driveC() / "ENDS.TXT", "# ends" + e + "time head" + e + "1 0.5" + e + "2 0.4" + e + "3 0.3");
    keys("");
    ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), Text<16>("ENDS"))) << int(eol[0]);
    EXPECT_EQ(obsTable.obsCount, 3) << int(eol[0]);
    EXPECT_FLOAT_EQ(obsTable.obsHead(3), 0.3f);
    writeFile(driveC() / "KEYED.TXT", "dataSetName = CR" + e + "observations = 1" + e + "5 0.25 0 0" + e);
    keys("");
    ASSERT_TRUE(exchangeFormFile(Text<10>("READ"), Text<16>("KEYED"))) << int(eol[0]);
    EXPECT_EQ(activeObs.dataSetName.trimmed(), "CR");
    EXPECT_EQ(obsTable.obsTime(1), 5.0f);
  }
}

TEST_F(AsciiTest, ThinningPicksTheNearestInLogTime) {
  // Ten points, four kept: log targets at 1, 2.15, 4.64, 10 (checked by hand).
  std::vector<float> t{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(thinByLogTime(t, 4), (std::vector<int>{0, 1, 4, 9}));
  EXPECT_EQ(thinByLogTime({1, 2, 3}, 4), (std::vector<int>{0, 1, 2}));
}

TEST_F(AsciiTest, UnreadableFilesLeaveTheDataSetAlone) {
  struct Case {
    const char* text;
    const char* where;  // start of the box's first line
    const char* fault;
  } cases[] = {
      {"1 0.5\n2 0.4\n\n# note\n3 x\n", "FILE BAD.TXT, LINE 5:", "NUMBER EXPECTED FOR THE HEAD"},
      {"1 0.5 2\n", "FILE BAD.TXT, LINE 1:", "MASK FLAG MUST BE 0 OR 1"},
      // Hours past what seconds can hold: no infinite time.
      {"1 0.5\n3e38:0:0 0.4\n", "FILE BAD.TXT, LINE 2:", "NUMBER EXPECTED FOR THE TIME"},
      {"dataSetName = A\ncolour = red\n", "FILE BAD.TXT, LINE 2:", "UNKNOWN KEY COLOUR"},
      {"dataSetName = A\nobservations = 3\n1 0.5\n2 0.4\n", "FILE BAD.TXT, LINE 2:",
       "3 OBSERVATIONS ANNOUNCED, 2 GIVEN"},
      {"modelType = 8\n", "FILE BAD.TXT, LINE 1:", "MODELTYPE: WHOLE NUMBER FROM 1 TO 7 EXPECTED"},
      {"dataSetName = TOOLONGNAME\n", "FILE BAD.TXT, LINE 1:", "DATASETNAME: AT MOST 8 CHARACTERS"},
      {"dataKind = SLUG\n1 0.5\n", "FILE BAD.TXT, LINE 2:", "KEY = VALUE EXPECTED"},
      {"time,head\n", "FILE BAD.TXT:", "NO LINES OF TIME AND HEAD FOUND"},
      {"", "FILE BAD.TXT:", "THE FILE IS EMPTY"},
      // Rows that would all be left out: nothing to replace the data set with.
      {"0 0.5\n-1 0.4\n2 0\n", "FILE BAD.TXT:", "NO OBSERVATION WITH A POSITIVE TIME AND HEAD"},
  };
  fillDistinct(4);
  DataSetImage before = currentDataSet();
  for (const Case& c : cases) {
    writeFile(driveC() / "BAD.TXT", c.text);
    auto& k = keys(" ");
    EXPECT_FALSE(exchangeFormFile(Text<10>("READ"), Text<16>("BAD")));
    EXPECT_NE(shotWith(k, c.where), nullptr) << c.text;
    EXPECT_NE(shotWith(k, c.fault), nullptr) << c.text;
    EXPECT_NE(shotWith(k, "DATA SET NOT CHANGED"), nullptr) << c.text;
    expectSameDataSet(before, currentDataSet());
  }
  auto& k = keys(" ");
  EXPECT_FALSE(exchangeFormFile(Text<10>("READ"), Text<16>("MISSING")));
  EXPECT_NE(shotWith(k, "FILE MISSING.TXT NOT FOUND"), nullptr);
}

// WRITE replaces files, never what only looks like one from here (a
// device node, a pipe): that stays as it was.
TEST_F(AsciiTest, WriteRefusesWhatIsNotAFile) {
  const std::filesystem::path pipe = driveC() / "PIPE.TXT";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  auto& k = keys("Y\n ");
  EXPECT_FALSE(exchangeFormFile(Text<10>("WRITE"), Text<16>("PIPE")));
  EXPECT_NE(shotWith(k, "PIPE.TXT IS NOT A REGULAR FILE"), nullptr);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

// A read-only file is not written over, even when the user says yes. Run
// as an ordinary user: the superuser may write anything.
TEST_F(AsciiTest, WriteLeavesAReadOnlyFileAlone) {
  const std::filesystem::path file = driveC() / "LOCKED.TXT";
  writeFile(file, "keep me");
  ::chmod(file.c_str(), 0444);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int result = 3;
    try {
      if (::geteuid() == 0) {
        ::chmod(root().c_str(), 0777);
        ::chmod(driveC().c_str(), 0777);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      }
      auto& k = keys("Y ");
      bool written = exchangeFormFile(Text<10>("WRITE"), Text<16>("LOCKED"));
      result = !written && shotWith(k, "CANNOT WRITE FILE LOCKED.TXT") ? 0 : 1;
    } catch (...) {
    }
    ::_exit(result);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no ordinary user to run as";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(file), "keep me");
}

TEST_F(AsciiTest, WriteAsksBeforeOverwriting) {
  writeFile(driveC() / "OLD.TXT", "keep me");
  auto& k = keys("N");
  EXPECT_FALSE(exchangeFormFile(Text<10>("WRITE"), Text<16>("OLD")));
  EXPECT_NE(shotWith(k, "FILE OLD.TXT EXISTS"), nullptr);
  EXPECT_EQ(readFile(driveC() / "OLD.TXT"), "keep me");
  keys("Y");
  EXPECT_TRUE(exchangeFormFile(Text<10>("W"), Text<16>("OLD")));
  EXPECT_EQ(readFile(driveC() / "OLD.TXT"), formatDataSet(currentDataSet()));
  // No scratch file is left beside it.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(driveC())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

// What a WRITE killed at the wrong moment leaves goes with the next WRITE
// of that name; other files, even of a similar look, stay.
TEST_F(AsciiTest, ScratchLeftByAKilledWriteGoesWithTheNext) {
  writeFile(driveC() / ".varnok-WELL.TXT-a1B2c3", "half");
  writeFile(driveC() / ".varnok-OTHER.TXT-a1B2c3", "another's");
  writeFile(driveC() / ".varnok-WELL.TXT-notmine", "longer suffix");
  keys("");
  ASSERT_TRUE(exchangeFormFile(Text<10>("WRITE"), Text<16>("WELL")));
  std::set<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(driveC())) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"WELL.TXT", ".varnok-OTHER.TXT-a1B2c3", ".varnok-WELL.TXT-notmine"}));

  // Killed over and over while writing: the next WRITE leaves only the file.
  for (int i = 0; i < 20; ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        keys(std::string(100000, 'Y'));  // one answer to each "write over it?"
        for (;;) exchangeFormFile(Text<10>("WRITE"), Text<16>("WELL"));
      } catch (...) {
      }
      ::_exit(0);
    }
    ::usleep(useconds_t(2000 + 1500 * i));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  keys("Y");
  ASSERT_TRUE(exchangeFormFile(Text<10>("WRITE"), Text<16>("WELL")));
  int scratch = 0;
  for (auto& e : std::filesystem::directory_iterator(driveC()))
    scratch += e.path().filename().string().rfind(".varnok-WELL.TXT-", 0) == 0 &&
               e.path().filename().string().size() == 23;
  EXPECT_EQ(scratch, 0);
  EXPECT_EQ(readFile(driveC() / "WELL.TXT"), formatDataSet(currentDataSet()));
}

}  // namespace
