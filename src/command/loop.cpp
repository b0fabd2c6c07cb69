#include "command/loop.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "interpret/brkpnt.h"
#include "interpret/mask.h"
#include "interpret/plotd.h"
#include "interpret/rltime.h"
#include "analysis/invert.h"
#include "models/cooper.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "platform/frontend.h"
#include "reports/report.h"
#include "console/shell.h"
#include "editors/forms.h"
#include "files/ascii.h"
#include "files/datafile.h"
#include "plate/axes.h"
#include "plot/plotter.h"
#include "plot/rasterizer.h"
#include "plate/border.h"
#include "platform/dos.h"
#include "plate/plate.h"
#include "command/config.h"
#include "command/help.h"
#include "console/keywords.h"
#include "files/paths.h"
#include "command/commands.h"
#include "command/menu.h"
#include "command/program.h"
#include "console/statement.h"
#include "console/unattended.h"

LoopState loopState;

void resetLoopState() { loopState = LoopState{}; }

static LoopState& L = loopState;

void invalidWord(const Text<10>& word) {
  std::string line = " \"";
  line += L.bellChar;
  line += word.str();
  line += "\" IS INVALID";
  if (!reportRunFailure(" \"" + word.str() + "\" IS INVALID")) consoleLine(line);
}

// A command that a run may not use says so instead of running.
static void runCommand(const CommandEntry& entry) {
  if (!entry.notInRun.empty() && reportRunFailure(std::string(entry.word) + ": " + std::string(entry.notInRun)))
    return;
  entry.run();
}

void dispatchStatement() {
  const CommandEntry* e = commandFor(L.commandWord);
  if (e && e->second != SecondWord::ignored) {
    bool accepted = e->second == SecondWord::own || (e->second == SecondWord::none && !L.warnSecondWord) ||
                    (e->second == SecondWord::listed && listedSecondWord(e->secondWords, L.secondWord));
    if (!accepted) return invalidWord(L.secondWord);
    return runCommand(*e);
  }
  // The rest ignore a stray second word after reporting it, unless the
  // command takes it (FORWARD LIMITS is a command of its own); a word that
  // is no command is reported after it.
  if (L.warnSecondWord && !(e && listedSecondWord(e->secondWords, L.secondWord))) invalidWord(L.secondWord);
  if (e)
    runCommand(*e);
  else
    invalidWord(L.commandWord);
}

// ---------------------------------------------------------------- loop

void startUp() {
  rebuildActive();
  // The dot-matrix set-up dialog hangs on the plotter choice.
  resetRasterizerState();
  L.helpFileName.assign("VARNOK.HLP");
  printerName.assign("PRN");
  L.bellChar = 7;
  buildMenuIndex();
  clearScreen();
  statusFlags.menuMode = true;
  // The title block's "by:" line names the user's organisation.
  if (auto org = vpc::dos::getEnv("VARNOK_ORGANIZATION")) organisationName.assign(*org);
  Text<40> programTitle("VARNOK --");
  startUpDialogue(programTitle);
  markShortestAbbreviations(CommandTable, 43);
  installConsoleSink();
  consoleChannel();
  L.printerOpen = false;
  L.screenRequest = true;
  clearScreen();
  showVersionScreen();
  consoleLine(" IF YOU WANT DATA FILES TO DEFAULT TO ANOTHER DRIVE,");
  consoleLine(" ENTER DRIVE LETTER (A-D), OTHERWISE, JUST PRESS <RETURN>");
  Text<16> none;
  normaliseFileName(none, Text<3>());
  statusFlags.pausePending = false;
  markFitStale();
  // A run file holds typed statements, not menu choices.
  if (unattendedRun()) statusFlags.menuMode = false;
}

void commandPass() {
  L.nameArgument.blank();
  L.fileArgument.blank();
  if (statusFlags.pausePending) waitForAnyKey();
  menuDataSetName = activeObs.dataSetName;
  if (statusFlags.menuMode) menuScreen();
  if (unattendedRun()) {
    // The statements come from the run file, without a prompt.
    takeRunStatement();
  } else {
    consoleLine("");
    consoleWrite(" COMMAND?");
  }
  readStatement(L.commandWord, L.secondWord, L.nameArgument, L.fileArgument);
  // Esc abandons the line: no command, no complaint, a fresh prompt.
  if (L.commandWord(1) == 27) {
    statementBuffer.lineText.blank();
    statementBuffer.lineLength = statementBuffer.stmtStart = statementBuffer.stmtEnd = 0;
    return;
  }
  statusFlags.pausePending = false;
  L.warnSecondWord = !L.secondWord.isBlank() && L.secondWord.view().substr(0, 2) != "NO" &&
                     L.secondWord.view().substr(0, 2) != "YE";
  dispatchStatement();
}
