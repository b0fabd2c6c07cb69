#include "command/commands.h"

#include "command/loop.h"
#include "console/console.h"
#include "console/keywords.h"
#include "console/lines.h"
#include "console/statement.h"
#include "dataset/dataset.h"
#include "analysis/forward.h"
#include "reports/report.h"

namespace {

// The first group takes or refuses its own second word; the second group
// (ignored second words) follows. Within each, the order decides what an
// abbreviation that several words accept runs.
constexpr const CommandEntry* kDispatchOrder[] = {
    &helpEntry,    &convertEntry,  &readEntry,    &writeEntry,     &maskEntry,     &nextEntry,     &getEntry,
    &invertEntry,  &interpretEntry, &printerEntry, &openEntry,     &closeEntry,    &showEntry,     &batchEntry,
    &editEntry,    &renameEntry,   &plotterEntry, &viewEntry,      &assignEntry,   &setEntry,
    &resultsEntry,
    // second group
    &saveEntry,    &shellEntry,    &purgeEntry,   &replaceEntry,   &submitEntry,   &fixEntry,      &exitEntry,
    &forwardEntry, &commandModeEntry, &menuModeEntry, &transferEntry};

constexpr TableWord kOtherWords[] = {
    {"DATA", cmd::DATA}, {"MODEL", cmd::MODEL},   {"FILE", cmd::FILE},   {"RESOLUTION", cmd::RESOLUTION},
    {"IS", cmd::IS},     {"YES", cmd::YES},       {"NO", cmd::NO},       {"SIZES", cmd::SIZES},
    {"PLATE", cmd::PLATE}, {"AXES", cmd::AXES},   {"DIRECTORY", cmd::DIRECTORY}, {"UNITS", cmd::UNITS}};

CommandTableRecord initialTable() {
  CommandTableRecord t;
  for (const CommandEntry* e : kDispatchOrder)
    if (e->slot > 0) t(e->slot).assign(e->word);
  for (const TableWord& w : kOtherWords) t(w.slot).assign(w.word);
  return t;
}

}  // namespace

CommandTableRecord CommandTable = initialTable();

void resetCommandTable() { CommandTable = initialTable(); }

void markShortestAbbreviations(CommandTableRecord& table, int n) { markShortestAbbreviations(table.data(), n); }

std::span<const CommandEntry* const> commandEntries() { return kDispatchOrder; }

std::span<const TableWord> otherTableWords() { return kOtherWords; }

bool commandMatches(const CommandEntry& entry, const Text<10>& word) {
  return entry.slot > 0 ? keywordMatches(word, CommandTable(entry.slot)) : keywordMatches(word, entry.word);
}

const CommandEntry* commandFor(const Text<10>& word) {
  for (const CommandEntry* e : kDispatchOrder)
    if (e->second != SecondWord::ignored && commandMatches(*e, word)) return e;
  for (const CommandEntry* e : kDispatchOrder)
    if (e->second == SecondWord::ignored && commandMatches(*e, word)) return e;
  return nullptr;
}

bool listedSecondWord(std::string_view words, const Text<10>& second) {
  for (std::size_t i = 0; i < words.size();) {
    std::size_t j = words.find(' ', i);
    if (j == std::string_view::npos) j = words.size();
    std::string_view w = words.substr(i, j - i);
    i = j + 1;
    if (w.empty()) continue;
    if (w == "-") {
      if (second.isBlank()) return true;
      continue;
    }
    // A table word is matched with its marks, any other as a literal.
    int slot = 0;
    for (int k = 1; k <= kCommandWords && slot == 0; ++k)
      if (upperCase(CommandTable(k).trimmed()) == w) slot = k;
    if (slot > 0 ? keywordMatches(second, CommandTable(slot)) : keywordMatches(second, w)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- what the handlers share

bool isCommandWord(int entry) { return keywordMatches(loopState.commandWord, CommandTable(entry)); }
bool isSecondWord(int entry) { return keywordMatches(loopState.secondWord, CommandTable(entry)); }

void markFitStale() {
  statusFlags.modelCurrent = false;
  statusFlags.resolutionCurrent = false;
}

void showShortListing() {
  openListing(5, activeObs.dataSetName);
  listHeader();
  listModel();
  closeListing();
}

void forwardSequence() {
  analysisWindow.setAll(activeObs.fitCount);
  computeForward();
  showShortListing();
}

bool dataSetNameFits(const std::string& name) {
  if (name.size() <= 8) return true;
  warnBox("DATA SET " + name + ";NAME TOO LONG");
  return false;
}

bool secondWordFitsDataSetName() { return loopState.nameArgument.isBlank() || dataSetNameFits(uncutSecondWord()); }

void renameDataSet(bool nameGiven) {
  if (nameGiven) {
    if (secondWordFitsDataSetName()) activeObs.dataSetName = loopState.nameArgument;
    return;
  }
  consoleLine("");
  consoleWrite(" ENTER 8-CHARACTER DATA SET NAME:");
  std::string answer = readAnswerLine();
  if (!answer.empty() && dataSetNameFits(answer)) activeObs.dataSetName.assign(answer);
}
