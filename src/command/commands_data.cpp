// Commands on the data set itself: editing, masking, naming, units.
#include "command/commands.h"
#include "command/loop.h"
#include "console/console.h"
#include "console/lines.h"
#include "console/statement.h"
#include "dataset/dataset.h"
#include "editors/forms.h"
#include "interpret/mask.h"
#include "analysis/units.h"

namespace {

void editCommand() {
  LoopState& L = loopState;
  if (L.secondWord.isBlank()) {
    // Completion prompt: the rest of the statement is asked for.
    consoleLine("");
    consoleWrite(std::string(1, L.bellChar));
    consoleWrite(L.commandWord.trimmed() + " WHAT? ");
    readWord(L.secondWord, true);
    upperCaseText(L.secondWord);
    consoleLine("");
    if (L.secondWord.isBlank()) return;
    L.nameArgument.assign(L.secondWord.view().substr(0, 8));
    dispatchStatement();
    return;
  }
  if (isSecondWord(cmd::DATA)) {
    editDataSequence();
  } else if (isSecondWord(cmd::MODEL)) {
    editModelCommand();
  } else if (isSecondWord(cmd::UNITS)) {
    unitsForm();
    if (!statusFlags.menuMode) clearScreen();
    markFitStale();
  }
}

void convertCommand() {
  convertDataSetUnits();
  if (!statusFlags.menuMode) clearScreen();
  markFitStale();
}

void transferCommand() {
  for (int i = 1; i <= activeObs.fitCount; ++i) activeObs.fitHead(i) = activeObs.fitCalc(i);
  markFitStale();
  renameDataSet(false);
}

}  // namespace

constinit const CommandEntry editEntry{
    .word = "EDIT", .slot = cmd::EDIT, .second = SecondWord::listed, .secondWords = "- DATA MODEL UNITS",
    .menu = {MenuCategory::edit, 1, "EDIT: DATA, MODEL, UNITS"}, .noMenuLine = {}, .helpTopic = "EDIT",
    .notInRun = {}, .run = editCommand};

constinit const CommandEntry maskEntry{
    .word = "MASK", .slot = cmd::MASK, .second = SecondWord::none, .secondWords = {},
    .menu = {MenuCategory::edit, 2, "MASK_(data_values)"}, .noMenuLine = {}, .helpTopic = "MASK",
    .notInRun = "graphics screens are not shown in a run", .run = maskPoints};

constinit const CommandEntry renameEntry{
    .word = "RENAME", .slot = cmd::RENAME, .second = SecondWord::own, .secondWords = "[name]",
    .menu = {MenuCategory::edit, 3, "RENAME [new_data_set_name]"}, .noMenuLine = {}, .helpTopic = "RENAME",
    .notInRun = {}, .run = [] { renameDataSet(!loopState.nameArgument.isBlank()); }};

constinit const CommandEntry transferEntry{
    .word = "TRANsfer", .slot = 0, .second = SecondWord::ignored, .secondWords = {}, .menu = {},
    .noMenuLine = "a command-mode word of its own, outside the command table",
    .helpTopic = "FORWARD", .notInRun = {}, .run = transferCommand};

constinit const CommandEntry convertEntry{
    .word = "CONVERT", .slot = cmd::CONVERT, .second = SecondWord::none, .secondWords = {}, .menu = {},
    .noMenuLine = "typed in command mode; the menu's EDIT UNITS chooses the units without converting",
    .helpTopic = "CONVERT", .notInRun = {}, .run = convertCommand};
