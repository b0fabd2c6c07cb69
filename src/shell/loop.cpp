/*
 * Reads statements from the console and runs them one at a time. startUp prepares the screen, the
 * menu and the status flags once; commandPass then reads a statement into the shared loopState,
 * and dispatch compares its words with the command table and calls the matching handler. Handlers
 * take their arguments from loopState and print through the report functions. Many keywords only
 * answer that they are not available yet. EXIT leaves by throwing ProgramExit, so callers see no
 * return value for it.
 */
#include "shell/loop.h"

#include <string>

#include "console/console.h"
#include "dataset/dataset.h"
#include "dataset/field.h"
#include "inversion/invert.h"
#include "models/cooper.h"
#include "models/forward.h"
#include "models/units.h"
#include "platform/frontend.h"
#include "reports/report.h"
#include "shell/keywords.h"
#include "shell/menu.h"
#include "shell/program.h"
#include "shell/statement.h"

LoopState loopState;

void resetLoopState() { loopState = LoopState{}; }

// A reference, so it stays valid when resetLoopState assigns a fresh value to loopState.
static LoopState& L = loopState;

void invalidWord(const Text<10>& word) {
  std::string line = " \"";
  line += L.bellChar;
  line += word.str();
  line += "\" IS INVALID";
  consoleLine(line);
}

static bool is(const Text<10>& word, int entry) { return LCUQEQ(word, CommandTable(entry)); }
static bool isCmd(int entry) { return is(L.commandWord, entry); }
static bool isSecond(int entry) { return is(L.secondWord, entry); }

static void notAvailable(const char* what) {
  MSGWRN(std::string(what) + " IS NOT AVAILABLE YET IN THIS VERSION");
}

// Called when data or units change: the listings then drop the calculated columns and the fitting
// error, and CONFOUT prints nothing, until both are worked out again.
static void resetStatus() {
  statusFlags.modelCurrent = false;
  statusFlags.resolutionCurrent = false;
}

static void showShort() {
  SOPINT(5, activeObs.dataSetName);
  INFOUT();
  MODOUT();
  SOPTRM();
}

// ---------------------------------------------------------------- commands

static void cmdRename(bool nameGiven) {
  if (nameGiven) {
    activeObs.dataSetName = L.nameArgument;
    return;
  }
  consoleLine("");
  consoleWrite(" ENTER 8-CHARACTER DATA SET NAME:");
  Text<127> answer;
  KBDLIN(answer);
  consoleLine("");
  if (answer(1) == 27) return;
  UPCASE(answer);
  int first = FSTNBK(answer);
  if (first == 0) return;
  // first counts from 1, so an answer with two leading blanks gives first = 3 and the name is
  // taken from index 2.
  activeObs.dataSetName.assign(answer.trimmed().substr(std::size_t(first - 1)));
}

static void cmdPrinterIs() {
  Text<16> name;
  WORDIN(name, false);
  if (name.isBlank()) {
    consoleWrite(" ENTER NAME OF PRINTER/FILE (" + printerName.str() + "): ");
    Text<127> answer;
    KBDLIN(answer);
    consoleLine("");
    // Esc counts as an empty answer: the present name stays, but the channel is still closed and
    // opened again below.
    if (answer(1) == 27) answer.blank();
    UPCASE(answer);
    int first = FSTNBK(answer);
    if (first > 0) name.assign(answer.trimmed().substr(std::size_t(first - 1)));
  }
  if (!name.isBlank()) printerName = name;
  closePrinter();
  L.printerOpen = openPrinter();
  // The new name is kept even when it cannot be opened, so the next PRINTER command tries it
  // again.
  if (!L.printerOpen) MSGWRN("CANNOT OPEN PRINTER/FILE " + printerName.trimmed());
}

static void cmdPrinter() {
  // Both are checked because closePrinter can drop the channel without touching the flag in
  // loopState.
  if (!L.printerOpen || !printerIsOpen()) {
    L.printerOpen = openPrinter();
    if (!L.printerOpen) {
      MSGWRN("CANNOT OPEN PRINTER/FILE " + printerName.trimmed());
      return;
    }
  }
  // All parts share one SOPINT and SOPTRM pair, so they run on over the same pages with continuous
  // numbering.
  SOPINT(4, activeObs.dataSetName);
  INFOUT();
  MODOUT();
  dataListing();
  RESOUT();
  SOPTRM();
}

static void cmdForward() {
  if (modelParams.modelType != 1) {
    MSGWRN(" FORWARD command not applicable to current model type");
    return;
  }
  // The window decides which rows of the data listing show calculated values, so it is opened to
  // all observations before CALC.
  analysisWindow.setAll(activeObs.fitCount);
  CALC();
  showShort();
}

// An optional second word gives the number of iterations; a blank word, zero or a negative number
// means the default.
static void cmdInvert() {
  if (modelParams.modelType != 1) {
    MSGWRN(" INVERT command not applicable to current model type");
    return;
  }
  int n = 0;
  if (!L.secondWord.isBlank()) {
    std::string w = L.secondWord.trimmed();
    size_t used = 0;
    bool ok = true;
    try {
      long v = std::stol(w, &used);
      // The whole word has to be a number: for "12X" stol stops after 2 of 3 characters and the
      // word is rejected. Text without digits, or a number too large for long, throws and is
      // rejected as well.
      ok = used == w.size();
      // INVERT takes a 16-bit count, so 99999 becomes 32767 instead of wrapping round.
      n = ok ? int(std::clamp<long>(v, -32768, 32767)) : 0;
    } catch (...) {
      ok = false;
    }
    if (!ok) {
      invalidWord(L.secondWord);
      return;
    }
  }
  if (n <= 0) n = inversionSettings.defaultIterations;
  L.secondWord.blank();
  consoleLine("");
  analysisWindow.setAll(activeObs.fitCount);
  INVERT(int16_t(n), inversionSettings.minImprovement, inversionSettings.targetPercent, false);
  // Set again so that the final CALC covers all observations, whatever window INVERT left behind.
  analysisWindow.setAll(activeObs.fitCount);
  CALC();
  showShort();
}

static void cmdShow() {
  const Text<10>& w = L.secondWord;
  if (w.isBlank()) {
    showShort();
  } else if (isSecond(cmd::DATA)) {
    SOPINT(5, activeObs.dataSetName);
    dataListing();
    SOPTRM();
  } else if (isSecond(cmd::MODEL)) {
    SOPINT(5, activeObs.dataSetName);
    MODOUT();
    SOPTRM();
  } else if (isSecond(cmd::RESOLUTION)) {
    SOPINT(5, activeObs.dataSetName);
    RESOUT();
    SOPTRM();
  } else if (isSecond(cmd::FILE)) {
    notAvailable("SHOW FILE");
  } else if (isSecond(cmd::DIRECTORY)) {
    notAvailable("SHOW DIRECTORY");
    return;
  } else {
    invalidWord(w);
    return;
  }
  // In menu mode the next pass redraws the menu, so it first waits for a key to let the listing be
  // read. The branches that return early have no listing to protect.
  statusFlags.pausePending = statusFlags.menuMode;
}

// Declared ahead because dispatch and cmdEdit call each other.
static void cmdEdit();

static void dispatch() {
  // First group, in this order: abbreviations that several words accept
  // go to the first of them.
  if (isCmd(cmd::HELP)) {
    notAvailable("HELP");
  } else if (isCmd(cmd::CONVERT)) {
    notAvailable("CONVERT");  // WIRE: CONVUNIT
    resetStatus();
  } else if (isCmd(cmd::READ) || isCmd(cmd::WRITE)) {
    if (isSecond(cmd::PLATE))
      notAvailable(isCmd(cmd::READ) ? "READ PLATE" : "WRITE PLATE");
    else
      notAvailable(isCmd(cmd::READ) ? "READ" : "WRITE");
  } else if (isCmd(cmd::MASK)) {
    notAvailable("MASK");
  } else if (isCmd(cmd::NEXT)) {
    notAvailable("NEXT");
  } else if (isCmd(cmd::GET)) {
    notAvailable("GET");
  } else if (isCmd(cmd::INVERT)) {
    cmdInvert();
  } else if (isCmd(cmd::INTERPRET)) {
    notAvailable("INTERPRET");
  } else if (isCmd(cmd::PRINTER)) {
    if (isSecond(cmd::IS))
      cmdPrinterIs();
    else if (L.secondWord.isBlank())
      cmdPrinter();
    else
      invalidWord(L.secondWord);
  } else if (isCmd(cmd::OPEN)) {
    notAvailable("OPEN");
  } else if (isCmd(cmd::CLOSE)) {
    notAvailable("CLOSE");
  } else if (isCmd(cmd::SHOW)) {
    cmdShow();
  } else if (isCmd(cmd::BATCH)) {
    notAvailable("BATCH");
  } else if (isCmd(cmd::EDIT)) {
    cmdEdit();
  } else if (isCmd(cmd::RENAME)) {
    cmdRename(!L.nameArgument.isBlank());
  } else if (isCmd(cmd::PLOTTER)) {
    notAvailable("PLOTTER");
  } else if (isCmd(cmd::VIEW)) {
    notAvailable("VIEW");
  } else if (isCmd(cmd::ASSIGN)) {
    notAvailable("ASSIGN");
  } else if (isCmd(cmd::SET)) {
    if (isSecond(cmd::PLOTTER))
      notAvailable("SET PLOTTER");
    else if (isSecond(cmd::DIRECTORY))
      notAvailable("SET DIRECTORY");
    else
      invalidWord(L.secondWord);
  } else {
    // Only a warning: the command itself still runs.
    if (L.warnSecondWord) invalidWord(L.secondWord);
    // Second group: the second word, if any, was not wanted.
    if (isCmd(cmd::SAVE) || isCmd(cmd::REPLACE) || isCmd(cmd::SUBMIT)) {
      notAvailable(isCmd(cmd::SAVE) ? "SAVE" : isCmd(cmd::REPLACE) ? "REPLACE" : "SUBMIT");
    } else if (isCmd(cmd::SHELL)) {
      notAvailable("SHELL");
    } else if (isCmd(cmd::PURGE)) {
      notAvailable("PURGE");
    } else if (isCmd(cmd::FIX)) {
      if (modelParams.modelType != 1)
        MSGWRN("FIX command not applicble to current model type");
      else
        notAvailable("FIX");
    } else if (isCmd(cmd::EXIT)) {
      bool yes = false;
      ASKYN("EXIT TO SYSTEM -- ARE YOU SURE?", yes);
      // The exception is what ends the endless loop in VARNOK; any other answer simply returns to
      // the prompt.
      if (yes) throw vpc::ProgramExit{0, "EXIT"};
    } else if (isCmd(cmd::FORWARD)) {
      if (LCUQEQ(L.secondWord, "LIMITS")) {
        notAvailable("FORWARD LIMITS");  // WIRE: LIMIN
        resetStatus();
      } else {
        cmdForward();
      }
    } else if (isCmd(cmd::COMMAND)) {
      statusFlags.menuMode = false;
      MSGINF("USE COMMAND \"MENU\" TO RETURN TO MENU");
    } else if (isCmd(cmd::MENU)) {
      statusFlags.menuMode = true;
    } else if (LCUQEQ(L.commandWord, "TRANsfer")) {
      // The calculated heads overwrite the observed ones in the active set. The old calculation no
      // longer describes a comparison with measured data, so the status is cleared, and a new name
      // is asked for even if the statement carried one.
      for (int i = 1; i <= activeObs.fitCount; ++i) activeObs.fitHead(i) = activeObs.fitCalc(i);
      resetStatus();
      cmdRename(false);
    } else {
      invalidWord(L.commandWord);
    }
  }
}

static void cmdEdit() {
  if (L.secondWord.isBlank()) {
    // Completion prompt: the rest of the statement is asked for.
    consoleLine("");
    consoleWrite(std::string(1, L.bellChar));
    consoleWrite(L.commandWord.trimmed() + " WHAT? ");
    WORDIN(L.secondWord, true);
    UPCASE(L.secondWord);
    consoleLine("");
    if (L.secondWord.isBlank()) return;
    L.nameArgument.assign(L.secondWord.view().substr(0, 8));
    // The completed statement goes through dispatch again. The second word is no longer blank, so
    // this happens once and does not loop.
    dispatch();
    return;
  }
  if (isSecond(cmd::DATA)) {
    resetStatus();
    notAvailable("EDIT DATA");
  } else if (isSecond(cmd::MODEL)) {
    notAvailable("EDIT MODEL");
  } else if (isSecond(cmd::UNITS)) {
    notAvailable("EDIT UNITS");  // WIRE: UNEFS
    if (!statusFlags.menuMode) CLRSCR();
    resetStatus();
  } else {
    invalidWord(L.secondWord);
  }
}

// ---------------------------------------------------------------- loop

void startUp() {
  rebuildActive();
  L.helpFileName.assign("VARNOK.HLP");
  printerName.assign("PRN");
  L.bellChar = 7;
  SEGMFS();
  CLRSCR();
  statusFlags.menuMode = true;
  UNQ10(CommandTable, 43);
  consoleChannel();
  L.printerOpen = false;
  L.screenRequest = true;
  CLRSCR();
  statusFlags.pausePending = false;
  resetStatus();
}

void commandPass() {
  // Blanked so that a name from the statement before is not taken for an argument of this one;
  // RENAME tests for exactly that.
  L.nameArgument.blank();
  L.fileArgument.blank();
  if (statusFlags.pausePending) KEYHOL();
  // Copied on every pass, because the last command may have renamed the data set that the menu
  // shows.
  menuDataSetName = activeObs.dataSetName;
  if (statusFlags.menuMode) MENUFS();
  consoleLine("");
  consoleWrite(" COMMAND?");
  COMEIN(L.commandWord, L.secondWord, L.nameArgument, L.fileArgument);
  // Cleared before dispatch, so that the command about to run can ask for a new pause.
  statusFlags.pausePending = false;
  // Second words that begin with NO or YE are let through without a warning.
  L.warnSecondWord = !L.secondWord.isBlank() && L.secondWord.view().substr(0, 2) != "NO" &&
                     L.secondWord.view().substr(0, 2) != "YE";
  dispatch();
}
