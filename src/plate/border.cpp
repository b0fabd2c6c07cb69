// Border and title block.
#include "plate/border.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "dataset/dataset.h"
#include "console/field.h"
#include "analysis/units.h"
#include "plate/plate.h"
#include "plot/plotcalls.h"
#include "plot/screen.h"
#include "analysis/kgs_forward.h"

Text<38> organisationName;

void resetBorderState() { organisationName = Text<38>(); }

namespace {

// A unit name of the tables without its leading blanks.
std::string unitName(const Text<3>& name) {
  std::string s = name.trimmed();
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  return s;
}

int unitIndex(int16_t code) { return code >= 1 && code <= 4 ? code : 1; }

std::string wellUnit() {
  return unitName(unitSettings.lengthUnitNames(unitIndex(unitSettings.wellDistanceUnit)));
}

std::string flowUnit() {
  return unitName(unitSettings.lengthUnitNames(unitIndex(unitSettings.modelDistanceUnit))) + "/" +
         unitName(unitSettings.timeUnitNames(unitIndex(unitSettings.modelTimeUnit)));
}

}  // namespace

float shrinkFactor(float borderRight, float borderTop, float windowRight, float windowTop) {
  const float s =
      std::min({9.9f / borderRight, 9.8f / windowRight, 7.3f / borderTop, 7.3f / windowTop});
  return s > 0.99f ? 1.0f : s;
}

std::string titleNumber(float value) {
  char text[8];
  int digits = 4;
  formatSignificant(value, text, digits, 8);
  return std::string(text, std::size_t(digits));
}

std::string wellDataRow(int row) {
  const WellInfo& w = wellInfo;
  switch (row) {
    case 3: return "WELL DATA: Units: " + wellUnit();
    case 4: return "AQUIFER: " + w.aquifer.trimmed();
    case 5:
      return "THICKNESS: " +
             (w.aquiferThickness > 0.0f ? titleNumber(w.aquiferThickness) : std::string("UNKNOWN"));
    case 6: return "SCREEN:  top: " + titleNumber(w.screenTop) + "  base: " + titleNumber(w.screenBase);
    case 7:
      return "DIAMETER:  casing: " + titleNumber(2.0f * w.casingRadius) +
             "  intake: " + titleNumber(2.0f * activeObs.intakeRadius);
    case 8:
      return "DEPTH:  Water Table: " + titleNumber(w.waterTable) + "  TD: " + titleNumber(w.wellDepth);
    default: return {};
  }
}

std::string modelTypeLine() {
  static const char* const names[] = {"COOPER et al.       ", "BOUWER and RICE     ",
                                      "HVORSLEV            ", "HVORSLEV            ",
                                      "KGS (Hyder et al.)  ", "HIGH-K (Butler)     ",
                                      "HIGH-K (Springer-Gelhar)"};
  const int type = modelParams.modelType;
  return std::string("MODEL TYPE: ") + (type >= 1 && type <= 7 ? names[type - 1] : "                    ");
}

std::string modelRow(int row) {
  const int type = modelParams.modelType;
  const float p1 = modelParams.param(1), p2 = modelParams.param(2);
  if (row == 4) return "INITIAL HEAD: " + titleNumber(wellInfo.initialHead) + " " + wellUnit();
  if (type == 1) {
    if (row == 2) return "TRANSMISSIVITY: " + titleNumber(p2) + " sq. " + flowUnit();
    if (row == 3) return "STORATIVITY: " + titleNumber(p1);
  } else if (type == kKgsModel) {
    if (row == 2) return "CONDUCTIVITY: " + titleNumber(p1) + " " + flowUnit();
    if (row == 3) return "SPEC. STORAGE: " + titleNumber(p2) + " per " + unitName(unitSettings.lengthUnitNames(unitIndex(unitSettings.modelDistanceUnit)));
    if (row == 5) {
      std::string top = kgsTopName();
      top.erase(top.find_last_not_of(' ') + 1);
      return "Kz/Kr: " + titleNumber(modelParams.param(3)) + "  TOP: " + top;
    }
  } else if (highKModel(type)) {
    if (row == 2) return "CONDUCTIVITY: " + titleNumber(p1) + " " + flowUnit();
    if (row == 3)
      return "EFFECTIVE LENGTH: " + titleNumber(p2) + " " +
             unitName(unitSettings.lengthUnitNames(unitIndex(unitSettings.modelDistanceUnit)));
  } else if (type >= 2 && type <= 4) {
    if (row == 2) return "CONDUCTIVITY: " + titleNumber(p1) + " " + flowUnit();
    if (row == 3) {
      if (!(p2 > 0.0f)) return "TRANSMISSIVITY: UNKNOWN";
      return "TRANSMISSIVITY: " + titleNumber(p2) + " sq. " + flowUnit();
    }
  }
  return {};
}

float titleTextWidth(std::size_t characters, float height) {
  if (characters == 0) return 0.0f;
  return (float(characters - 1) * 6.0f + 4.0f) / 7.0f * height;
}

float titleBoxHeight(const std::vector<std::string>& lines, float width, float nominal) {
  std::size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.find_last_not_of(' ') + 1);
  float h = nominal;
  if (titleTextWidth(longest, h) > width) h = width / titleTextWidth(longest, 1.0f);
  return std::max(h, kMinTitleHeight);
}

std::string fitTitleText(std::string text, float width, float height) {
  text.erase(text.find_last_not_of(' ') + 1);
  if (titleTextWidth(text.size(), height) <= width) return text;
  std::size_t n = text.size();
  while (n > 1 && titleTextWidth(n, height) > width) --n;
  return text.substr(0, n - 1) + "~";
}

std::vector<std::string> modelLines() {
  std::vector<std::string> lines{modelTypeLine(), modelRow(2), modelRow(3)};
  if (modelParams.modelType == kKgsModel) lines.push_back(modelRow(5));
  lines.push_back(modelRow(4));
  return lines;
}

void drawCentredBox(float x, float y, float halfWidth, float halfHeight) {
  PLOTXY(x - halfWidth, y - halfHeight, kPenUp);
  PLOTXY(x + halfWidth, y - halfHeight, kPenDown);
  PLOTXY(x + halfWidth, y + halfHeight, kPenDown);
  PLOTXY(x - halfWidth, y + halfHeight, kPenDown);
  PLOTXY(x - halfWidth, y - halfHeight, kPenDown);
}

void shrinkToScreen() {
  plate.plateScale = shrinkFactor(plate.borderRight, plate.borderTop, plate.windowRight, plate.windowTop);
  if (plate.plateScale >= 1.0f) return;
  screenDevice.pixelsPerInchX *= plate.plateScale;
  screenDevice.pixelsPerInchY *= plate.plateScale;
}

namespace {

// Ctrl-K: say so on the text screen and stop.
bool killed(bool& aborted) {
  if (!abortKeyPressed()) return false;
  soundBeep(60, 1000);
  putString(24, 0, "Plot aborted ...press any key to continue");
  aborted = true;
  return true;
}

// lines rectangles from the given size outwards.
void frame(float x, float y, float halfWidth, float halfHeight, int lines) {
  for (int k = 0; k < lines; ++k) {
    const float d = float(k) * plate.borderLineGap;
    drawCentredBox(x, y, halfWidth + d, halfHeight + d);
  }
}

void label(std::string_view text, float x, float y, float height) {
  SYMBOL(x, y, height, text, 0.0f, int16_t(text.size()));
}

// Room a box's lines leave between its frame and the text, each side.
constexpr float kTitlePad = 0.08f;

// A box's lines, left-aligned at one x in one size; the centre of line i's
// row is rowY[i]. Blank lines are skipped.
bool titleBox(const std::vector<std::string>& lines, const std::vector<float>& rowY, float left,
              float width, float nominal, bool& aborted) {
  const float room = width - 2.0f * kTitlePad;
  const float h = titleBoxHeight(lines, room, nominal);
  const bool before = plotDevice.leftAlignedText;
  plotDevice.leftAlignedText = true;
  for (std::size_t i = 0; i < lines.size() && i < rowY.size(); ++i) {
    const std::string text = fitTitleText(lines[i], room, h);
    if (text.empty()) continue;
    label(text, left + kTitlePad, rowY[i] - 0.43f * h, h);
    if (killed(aborted)) break;
  }
  plotDevice.leftAlignedText = before;
  return !aborted;
}

}  // namespace

void drawBorder(bool hardcopy, bool& aborted) {
  aborted = false;
  const Plate& p = plate;
  plotDevice.singlePassText = p.draftCopy;
  int lines = p.borderLines;
  if (p.draftCopy && lines > 0) lines = 1;

  const float cx = (p.borderLeft + p.borderRight) / 2.0f;
  const float cy = (p.borderBottom + p.borderTop) / 2.0f;
  const float hw = (p.borderRight - p.borderLeft) / 2.0f;
  const float hh = (p.borderTop - p.borderBottom) / 2.0f;
  if (hh < 0.1f && hw < 0.1f) return;

  for (int k = 0; k < lines; ++k) {
    const float d = float(k) * p.borderLineGap;
    drawCentredBox(cx, cy, hw + d, hh + d);
    if (killed(aborted)) return;
  }

  if (plate.plateScale <= 0.0f) plate.plateScale = 1.0f;

  // A shrunk preview keeps its scale by inch marks on the outermost line.
  if (!hardcopy && plate.plateScale < 0.9f) {
    const float outer = float(lines - 1) * p.borderLineGap;
    const float right = cx + hw + outer, top = cy + hh + outer;
    // No plate reaches past kMaxPlateInches; the bound holds whatever the sides.
    for (int i = 0; i <= int(kMaxPlateInches); ++i) {
      const float length = i % 5 == 0 ? 0.5f : 0.25f;
      const float at = float(i);
      bool drawn = false;
      if (0.99f * at <= top) {
        PLOTXY(right, at, kPenUp);
        PLOTXY(right + length, at, kPenDown);
        drawn = true;
      }
      if (0.99f * at <= right) {
        PLOTXY(at, top, kPenUp);
        PLOTXY(at, top + length, kPenDown);
        drawn = true;
      }
      if (killed(aborted)) return;
      if (!drawn) break;
    }
  }

  const float H = p.titleBlockHeight;
  if (H < 0.01f) return;

  const float w = hw / 3.0f;
  const float yc = p.borderBottom + H / 2.0f;
  const float T = p.borderBottom + H;

  // Each box sets its lines at one x in one size (titleBox). A screen
  // shown in character cells gets the boxes' lines as well, left to right.
  std::vector<std::vector<std::vector<std::string>>> boxes(3);

  // Right box: identification, the project in a strip of its own.
  {
    const float x = p.borderRight - w;
    frame(x, yc, w, H / 2.0f, lines);
    frame(x, T - 0.1f * H, w, 0.1f * H, lines);
    if (killed(aborted)) return;
    if (p.labelPlate) {
      label("PLATE: " + p.plateLabel.str(), x - w, T + 0.05f * H, 0.1f * H);
      if (killed(aborted)) return;
    }
    const std::vector<std::string> texts{wellInfo.project.trimmed(), "Well: " + wellInfo.wellNumber.trimmed(),
                                         wellInfo.location.trimmed(), wellInfo.county.trimmed()};
    if (!titleBox(texts, {T - 0.1f * H, yc + 0.12f * H, yc - 0.12f * H, yc - 0.36f * H}, x - w, 2.0f * w,
                  0.14f * H, aborted))
      return;
    boxes[2] = {{texts[0]}, {texts.begin() + 1, texts.end()}};
  }

  // Middle box: for whom and by whom in strips, then the well data.
  {
    const float x = p.borderRight - 3.0f * w;
    const float rowHeight = H / 8.0f;
    auto rowY = [&](int r) { return T - H / 16.0f - float(r - 1) * rowHeight; };
    frame(x, yc, w, H / 2.0f, lines);
    frame(x, rowY(1), w, rowHeight / 2.0f, lines);
    frame(x, rowY(2), w, rowHeight / 2.0f, lines);
    if (killed(aborted)) return;
    std::string by = organisationName.trimmed();
    by.erase(0, std::min(by.find_first_not_of(' '), by.size()));
    std::vector<std::string> texts{"for: " + wellInfo.client.trimmed(), "by: " + by};
    std::vector<float> ys{rowY(1), rowY(2)};
    for (int r = 3; r <= 8; ++r) {
      texts.push_back(wellDataRow(r));
      ys.push_back(rowY(r));
    }
    if (!titleBox(texts, ys, x - w, 2.0f * w, 0.075f * H, aborted)) return;
    boxes[1] = {{texts[0]}, {texts[1]}, {texts.begin() + 2, texts.end()}};
  }

  // Left box: model and results, the data set and date in a strip below.
  {
    const float x = p.borderRight - 5.0f * w;
    frame(x, yc, w, H / 2.0f, lines);
    const float strip = H / 5.0f;
    frame(x, p.borderBottom + strip / 2.0f, w, strip / 2.0f, lines);
    if (killed(aborted)) return;
    std::vector<std::string> texts = modelLines();
    const float rowHeight = (H - strip) / float(texts.size());
    std::vector<float> ys;
    for (std::size_t r = 0; r < texts.size(); ++r) ys.push_back(T - (float(r) + 0.5f) * rowHeight);
    texts.push_back("Data Set: " + activeObs.dataSetName.trimmed() +
                    "   Date: " + wellInfo.testDate.trimmed());
    ys.push_back(p.borderBottom + strip / 2.0f);
    if (!titleBox(texts, ys, x - w, 2.0f * w, 0.14f * H, aborted)) return;
    boxes[0] = {{texts.begin(), texts.end() - 1}, {texts.back()}};
  }

  if (!hardcopy) {
    const float outer = float(std::max(lines - 1, 0)) * p.borderLineGap;
    for (auto& box : boxes)
      for (auto& strip : box)
        for (std::string& line : strip) line.erase(line.find_last_not_of(' ') + 1);
    screenTextBlock(p.borderLeft - outer, p.borderBottom - outer, p.borderRight + outer, T, std::move(boxes));
  }
}
