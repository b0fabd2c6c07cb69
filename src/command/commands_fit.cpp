// Commands on the model and the fit: forward calculation, inversion,
// interpretation on the screen, fixed parameters, batch inversion.
#include <algorithm>
#include <string>
#include <vector>

#include "command/commands.h"
#include "command/loop.h"
#include "console/console.h"
#include "console/keywords.h"
#include "console/lines.h"
#include "console/unattended.h"
#include "dataset/dataset.h"
#include "editors/forms.h"
#include "files/datafile.h"
#include "files/store.h"
#include "interpret/brkpnt.h"
#include "interpret/linerange.h"
#include "interpret/rltime.h"
#include "analysis/invert.h"
#include "models/cooper.h"
#include "analysis/forward.h"
#include "plate/axes.h"
#include "reports/results.h"

namespace {

// Readings below the static level in the window: the recovering models
// leave them out of their fit, and say so.
void sayNonPositiveLeftOut() {
  if (highKModel(modelParams.modelType)) return;
  const AnalysisWindow& w = analysisWindow;
  int n = 0;
  for (int k = std::max<int>(w.fitFirst, 1); k <= std::min<int>(w.fitLast, activeObs.fitCount); ++k)
    n += activeObs.fitHead(k) < 0.0f;
  if (n > 0) consoleLine(" " + std::to_string(n) + " READINGS BELOW THE STATIC LEVEL LEFT OUT OF THE FIT");
}

void forwardCommand() {
  if (keywordMatches(loopState.secondWord, "LIMITS")) {
    forwardLimitsDialogue();
    markFitStale();
    return;
  }
  if (!modelParams.fitted()) {
    warnBox(" FORWARD command not applicable to current model type");
    return;
  }
  analysisWindow.setAll(activeObs.fitCount);
  sayNonPositiveLeftOut();
  forwardSequence();
}

bool straightLineModel() { return modelParams.modelType >= 2 && modelParams.modelType <= 4; }

// INVERT for a straight-line model: the least-squares line through the
// readings inside the recommended range, its K with the 95 % interval.
void invertLine() {
  loopState.secondWord.blank();
  std::string done, why;
  if (!fitLineInRange(done, why)) {
    if (!reportRunFailure(why)) warnBox(why);
    return;
  }
  consoleLine("");
  consoleLine(done);
  showShortListing();
}

void invertCommand() {
  LoopState& L = loopState;
  if (straightLineModel()) return invertLine();
  if (!modelParams.fitted()) {
    warnBox(" INVERT command not applicable to current model type");
    return;
  }
  int n = 0;
  if (!L.secondWord.isBlank()) {
    std::string w = L.secondWord.trimmed();
    size_t used = 0;
    bool ok = true;
    try {
      long v = std::stol(w, &used);
      ok = used == w.size();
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
  sayNonPositiveLeftOut();
  runInversion(int16_t(n), inversionSettings.minImprovement, inversionSettings.targetPercent, false);
  forwardSequence();
  // The listing scrolls INVERT's own closing line away: it ends the screen
  // again, but was output once.
  const std::string& end = inversionEnd();
  for (std::size_t at = 0; at < end.size();) {
    const std::size_t nl = std::min(end.find('\n', at), end.size());
    consoleLineOnScreen(end.substr(at, nl - at));
    at = nl + 1;
  }
}

void interpretCommand() {
  infoBox("METHOD: " + modelParams.modelNames(modelParams.modelType).str() +
          ";Press <RETURN> to continue or <ESC> to exit");
  if (lastScanCode == 1) return;
  if (modelParams.fitted()) {
    curveMatching();
    axisSettings.fixedScaling = false;
  } else {
    pickStraightLine();
  }
}

// While a results file is set, a row for the data set just fitted.
void addResultsRow(std::string& lost) {
  if (resultsFileName.empty() || !lost.empty()) return;
  std::string why;
  if (!appendResultsRow(resultsFileName, why)) lost = "CANNOT WRITE RESULTS TO " + resultsFileName + ";" + why;
}

// While a batch works on a file it holds one write transaction there,
// committed every few data sets (see holdWrites); let go on every way out.
struct HeldFile {
  HeldFile() { holdOpenDataFile(); }
  ~HeldFile() { releaseHeldWrites(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
};

void batchCommand() {
  LoopState& L = loopState;
  // With a file open and none named, the batch runs over the open one.
  if (!(catalogueOpen() && L.fileArgument.isBlank()) && !openDataSetFile(L.fileArgument, false)) return;
  consoleLine("");
  std::string resultsLost;  // why the results file took no row, said once
  std::vector<std::string> visited;
  for (;;) {
    visited.push_back(catalogue.fileName.trimmed());
    HeldFile heldFile;
    const int count = catalogueCount();
    for (int i = 1; i <= count; ++i) {
      Text<8> name = catalogueName(i);
      dataSetFileCommand(name, Text<10>("GET"));
      if (activeObs.dataSetName != name) continue;
      bool fitted = modelParams.fitted();
      readingSource = ReadingSource{};
      if (statusFlags.batchInvert && fitted) {
        markFitStale();
        analysisWindow.setAll(activeObs.fitCount);
        runInversion(inversionSettings.batchIterations, inversionSettings.minImprovementBatch,
                     inversionSettings.targetPercentBatch, false);
        dataSetFileCommand(name, Text<10>("REPLACE"));
        addResultsRow(resultsLost);
      } else if (statusFlags.batchInvert && straightLineModel()) {
        // The line over the recommended range, as INVERT fits it.
        std::string done, why;
        if (fitLineInRange(done, why)) {
          dataSetFileCommand(name, Text<10>("REPLACE"));
          addResultsRow(resultsLost);
        } else {
          consoleWrite(" DATA SET: " + name.trimmed() + "," + why);
        }
      } else if (statusFlags.batchInvert) {
        dataSetFileCommand(name, Text<10>("REPLACE"));
      } else if (fitted) {
        // The summary shows the error of the stored parameters; compute it
        // when the fetched set does not carry a current one.
        bool wasCurrent = statusFlags.modelCurrent;
        if (!wasCurrent) {
          analysisWindow.setAll(activeObs.fitCount);
          computeForward();
        }
        // Written on the console, so that the summary is a line of output.
        consoleWrite(errorSummary(name, false));
        if (wasCurrent) {
          consoleLine("");
          consoleWrite(errorSummary(name, true));
        }
      }
      consoleLine("");
    }
    releaseHeldWrites();
    Text<16> next = followingFile();
    if (next.isBlank()) break;
    // A chain that leads back to a file already done would never end.
    if (std::find(visited.begin(), visited.end(), next.trimmed()) != visited.end()) break;
    if (!openDataSetFile(next, true)) break;
  }
  if (!resultsLost.empty()) warnBox(resultsLost);
  statusFlags.pausePending = statusFlags.menuMode;
}

}  // namespace

constinit const CommandEntry forwardEntry{
    .word = "FORWARD", .slot = cmd::FORWARD, .second = SecondWord::ignored, .secondWords = "LIMITS",
    .menu = {MenuCategory::calculate, 1, "FORWARD_(calculation)"}, .noMenuLine = {}, .helpTopic = "FORWARD",
    .notInRun = {}, .run = forwardCommand};

constinit const CommandEntry invertEntry{
    .word = "INVERT", .slot = cmd::INVERT, .second = SecondWord::own, .secondWords = "[iterations]",
    .menu = {MenuCategory::calculate, 2, "INVERT_[max_no._of_iterations]"}, .noMenuLine = {},
    .helpTopic = "INVERT", .notInRun = {}, .run = invertCommand};

constinit const CommandEntry interpretEntry{
    .word = "INTERPRET", .slot = cmd::INTERPRET, .second = SecondWord::none, .secondWords = {},
    .menu = {MenuCategory::calculate, 3, "INTERPRET_(interactive_graphics)"}, .noMenuLine = {},
    .helpTopic = "INTERPRET", .notInRun = "graphics screens are not shown in a run", .run = interpretCommand};

constinit const CommandEntry fixEntry{
    .word = "FIX", .slot = cmd::FIX, .second = SecondWord::ignored, .secondWords = {},
    .menu = {MenuCategory::calculate, 4, "FIX_(model_parameters)"}, .noMenuLine = {}, .helpTopic = "FIX",
    .notInRun = {}, .run = fixCommand};

constinit const CommandEntry batchEntry{
    .word = "BATCH", .slot = cmd::BATCH, .second = SecondWord::listed, .secondWords = "-",
    .menu = {MenuCategory::batch, 2, "BATCH_(start_batch_process)"}, .noMenuLine = {}, .helpTopic = "BATCH",
    .notInRun = {}, .run = batchCommand};
