// EDIT DATA, EDIT MODEL, FIX and SHELL as a user drives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace {

// A command still answered with the placeholder box is skipped, not failed.
bool wired(const std::string& command) {
  // A probe is a whole program run, so the answer is kept per command and shared by later tests in
  // the same process.
  static std::map<std::string, bool> known;
  auto it = known.find(command);
  if (it != known.end()) return it->second;
  ScriptRun probe = runScript(kToCommandMode + command + "\n{SNAP probe}");
  return known[command] = !contains(probe.screen("probe"), "NOT AVAILABLE YET");
}
// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body itself.
#define REQUIRE_WIRED(command) \
  if (!wired(command)) GTEST_SKIP() << command << " is not run by the command loop yet"

// Text already as wide as the field, or wider, comes back uncut.
std::string rj(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}
// A worksheet row: number, then the cells at columns 10 and 25.
std::string sheetRow(int n, const std::string& t, const std::string& h) {
  // Five columns of number and five blanks put the time cell at 10; its 12 columns and three
  // blanks put the head cell at 25. Trailing blanks are cut, so a row with an empty head ends
  // after its time.
  std::string s = rj(std::to_string(n), 5) + std::string(5, ' ') + rj(t, 12) + "   " + rj(h, 12);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}
// Reads the count from the snapshot's meta text, or gives -1 when there is no such entry. The
// tests compare two snapshots of one run, so beeps from earlier keys do not matter.
int beeps(const ScriptRun& run, const std::string& snap) {
  std::string m = run.meta(snap);
  std::size_t p = m.find("beeps ");
  return p == std::string::npos ? -1 : std::stoi(m.substr(p + 6));
}

// Stops in the header form. A script that wants the worksheet starts with {END}, which leaves the
// form and goes on to it.
const std::string kEditData = kToCommandMode + "EDIT DATA\n";

TEST(EditorsTest, TypingANewDataSet) {
  REQUIRE_WIRED("EDIT DATA");
  // Enter goes from time to head and then to the next row, so the four numbers fill two rows. The
  // last one has no Enter: {END} keeps it and closes the worksheet.
  ScriptRun run = runScript(kEditData + "{END}{ALT-W}y1\n0.5\n2\n0.25{END}SHOW DATA\n{SNAP list}");
  std::string s = run.screen("list");
  for (const char* v : {"1.00", "0.500", "2.00", "0.250"}) EXPECT_TRUE(contains(s, v)) << v << "\n" << s;
  EXPECT_FALSE(contains(s, "0.457")) << s;
  EXPECT_FALSE(contains(s, "3.00")) << s;
}

TEST(EditorsTest, WorksheetFormulaScrollAndClear) {
  REQUIRE_WIRED("EDIT DATA");
  // Four steps down reach row 5, and the formula works from there on: 15 becomes 30, while row 4
  // keeps its 12. Sheet row n is drawn on screen row n + 3.
  ScriptRun twice = runScript(kEditData + "{END}{DOWN*4}*2\n{SNAP s}{END}");
  EXPECT_EQ(twice.row(7, "s"), sheetRow(4, "12", "0.308")) << twice.screen("s");
  EXPECT_EQ(twice.row(8, "s"), sheetRow(5, "30", "0.28")) << twice.screen("s");

  // Twenty rows are asked for, but 18 fit on the screen and there are 21, so scrolling stops after
  // 3 and row 4 comes first.
  ScriptRun scrolled = runScript(kEditData + "{END}>20\n{SNAP s}{END}");
  EXPECT_EQ(scrolled.row(4, "s"), sheetRow(4, "12", "0.308")) << scrolled.screen("s");
  EXPECT_EQ(scrolled.row(21, "s"), sheetRow(21, "63", "0.065")) << scrolled.screen("s");

  // Enter alone does not count as yes, so row 18 is still there afterwards.
  ScriptRun kept = runScript(kEditData + "{END}{ALT-W}{SNAP box}\n{SNAP after}{END}");
  EXPECT_TRUE(contains(kept.screen("box"), "CLEAR ENTIRE WORKSHEET - ARE YOU SURE?")) << kept.screen("box");
  EXPECT_EQ(kept.row(21, "after"), sheetRow(18, "54", "0.082")) << kept.screen("after");

  // Clearing leaves one row with its old values. That is the minimum, so F1 only beeps and the row
  // stays.
  ScriptRun one = runScript(kEditData + "{END}{ALT-W}y{SNAP one}{F1}{SNAP after}{ESC}");
  EXPECT_EQ(beeps(one, "after"), beeps(one, "one") + 1);
  EXPECT_EQ(one.row(4, "after"), sheetRow(1, "3", "0.457")) << one.screen("after");
}

TEST(EditorsTest, BadColumnsAreSentBackWithTheDataKept) {
  REQUIRE_WIRED("EDIT DATA");
  // The first {END} finds two times but one head, the second finds equal columns with a zero head,
  // and the third passes. A blank answers each box. The worksheet then opens again at the top with
  // its data, which is why {DOWN} is needed to get back to row 2.
  ScriptRun run = runScript(kEditData +
                            "{END}{ALT-W}y1\n0.5\n2{END}{SNAP unequal} {DOWN}{SNAP kept}"
                            "{RIGHT}0{END}{SNAP zero} {DOWN}{SNAP kept2}"
                            "{RIGHT}0.25{END}SHOW DATA\n{SNAP list}");
  EXPECT_TRUE(contains(run.screen("unequal"), "BOTH DATA COLUMNS MUST BE OF EQUAL LENGTH"))
      << run.screen("unequal");
  EXPECT_EQ(run.row(5, "kept"), sheetRow(2, "2", "")) << run.screen("kept");
  EXPECT_TRUE(contains(run.screen("zero"), "BOTH TIME AND HEAD VALUES MUST BE POSITIVE"))
      << run.screen("zero");
  EXPECT_EQ(run.row(5, "kept2"), sheetRow(2, "2", "0")) << run.screen("kept2");
  EXPECT_TRUE(contains(run.screen("list"), "0.250")) << run.screen("list");
}

TEST(EditorsTest, HeaderForm) {
  REQUIRE_WIRED("EDIT DATA");
  // Esc in the header form skips the worksheet as well and goes straight back to the prompt.
  ScriptRun esc = runScript(kEditData + "{ESC}{SNAP s}");
  EXPECT_TRUE(contains(esc.screen("s"), " COMMAND?")) << esc.screen("s");
  EXPECT_FALSE(contains(esc.screen("s"), "TIME AND SLUG HEAD VALUES")) << esc.screen("s");

  // Enter from the last field comes back to the name; lower case is stored upper.
  ScriptRun name = runScript(kEditData + std::string(17, '\n') + "pond{ESC}SHOW\n{SNAP s}");
  EXPECT_TRUE(contains(name.screen("s"), "DATA SET: POND")) << name.screen("s");

  // Six Enters lead to the well depth. Text that is no number beeps once and leaves the 122.00 in
  // place.
  ScriptRun abc = runScript(kEditData + std::string(6, '\n') + "{SNAP before}abc\n{SNAP after}{ESC}SHOW\n{SNAP s}");
  EXPECT_EQ(beeps(abc, "after"), beeps(abc, "before") + 1);
  EXPECT_TRUE(contains(abc.screen("s"), "WELL DEPTH:  122.00")) << abc.screen("s");
}

// A form left with Esc (or End) does not stay under the next prompt.
TEST(EditorsTest, FormsLeftWithEscAreCleared) {
  // The READ case writes its file first, so that there is something to load.
  struct Case { const char* keys; const char* form; } cases[] = {
      {"EDIT DATA\n{ESC}", "CLIENT:"},
      {"CONVERT\n{ESC}", "UNITS:"},
      {"CONVERT\n{END}", "UNITS:"},
      {"WRITE\nT.TXT\nREAD\nT.TXT\n\n{ESC}", "CLIENT:"},  // the header form after READ
  };
  for (const auto& c : cases) {
    ScriptRun run = runScript(kToCommandMode + c.keys + "{SNAP s}");
    // Looking for the prompt too keeps an empty screen from passing as a cleared form.
    EXPECT_TRUE(contains(run.screen("s"), " COMMAND?")) << c.keys << "\n" << run.screen("s");
    EXPECT_FALSE(contains(run.screen("s"), c.form)) << c.keys << "\n" << run.screen("s");
  }
}

TEST(EditorsTest, ModelChooserAndFix) {
  REQUIRE_WIRED("EDIT MODEL");
  REQUIRE_WIRED("FIX");
  // The second Enter fixes the first parameter. The one after {DOWN} tries to fix another and is
  // refused, so the listing must show both FIXED and FREE.
  ScriptRun fix = runScript(kToCommandMode + "FIX\n\n{DOWN}\n{SNAP s} {END}SHOW MODEL\n{SNAP m}");
  EXPECT_TRUE(contains(fix.screen("s"), "At least one parameter must remain free")) << fix.screen("s");
  EXPECT_TRUE(contains(fix.screen("m"), "FIXED")) << fix.screen("m");
  EXPECT_TRUE(contains(fix.screen("m"), "FREE")) << fix.screen("m");

  // One snapshot after FIX serves both checks: the model that was chosen and the refusal to fix
  // its parameters.
  ScriptRun chosen = runScript(kToCommandMode + "EDIT MODEL\n{SNAP chooser}2\nSHOW MODEL\nFIX\n{SNAP warn}");
  EXPECT_TRUE(contains(chosen.screen("chooser"), "Enter model type (integer):")) << chosen.screen("chooser");
  EXPECT_TRUE(contains(chosen.screen("warn"), "UNCONFINED PARTIALLY PENETRATED AQUIFER")) << chosen.screen("warn");
  EXPECT_TRUE(contains(chosen.screen("warn"), "FIX command not applicble to current model type"))
      << chosen.screen("warn");
}

TEST(EditorsTest, ShellRunsCommandsAndReturns) {
  REQUIRE_WIRED("SHELL");
  // The shell is set here so that the result does not depend on the user's own.
  ScriptRun run = runScript(kToCommandMode + "SHELL\n{SNAP p}echo Hello\n{SNAP out}exit\n{SNAP back}",
                            {"SHELL=/bin/sh"});
  EXPECT_TRUE(contains(run.screen("p"), "MERIDANE DOS SHELL (Use \"EXIT\" to return to calling program)"))
      << run.screen("p");
  EXPECT_TRUE(contains(run.screen("out"), "=>echo Hello\nHello\n")) << run.screen("out");
  EXPECT_TRUE(contains(run.screen("back"), "=>exit\n")) << run.screen("back");
  // Searched only from the exit line on, since the prompt at which SHELL was typed may still be on
  // the screen.
  EXPECT_TRUE(contains(run.screen("back").substr(run.screen("back").find("=>exit")), " COMMAND?"))
      << run.screen("back");

  // How the interpreter is called: arguments counted and shown.
  fs::path script = fs::temp_directory_path() / ("varnok-args-" + std::to_string(getpid()) + ".sh");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before anything runs it. The script prints its argument count, then the arguments joined by
  // blanks.
  std::ofstream(script) << "#!/bin/sh\nprintf 'ARGS[%d]:%s\\n' \"$#\" \"$*\"\n";
  // It is started as a program in its own right and so needs execute permission.
  fs::permissions(script, fs::perms::owner_all);
  // EXITX only begins like the exit word, so it is passed on as a command: two arguments, -c and
  // the line. DOS, here in lower case after blanks, starts the interpreter with no arguments.
  ScriptRun args = runScript(kToCommandMode + "SHELL\nEXITX\n   dos\nexit\n{SNAP s}",
                             {"SHELL=" + script.string()});
  fs::remove(script);
  EXPECT_TRUE(contains(args.screen("s"), "ARGS[2]:-c EXITX")) << args.screen("s");
  EXPECT_TRUE(contains(args.screen("s"), "=>   dos\nARGS[0]:")) << args.screen("s");
}

}  // namespace
