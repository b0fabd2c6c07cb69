// Commands that show the data set: listings on the screen and the printer,
// plots on the screen and on paper.
#include <filesystem>
#include <string>

#include "command/commands.h"
#include "command/loop.h"
#include "console/console.h"
#include "console/field.h"
#include "console/lines.h"
#include "console/statement.h"
#include "console/unattended.h"
#include "dataset/dataset.h"
#include "files/datafile.h"
#include "files/paths.h"
#include "interpret/plotd.h"
#include "analysis/invert.h"
#include "plate/axes.h"
#include "plate/plate.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "plot/plotter.h"
#include "analysis/forward.h"
#include "reports/report.h"
#include "reports/results.h"

namespace {

void showDirectory() {
  clearScreen();
  putString(5, 5, "Enter directory search path: ");
  Text<16> pattern;
  editTextInPlace(5, 34, pattern.data(), 16);
  if (!pattern.isBlank() && lastScanCode != 1) {
    bool first = true;
    listDirectoryOnly(5, 4, 75, 22, pattern, first);
  }
  placeCursor(24, 0);
  int ch = 0, scan = 0;
  readKey(ch, scan);
  clearScreen();
}

void showCommand() {
  if (loopState.secondWord.isBlank()) {
    showShortListing();
  } else if (isSecondWord(cmd::DATA)) {
    openListing(5, activeObs.dataSetName);
    dataListing();
    closeListing();
  } else if (isSecondWord(cmd::MODEL)) {
    openListing(5, activeObs.dataSetName);
    listModel();
    if (modelParams.fitted()) listFitChoices();
    closeListing();
  } else if (isSecondWord(cmd::RESOLUTION)) {
    openListing(5, activeObs.dataSetName);
    listResolution();
    closeListing();
  } else if (isSecondWord(cmd::FILE)) {
    listDataSetFile();
  } else if (isSecondWord(cmd::DIRECTORY)) {
    showDirectory();
    return;
  }
  statusFlags.pausePending = statusFlags.menuMode;
}

// A report written over the open data-set file would destroy it.
static bool leadsToDataSetFile(const std::string& name) {
  if (!catalogueOpen() || !vpc::deviceName(name).empty()) return false;
  auto printerFile = vpc::dos::hostPath(name);
  auto dataFile = vpc::dos::hostPath(catalogue.fileName.trimmed());
  std::error_code ec;
  return printerFile && dataFile && std::filesystem::equivalent(*printerFile, *dataFile, ec);
}

void printerIs() {
  LoopState& L = loopState;
  Text<127> word;
  readWord(word, false);
  std::string whole = word.trimmed();
  if (whole.empty()) {
    consoleWrite(" ENTER NAME OF PRINTER/FILE (" + printerName.str() + "): ");
    Asking keeps(vpc::Question::Line, "", "\r");
    whole = readAnswerLine();
  }
  // Cut to the field, the name would be another file (the data-set file
  // whose name it starts with, say): refused, the printer stays as it was.
  if (whole.size() > std::size_t(printerName.size())) {
    warnBox("CANNOT OPEN PRINTER/FILE " + whole + ";NAME TOO LONG");
    return;
  }
  Text<16> name;
  name.assign(whole);
  if (!name.isBlank() && leadsToDataSetFile(name.trimmed())) {
    warnBox("CANNOT OPEN PRINTER/FILE " + whole + ";IT IS THE OPEN DATA SET FILE");
    return;
  }
  // What went to the old printer is checked as it closes.
  std::string lost = closePrinter();
  if (!lost.empty()) warnBox("CANNOT WRITE TO PRINTER/FILE " + printerName.trimmed() + ";" + lost);
  if (!name.isBlank()) printerName = name;
  std::string why;
  L.printerOpen = openPrinter(&why);
  if (!L.printerOpen) warnBox("CANNOT OPEN PRINTER/FILE " + printerName.trimmed() + ";" + why);
}

void printReport() {
  LoopState& L = loopState;
  if (!L.printerOpen || !printerIsOpen()) {
    std::string why;
    L.printerOpen = openPrinter(&why);
    if (!L.printerOpen) {
      warnBox("CANNOT OPEN PRINTER/FILE " + printerName.trimmed() + ";" + why);
      return;
    }
  }
  openListing(4, activeObs.dataSetName);
  listHeader();
  listAnalysisRecord();
  listModel();
  if (modelParams.fitted()) listFitChoices();
  dataListing();
  listResolution();
  closeListing();
  std::string lost = endPrinterReport();
  if (!lost.empty()) warnBox("CANNOT WRITE TO PRINTER/FILE " + printerName.trimmed() + ";" + lost);
}

void printerCommand() {
  if (isSecondWord(cmd::IS))
    printerIs();
  else
    printReport();
}

// VIEW and PLOTTER, either with PLATE: the plot on the screen or on paper.
void plotCommand(bool hardcopy) {
  LoopState& L = loopState;
  L.hardcopyRequest = hardcopy;
  L.screenRequest = !hardcopy;
  plate.plateMode = isSecondWord(cmd::PLATE);
  plotData(L.hardcopyRequest, L.screenRequest, true, true, 0.0f);
  plate.plateMode = false;
}

void plotterCommand() {
  if (isSecondWord(cmd::IS)) {
    choosePlotter();
    return;
  }
  plotCommand(true);
  statusFlags.pausePending = statusFlags.menuMode;
}

// RESULTS [file]: one row for the analysis in memory, appended to the
// results file (RESULTS.CSV, or the one set before), which BATCH then
// also appends to.
void resultsCommand() {
  std::string name = uncutSecondWord();
  if (name.empty()) name = resultsFileName.empty() ? kDefaultResultsFile : resultsFileName;
  const std::size_t base = name.find_last_of(":\\");
  if (name.find('.', base == std::string::npos ? 0 : base) == std::string::npos) name += ".CSV";
  // The fitting error of the parameters as they stand.
  if (modelParams.fitted() && !statusFlags.modelCurrent) {
    analysisWindow.setAll(activeObs.fitCount);
    computeForward();
  }
  std::string why;
  if (!appendResultsRow(name, why)) {
    const std::string text = "CANNOT WRITE RESULTS TO " + name + ";" + why;
    if (!reportRunFailure(" " + text.substr(0, text.find(';')) + ": " + why)) warnBox(text);
    return;
  }
  resultsFileName = name;
  consoleLine("");
  consoleLine(" RESULTS OF " + activeObs.dataSetName.trimmed() + " ADDED TO " + name);
}

}  // namespace

void choosePlotter() {
  Text<16> port;
  port.assign(loopState.nameArgument.trimmed());
  plotterChoice(true, port);
}

constinit const CommandEntry showEntry{
    .word = "SHOW", .slot = cmd::SHOW, .second = SecondWord::listed,
    .secondWords = "- DATA MODEL RESOLUTION FILE DIRECTORY",
    .menu = {MenuCategory::show, 1, "SHOW: (short_list), DATA, MODEL, FILE, RESOLUTION_(matrix), DIRECTORY"},
    .noMenuLine = {}, .helpTopic = "SHOW", .notInRun = {}, .run = showCommand};

constinit const CommandEntry printerEntry{
    .word = "PRINTER", .slot = cmd::PRINTER, .second = SecondWord::listed, .secondWords = "- IS",
    .menu = {MenuCategory::output, 4, "PRINT_(results)"}, .noMenuLine = {}, .helpTopic = "PRINTER",
    .notInRun = {}, .run = printerCommand};

constinit const CommandEntry viewEntry{
    .word = "VIEW", .slot = cmd::VIEW, .second = SecondWord::listed, .secondWords = "- PLATE",
    .menu = {MenuCategory::graphics, 1, "VIEW: (screen_graphics), PLATE"}, .noMenuLine = {},
    .helpTopic = "VIEW", .notInRun = "graphics screens are not shown in a run",
    .run = [] { plotCommand(false); }};

constinit const CommandEntry plotterEntry{
    .word = "PLOTTER", .slot = cmd::PLOTTER, .second = SecondWord::listed, .secondWords = "IS - PLATE",
    .menu = {MenuCategory::graphics, 2, "PLOT: (hardcopy_graphics), PLATE"}, .noMenuLine = {},
    .helpTopic = "PLOTTER", .notInRun = {}, .run = plotterCommand};

constinit const CommandEntry assignEntry{
    .word = "ASSIGN", .slot = cmd::ASSIGN, .second = SecondWord::none, .secondWords = {},
    .menu = {MenuCategory::graphics, 3, "ASSIGN_(axes)"}, .noMenuLine = {}, .helpTopic = "ASSIGN",
    .notInRun = {}, .run = assignAxes};

// A word outside the command table, so that the table's own abbreviations
// (RE for READ, REsolution) stay as they were.
constinit const CommandEntry resultsEntry{
    .word = "RESults", .slot = 0, .second = SecondWord::own, .secondWords = "[file]",
    .menu = {MenuCategory::output, 5, "RESULTS_[csv_file]_(a_row_for_spreadsheets)"}, .noMenuLine = {},
    .helpTopic = "RESULTS", .notInRun = {}, .run = resultsCommand};
