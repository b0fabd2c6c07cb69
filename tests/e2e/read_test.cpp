// READ through the command loop: files by their real names, logger exports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/e2e.h"

namespace {

TEST(ReadTest, AFileIsReadByItsRealName) {
  ScriptRun run = runScript(kToCommandMode + "read MW7_insitu.2026-03-13.csv\n{SNAP r}{ESC}{ESC}" +
                                "read c:\\\n{SNAP d} read *.csv\n\n\n{SNAP w}{ESC}{ESC}",
                            {}, {{"MW7_insitu.2026-03-13.csv", "time head\n1 0.5\n2 0.25\n"}});
  EXPECT_TRUE(contains(run.screen("r"), "2 OBSERVATIONS READ FROM MW7_INSITU.2026-03-13.CSV")) << run.screen("r");
  EXPECT_FALSE(contains(run.screen("r"), "IS INVALID")) << run.screen("r");
  // A name that cannot be a file says why.
  EXPECT_TRUE(contains(run.screen("d"), "C:\\ NAMES A DIRECTORY, NOT A FILE")) << run.screen("d");
  // A wildcard as the second word opens the directory window, as at the prompt.
  EXPECT_TRUE(contains(run.screen("w"), "2 OBSERVATIONS READ FROM MW7_insitu.2026-03-13.csv")) << run.screen("w");
}

std::string example() {
  std::ifstream f(std::string(VARNOK_SOURCE_DIR) + "/data/examples/MW7_insitu.2026-03-13.csv", std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The worked example: the form shows the test, End takes it, and the
// worksheet opens on a valid table (End leaves it). Esc reads nothing.
TEST(ReadTest, TheWorkedExampleThroughTheForm) {
  ScriptRun run = runScript(kToCommandMode + "read MW7_insitu.2026-03-13.csv\n{SNAP form}{END}{SNAP read} {END}"
                                "{SNAP sheet}{END}{SNAP after}read MW7_insitu.2026-03-13.csv\n{ESC}{SNAP esc}",
                            {}, {{"MW7_insitu.2026-03-13.csv", example()}});
  const std::string form = run.screen("form");
  EXPECT_TRUE(contains(form, "SLUG TEST IN MW7_INSITU.2026-03-13.CSV")) << form;
  EXPECT_TRUE(contains(run.row(9, "form"), "STATIC LEVEL, ft:                        14.2")) << form;
  EXPECT_TRUE(contains(run.row(15, "form"), "INITIAL HEAD H0, m:                    0.5486")) << form;
  EXPECT_TRUE(contains(run.screen("read"), "60 OBSERVATIONS READ FROM MW7_INSITU.2026-03-13.CSV"));
  EXPECT_TRUE(contains(run.screen("sheet"), "TIME AND SLUG HEAD VALUES")) << run.screen("sheet");
  EXPECT_TRUE(contains(run.screen("after"), " COMMAND?")) << run.screen("after");
  EXPECT_FALSE(contains(run.screen("after"), "MUST BE POSITIVE")) << run.screen("after");
  EXPECT_TRUE(contains(run.screen("esc"), " COMMAND?")) << run.screen("esc");
  EXPECT_FALSE(contains(run.screen("esc"), "OBSERVATIONS READ")) << run.screen("esc");
}

// A header in words the reader does not know, bars between its fields:
// the form shows each column taken by its content as guessed.
TEST(ReadTest, ColumnsTakenByTheirContentAreShownAsGuessed) {
  std::string txt = "n\xC2\xB0 | hora | lectura\n";
  char row[64];
  for (int i = 0; i <= 200; ++i) {
    double d = i < 20 ? 0 : 0.5 * std::exp(-(i - 20) / 30.0);
    std::snprintf(row, sizeof row, "%d | 10:%02d:%02d | %.4f\n", i + 1, i / 60, i % 60,
                  2.0 + d + (i % 2 ? 0.0005 : -0.0005));
    txt += row;
  }
  ScriptRun run = runScript(kToCommandMode + "read HORA.TXT\n{SNAP form}{ESC}", {}, {{"HORA.TXT", txt}});
  EXPECT_TRUE(contains(run.row(1, "form"), "column 2  hora, s  GUESSED: clock times")) << run.screen("form");
  EXPECT_TRUE(contains(run.row(2, "form"), "column 3  lectura, m  GUESSED: the one column of numbers, no unit"))
      << run.screen("form");
}

}  // namespace

namespace {

// A directory outside every drive, its name in mixed case with a comma and
// a THEN in it, as the host may spell one.
struct HostDirectory {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("varnok-host-" + std::to_string(getpid())) / "Athena,Field";
  HostDirectory() {
    std::filesystem::create_directories(path);
    std::filesystem::copy_file(std::string(VARNOK_SOURCE_DIR) + "/tests/e2e/data/MW7.CSV", path / "a_Mw7.csv",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(path / "Set.txt") << "dataSetName = HOSTSET\nobservations = 2\n1 0.5\n2 0.25\n";
  }
  ~HostDirectory() { std::filesystem::remove_all(path.parent_path()); }
};

// READ takes a host path typed at the prompt: a logger export through its
// form, an exchange-form file; the drive and its directory stay as they were.
TEST(ReadTest, AHostPathIsReadAsNamed) {
  HostDirectory host;
  const std::string logger = (host.path / "a_Mw7.csv").string(), text = (host.path / "Set.txt").string();
  ScriptRun run = runScript(kToCommandMode + "read " + logger + "\n{SNAP form}{END}{SNAP read} {END}{END}" +
                            "read " + text + "\n{SNAP text} {END}{END}{SNAP after}");
  EXPECT_TRUE(contains(run.screen("form"), "SLUG TEST IN " + logger)) << run.screen("form");
  EXPECT_TRUE(contains(run.screen("read"), "14 OBSERVATIONS READ FROM " + logger)) << run.screen("read");
  EXPECT_TRUE(contains(run.screen("text"), "2 OBSERVATIONS READ FROM " + text)) << run.screen("text");
  EXPECT_TRUE(contains(run.screen("after"), " COMMAND?")) << run.screen("after");
  EXPECT_FALSE(std::filesystem::exists(run.dir / "Set.txt"));
}

}  // namespace
