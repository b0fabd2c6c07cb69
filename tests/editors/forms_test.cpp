/*
 * Plays scripted keystrokes into the full-screen forms for the data set header, the observation
 * worksheet, the model chooser, the parameter values and the fixed flags, then checks what they
 * leave behind. A script is loaded with keys() before the form is called, and the form then runs
 * until a key such as End or Esc ends it. The recorder holds one screen per key read, taken before
 * that key acts, so shots[0] is the untouched form and shots.back() the screen on which the last
 * key was awaited. Results are read from shared program globals, the live screen and the running
 * beep count.
 */
#include "editors/forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dataset/dataset.h"
#include "dataset/editor_fixture.h"
#include "analysis/units.h"
#include "support/e2e.h"

namespace {

class FormsTest : public EditorTest {
 protected:
  // Joins the 25 rows with a newline after each, so a message can be searched for without knowing
  // its row; a text split over two rows will not match.
  static std::string all(const ScreenShot& s) {
    std::string t;
    for (int r = 0; r < 25; ++r) t += s.row(r) + "\n";
    return t;
  }
  // Enter accepts a header field unchanged and steps to the next, so n picks the field counted
  // from the name: 0 is the name, 1 client, 2 testDate, 6 wellDepth, 12 casingRadius. n must not
  // be negative, since the cast to size_t would turn it into a huge length.
  static std::string enters(int n) { return std::string(std::size_t(n), '\n'); }
};

// ---------------------------------------------------------------- header form

TEST_F(FormsTest, HeaderFormOverTheReportAndTheNameInUpperCase) {
  auto& k = keys("well9{END}");
  headerForm();
  const ScreenShot& first = k.shots[0];
  EXPECT_EQ(cells(first, 3, 25, 18), "DATA SET: DEFAULT ");
  EXPECT_EQ(cells(first, 19, 5, 51), "Enter new value, use <F2> to edit or use CURSOR PAD");
  EXPECT_EQ(cells(first, 20, 5, 16), "to move or end: ");
  EXPECT_EQ(first.at(19, 3).attr, ScreenColours(6));
  EXPECT_EQ(first.at(20, 57).attr, ScreenColours(6));
  // The highlighted name field is exactly eight cells, columns 35 to 42; column 43 must already
  // have another colour.
  for (int c = 35; c < 43; ++c) EXPECT_EQ(first.at(3, c).attr, ScreenColours(2)) << c;
  EXPECT_NE(first.at(3, 43).attr, ScreenColours(2));
  // The entry is typed after the prompt on row 20.
  EXPECT_EQ(cells(k.shots[1], 20, 21, 1), "w");
  // The stored name is upper-cased and padded to eight characters, while screenRow drops trailing
  // blanks, hence the shorter text expected from the screen.
  EXPECT_EQ(activeObs.dataSetName.str(), "WELL9   ");
  EXPECT_EQ(screenRow(3).substr(35), "WELL9");
  EXPECT_EQ(vpc::video().cell(3, 35).attr, ScreenColours(1));
  // 0x4F is the PC scan code of End, the key that left the form.
  EXPECT_EQ(lastScanCode, 0x4F);
}

TEST_F(FormsTest, HeaderFormMoves) {
  using Field = std::function<std::string()>;
  // The lambdas read the globals when called, so one table can name fields of different types and
  // look at them after the form has run.
  Field name = [] { return activeObs.dataSetName.trimmed(); };
  Field client = [] { return wellInfo.client.trimmed(); };
  Field testDate = [] { return wellInfo.testDate.trimmed(); };
  Field county = [] { return wellInfo.county.trimmed(); };
  Field wellNumber = [] { return wellInfo.wellNumber.trimmed(); };
  // Cut to an int so that a typed 7 compares as "7" like the text fields.
  Field screenBase = [] { return std::to_string(int(wellInfo.screenBase)); };
  struct Case { int enters; const char* key; Field field; };
  // Each case walks to a field with Enter, presses one key and types 7; the field that receives
  // the 7 shows where the key led. For example 2 Enters reach testDate, and Left from there puts
  // the 7 in client. There are 17 stops, so Enter on the last, number 16, wraps to the name, while
  // Up on the name stays put.
  for (const Case& c : {Case{0, "{DOWN}", client}, Case{0, "{UP}", name},
                        Case{0, "{RIGHT}", name}, Case{1, "{UP}", name},
                        Case{2, "{UP}", name}, Case{15, "{DOWN}", client},  // from initialHead
                        Case{16, "{DOWN}", testDate},                        // from anisotropyRatio
                        Case{16, "\n", name}, Case{13, "\n", screenBase},     // from screenTop
                        Case{2, "{LEFT}", client}, Case{1, "{RIGHT}", testDate},
                        Case{1, "{LEFT}", client}, Case{2, "{RIGHT}", testDate},
                        Case{3, "{DOWN}", county}, Case{6, "{UP}", wellNumber}}) {
    // Without the reset a 7 left by an earlier case could satisfy a later one.
    resetProgramState();
    std::string script = enters(c.enters) + c.key + "7{END}";
    keys(script);
    headerForm();
    EXPECT_EQ(c.field(), "7") << c.enters << " x Enter, then " << c.key;
  }
}

TEST_F(FormsTest, HeaderNumbersTakeWhatReadsAndKeepTheOldValueOtherwise) {
  // The beep count keeps running between forms, so only the difference from here is meaningful.
  uint64_t before = beeps();
  auto& k = keys(enters(6) + "abc\nnone\n{END}");  // wellDepth
  headerForm();
  EXPECT_EQ(wellInfo.wellDepth, 122.0f);
  EXPECT_EQ(beeps() - before, 2u);
  EXPECT_EQ(cells(k.shots.back(), 7, 65, 7), " 122.00");  // the report's text, kept

  // The bare Enter passes over field 7, so -3 lands in field 8, waterTable. It is accepted
  // although out of range.
  keys(enters(6) + "1.5E2\n\n-3\n{END}");  // then waterTable, out of its range
  headerForm();
  EXPECT_EQ(wellInfo.wellDepth, 150.0f);
  EXPECT_EQ(wellInfo.waterTable, -3.0f);
  // A newly typed number is shown in its short form, right-aligned in seven columns, unlike the
  // fixed decimals of the report text checked above.
  EXPECT_EQ(screenRow(7).substr(65, 7), "    150");
  EXPECT_EQ(screenRow(8).substr(65, 7), "     -3");
}

TEST_F(FormsTest, HeaderFieldsEditedInPlaceWithF2) {
  // F2 puts the cursor on the first character and typing overwrites, so X turns DEFAULT into
  // XEFAULT. The Enter after it moves to client, and ten more reach intakeRadius.
  keys("{F2}X\n" + enters(10) + "{F2}{RIGHT}{RIGHT}{DEL}\n{END}");  // name, then intakeRadius
  headerForm();
  EXPECT_EQ(activeObs.dataSetName.str(), "XEFAULT ");
  EXPECT_FLOAT_EQ(activeObs.intakeRadius, 0.76f);  // "0.076" lost its second zero
}

// A field left alone, or F2 then Enter without an edit, keeps the value as
// stored (the screen shows it rounded) and the report's text of it.
TEST_F(FormsTest, UntouchedFieldsKeepTheirValuesAndTheirText) {
  // These values have more digits than the form shows, or lose a trailing zero when reprinted, so
  // reading the screen text back or rewriting it would be noticed.
  wellInfo.casingRadius = 0.07625f;
  wellInfo.initialHead = 0.56f;
  auto& k = keys(enters(12) + "{F2}\n\n\n{F2}\n{END}");  // casingRadius ... initialHead
  headerForm();
  EXPECT_EQ(wellInfo.casingRadius, 0.07625f);
  EXPECT_EQ(wellInfo.initialHead, 0.56f);
  for (int r = 3; r <= 12; ++r) {
    // A shot's row keeps its trailing blanks and screenRow does not, so they are cut first. For a
    // blank row find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is erased
    // as wanted.
    std::string before = k.shots[0].row(r);
    EXPECT_EQ(screenRow(r), before.erase(before.find_last_not_of(' ') + 1)) << r;
  }
  EXPECT_EQ(cells(k.shots.back(), 11, 19, 7), " 24.000");
  EXPECT_EQ(cells(k.shots.back(), 12, 19, 7), "  0.560");

  // Compared exactly further down: a round trip through rounded screen text would change these
  // digits.
  modelParams.param(1) = 0.0005211034f;
  modelParams.param(2) = 0.0123456789f;
  keys("{F2}\n{F2}\n{END}");
  editModelValues();
  EXPECT_EQ(modelParams.param(1), 0.0005211034f);
  EXPECT_EQ(modelParams.param(2), 0.0123456789f);
}

TEST_F(FormsTest, EscInTheNameFieldEndsEditData) {
  statusFlags.modelCurrent = true;
  auto& k = keys("{ESC}");
  editDataSequence();
  EXPECT_EQ(lastScanCode, 1);
  // A single shot means the worksheet never waited for a key. Esc still drops modelCurrent, but
  // the 21 observations stay.
  EXPECT_EQ(k.shots.size(), 1u);
  EXPECT_TRUE(k.exhausted());
  EXPECT_FALSE(statusFlags.modelCurrent);
  EXPECT_EQ(obsTable.obsCount, 21);
}

// ---------------------------------------------------------------- EDIT DATA

TEST_F(FormsTest, EditDataSendsBadColumnsBackWithTheDataKept) {
  // A mark on an old point must not survive onto the new point 2 typed below.
  obsTable.obsMasked(2) = true;
  statusFlags.resolutionCurrent = true;
  // The first End leaves the header form; Alt-W with y empties the sheet. Then 1, 0.5 and 2 fill
  // row 1 and the time of row 2, so End is refused. A space dismisses each refusal, and Down,
  // Right leads to the missing head.
  auto& k = keys("{END}{ALT-W}y1\n0.5\n2{END}"  // unequal columns
                 " {DOWN}{RIGHT}0{END}"          // a zero head
                 " {DOWN}{RIGHT}0.25{END}");
  editDataSequence();
  EXPECT_TRUE(k.exhausted());
  bool unequal = false, positive = false;
  for (std::size_t i = 0; i < k.shots.size(); ++i) {
    std::string s = all(k.shots[i]);
    // The flag limits the check to the first shot with the message. Shot i waits on the refusal, i
    // + 1 is the sheet again, and i + 2 follows the Down key.
    if (contains(s, "BOTH DATA COLUMNS MUST BE OF EQUAL LENGTH") && !unequal) {
      unequal = true;
      // Back in the sheet as it was left: the time of row 2 without a head.
      // (one key on, when the entry strip of row 1 no longer covers row 2).
      ASSERT_LT(i + 2, k.shots.size());
      EXPECT_EQ(cells(k.shots[i + 2], 5, 10, 27), rj("2", 12) + std::string(15, ' '));
    }
    if (contains(s, "BOTH TIME AND HEAD VALUES MUST BE POSITIVE") && !positive) {
      positive = true;
      // Stops the test here instead of indexing past the last shot.
      ASSERT_LT(i + 2, k.shots.size());
      EXPECT_EQ(cells(k.shots[i + 2], 5, 10, 27), rj("2", 12) + "   " + rj("0", 12));
    }
  }
  EXPECT_TRUE(unequal);
  EXPECT_TRUE(positive);
  EXPECT_EQ(obsTable.obsCount, 2);
  EXPECT_EQ(activeObs.fitCount, 2);
  EXPECT_EQ(activeObs.fitTime(2), 2.0f);
  EXPECT_EQ(activeObs.fitHead(2), 0.25f);
  EXPECT_FALSE(obsTable.obsMasked(2));
  EXPECT_FALSE(statusFlags.resolutionCurrent);
}

// A negative tail does not lock the sheet: F1 on the refusal leaves those
// points out; any other key goes back to editing, as before.
TEST_F(FormsTest, PointsThatAreNotPositiveCanBeLeftOut) {
  // One zero and one negative head: both count as not positive, which gives the 2 in the offer and
  // 21 - 2 = 19 points kept.
  obsTable.obsHead(20) = 0.0f;
  obsTable.obsHead(21) = -0.01f;
  // Header End, sheet End (refused), space to go back, End (refused again), then F1 to accept the
  // offer.
  auto& k = keys("{END}{END} {END}{F1}");
  editDataSequence();
  EXPECT_TRUE(k.exhausted());
  bool offered = false;
  for (const auto& shot : k.shots) offered = offered || contains(all(shot), "<F1> LEAVES OUT THE 2 POINTS THAT ARE NOT");
  EXPECT_TRUE(offered);
  EXPECT_EQ(obsTable.obsCount, 19);
  EXPECT_EQ(activeObs.fitCount, 19);
  EXPECT_FLOAT_EQ(activeObs.fitHead(19), 0.075f);
}

TEST_F(FormsTest, WorksheetColumnsTitledByTheCurveUnits) {
  unitSettings.curveTimeUnit = 3;
  unitSettings.curveDistanceUnit = 4;
  auto& k = keys("{END}{END}");
  editDataSequence();
  // One shot for each End: the header form first, then the worksheet, whose titles are checked.
  ASSERT_EQ(k.shots.size(), 2u);
  EXPECT_EQ(cells(k.shots[1], 2, 11, 10), "   t (hr) ");
  EXPECT_EQ(cells(k.shots[1], 2, 26, 10), "   H (in) ");
  EXPECT_EQ(activeObs.fitCount, 21);
}

// ---------------------------------------------------------------- model forms

TEST_F(FormsTest, ModelChooser) {
  statusFlags.modelCurrent = true;
  // Accepting the shown type is no change, so modelCurrent must stay set.
  auto& k = keys("\n");  // the shown type, as it stands
  modelChooser();
  const ScreenShot& s = k.shots[0];
  EXPECT_EQ(cells(s, 4, 5, 40), " 1  CONFINED AQUIFER  (Cooper et al.)   ");
  EXPECT_EQ(cells(s, 7, 5, 55), " 4  WELL POINT-FILTER AT IMPERVIOUS BOUNDARY (Hvorslev)");
  EXPECT_EQ(cells(s, 20, 5, 27), "Enter model type (integer):");
  EXPECT_EQ(cells(s, 20, 43, 2), "1 ");  // F2 editing of the shown number
  EXPECT_EQ(modelParams.modelType, 1);
  EXPECT_TRUE(statusFlags.modelCurrent);
  EXPECT_EQ(screenRow(20), "");

  // A count that does not belong to model 2, to prove that choosing a type sets it anew while
  // param(1) is kept.
  modelParams.paramCount = 5;
  modelParams.param(1) = 0.5f;
  uint64_t before = beeps();
  // 9 beeps once and the chooser asks again, so 2 is read by the same call.
  keys("9\n2\n");  // out of range first
  modelChooser();
  EXPECT_EQ(beeps() - before, 1u);
  EXPECT_EQ(modelParams.modelType, 2);
  EXPECT_EQ(modelParams.paramCount, 2);
  EXPECT_EQ(modelParams.param(1), 0.5f);
  EXPECT_FALSE(statusFlags.modelCurrent);
}

TEST_F(FormsTest, ParameterValues) {
  statusFlags.modelCurrent = true;
  // The first Enter answers the chooser, which is why the value form starts at shots[1]. End also
  // stores the entry still being typed, here 0.004.
  auto& k = keys("\n5E-5\n0.004{END}");
  editModel();
  EXPECT_FLOAT_EQ(modelParams.param(1), 5e-5f);
  EXPECT_FLOAT_EQ(modelParams.param(2), 0.004f);
  EXPECT_FALSE(statusFlags.modelCurrent);
  const ScreenShot& s = k.shots[1];  // the first value field
  EXPECT_EQ(cells(s, 3, 10, 15), "STORAGE COEFF.:");
  EXPECT_EQ(cells(s, 24, 5, 29), "Use CURSOR PAD to move or end");
  EXPECT_EQ(s.at(3, 27).attr, ScreenColours(2));
  EXPECT_EQ(s.at(3, 37).attr, ScreenColours(2));
  EXPECT_NE(s.at(3, 38).attr, ScreenColours(2));
  EXPECT_EQ(screenRow(3), "");  // End clears the screen

  struct Case { const char* script; float p1, p2; };
  // Starting from 1 and 2, the 8 shows which of the two fields was current: one Enter reaches the
  // second, two wrap back to the first. Up on the first and Right on the second do not move.
  for (Case c : {Case{"\n8{END}", 1, 8}, Case{"\n\n8{END}", 8, 2},   // Enter alternates
                 Case{"{UP}8{END}", 8, 2}, Case{"{DOWN}{RIGHT}8{END}", 1, 8},
                 Case{"{DOWN}{UP}8{END}", 8, 2}}) {
    modelParams.param(1) = 1;
    modelParams.param(2) = 2;
    keys(c.script);
    editModelValues();
    EXPECT_EQ(modelParams.param(1), c.p1) << c.script;
    EXPECT_EQ(modelParams.param(2), c.p2) << c.script;
  }
}

TEST_F(FormsTest, ModelsWithoutAdjustableParametersShowNone) {
  modelParams.modelType = 3;
  // An empty script: neither form may ask for a key when the model has nothing to adjust, though
  // both still draw their help line.
  auto& k = keys("");
  editModelValues();
  editFixedFlags();
  EXPECT_TRUE(k.shots.empty());
  EXPECT_EQ(screenRow(24), "     Use CURSOR PAD to move or end");
  EXPECT_EQ(screenRow(20), "     Use <return> to toggle field");
  EXPECT_EQ(screenRow(1), "");
}

TEST_F(FormsTest, FixRefusesTheLastFreeParameter) {
  statusFlags.modelCurrent = true;
  uint64_t before = beeps();
  // Enter fixes parameter 1, Down goes to parameter 2, and Enter there is refused because it is
  // the last free one. The space releases the message and End leaves, five keys in all.
  auto& k = keys("\n{DOWN}\n {END}");
  editFixedFlags();
  ASSERT_EQ(k.shots.size(), 5u);
  EXPECT_EQ(cells(k.shots[0], 20, 5, 28), "Use <return> to toggle field");
  EXPECT_EQ(k.shots[0].at(3, 70).attr, ScreenColours(2));
  EXPECT_EQ(cells(k.shots[1], 3, 70, 5), "FIXED");
  const ScreenShot& refused = k.shots[3];  // waiting in the key hold
  EXPECT_EQ(cells(refused, 17, 0, 44), "     At least one parameter must remain free");
  EXPECT_EQ(cells(refused, 5, 70, 5), "FREE ");
  // Once the key is taken the message is wiped from row 17.
  EXPECT_EQ(cells(k.shots[4], 17, 0, 45), std::string(45, ' '));
  EXPECT_EQ(beeps() - before, 1u);
  EXPECT_TRUE(modelParams.paramFixed(1));
  EXPECT_FALSE(modelParams.paramFixed(2));
  // Toggling the flags in the form leaves modelCurrent alone.
  EXPECT_TRUE(statusFlags.modelCurrent);

  // The flag set by the first run is still there, so the same key now frees parameter 1.
  keys("\n{END}");  // a FIXED one toggles back to FREE
  editFixedFlags();
  EXPECT_FALSE(modelParams.paramFixed(1));
}

TEST_F(FormsTest, FixAndEditModelCommands) {
  modelParams.modelType = 2;
  // For this model fixCommand shows its message and waits for one key, without opening the form.
  auto& k = keys(" ");
  fixCommand();
  ASSERT_EQ(k.shots.size(), 1u);
  EXPECT_TRUE(contains(all(k.shots[0]), "FIX command not applicble to current model type"));

  modelParams.modelType = 1;
  statusFlags.resolutionCurrent = true;
  keys("\n{END}");
  fixCommand();
  EXPECT_TRUE(modelParams.paramFixed(1));
  EXPECT_FALSE(statusFlags.resolutionCurrent);

  // Enter keeps the type and End leaves the values unedited, yet the command drops both flags.
  statusFlags.modelCurrent = statusFlags.resolutionCurrent = true;
  keys("\n{END}");
  editModelCommand();
  EXPECT_FALSE(statusFlags.modelCurrent);
  EXPECT_FALSE(statusFlags.resolutionCurrent);
}

// Model 5: the chooser starts it isotropic with Kz/Kr held and without a
// skin, held too; the editor has its three parameters, below them the top
// boundary that Enter toggles, and then the skin's two.
TEST_F(FormsTest, PartiallyPenetratingWellParametersAndTop) {
  // A value other than 1, so that the isotropic start can be seen to come from the chooser.
  modelParams.param(3) = 2.5f;
  // After 5 and Enter, the two values go into parameters 1 and 2, each ended by Down. The next
  // Down passes the held Kz/Kr to the top boundary, where Enter toggles it.
  auto& k = keys("5\n2E-4{DOWN}3E-6{DOWN}{DOWN}\n{END}");
  editModel();
  EXPECT_EQ(modelParams.modelType, kKgsModel);
  EXPECT_EQ(modelParams.paramCount, 6);
  EXPECT_EQ(modelParams.param(5), 0.0f);
  EXPECT_EQ(modelParams.param(6), 0.0f);
  EXPECT_TRUE(modelParams.paramFixed(5));
  EXPECT_TRUE(modelParams.paramFixed(6));
  EXPECT_FLOAT_EQ(modelParams.param(1), 2e-4f);
  EXPECT_FLOAT_EQ(modelParams.param(2), 3e-6f);
  EXPECT_EQ(modelParams.param(3), 1.0f);
  EXPECT_TRUE(modelParams.paramFixed(3));
  EXPECT_TRUE(modelParams.waterTableTop());
  ASSERT_GE(k.shots.size(), 5u);
  EXPECT_EQ(cells(k.shots[0], 8, 5, 56), " 5  PARTIALLY PENETRATING WELL (KGS model, Hyder et al.)");
  // Finds the value form by its title rather than by counting chooser keys. The f + 1 bound stops
  // at the last shot, so a missing title fails in the checks below and not by reading out of
  // range.
  std::size_t f = 0;
  while (f + 1 < k.shots.size() && !contains(all(k.shots[f]), "MODEL PARAMETERS:")) ++f;
  const ScreenShot& first = k.shots[f];  // the first value field
  EXPECT_EQ(cells(first, 3, 9, 16), "CONDUCTIVITY Kr:") << all(first);
  EXPECT_EQ(cells(first, 5, 8, 17), "SPEC. STORAGE Ss:");
  EXPECT_EQ(cells(first, 7, 8, 17), "ANISOTROPY Kz/Kr:");
  EXPECT_EQ(cells(first, 7, 70, 5), "FIXED");
  EXPECT_EQ(cells(first, 9, 12, 26), "TOP BOUNDARY:  CONFINED   ");
  EXPECT_EQ(cells(first, 11, 5, 18), "SKIN CONDUCTIVITY:");
  EXPECT_EQ(cells(first, 11, 70, 5), "FIXED");
  EXPECT_EQ(cells(first, 13, 7, 16), "SKIN RADIUS rsk:");
  // With both skin parameters at zero the radius is marked as no skin.
  EXPECT_EQ(cells(first, 13, 41, 12), "m  (NO SKIN)");
  EXPECT_EQ(cells(first, 14, 3, 22), "TRANSMISSIVITY Kr x B:");
  EXPECT_EQ(cells(first, 18, 12, 13), "INITIAL HEAD:");
  EXPECT_EQ(cells(first, 20, 18, 7), "MISFIT:");
  EXPECT_EQ(cells(first, 21, 5, 33), "Use <return> to change the misfit");
  EXPECT_EQ(cells(first, 22, 5, 39), "Use <return> to toggle the top boundary");
  // The last shot was taken before End acted, so it shows the effect of the Enter on the top
  // boundary.
  const ScreenShot& toggled = k.shots[k.shots.size() - 1];  // waiting for End
  EXPECT_EQ(cells(toggled, 9, 27, 11), "WATER TABLE") << all(toggled);
  EXPECT_EQ(toggled.at(9, 27).attr, ScreenColours(2));

  // Back to model 1: its two parameters, Kz/Kr left as it was.
  keys("1\n{END}");
  editModel();
  EXPECT_EQ(modelParams.paramCount, 2);
  EXPECT_EQ(modelParams.param(3), 1.0f);
}

}  // namespace
