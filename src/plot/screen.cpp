#include "plot/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/field.h"
#include "platform/video.h"
#include "plot/plotcalls.h"
#include "plot/strokefont.h"
#include "reports/report.h"
#include "files/defaults.h"
#include "console/statement.h"

ScreenDevice screenDevice;
RasterRunHook rasterRunHook = nullptr;
PixelCaptureHook pixelCaptureHook = nullptr;

namespace {

struct CardParameters {
  int16_t mode = 0;
  int16_t maxX = 0, maxY = 0;
  float ppiX = 0.0f, ppiY = 0.0f;
};

constexpr CardParameters kCards[8] = {
    {6, 639, 199, 62.16f, 27.0f},     {64, 639, 399, 62.16f, 54.0f},
    {16, 639, 349, 62.16f, 46.9f},    {15, 639, 349, 62.16f, 46.9f},
    {-6, 719, 347, 71.08f, 46.9f},    {116, 639, 399, 62.16f, 54.0f},
    {-1, 639, 399, 62.16f, 54.0f},    {18, 639, 479, 62.16f, 64.8f},
};
constexpr CardParameters kVgaNormal{18, 639, 479, 62.16f, 64.8f};
constexpr CardParameters kVgaEnhanced{0x5B, 799, 599, 77.6f, 81.0f};
constexpr CardParameters kVgaSuper{0x5F, 1023, 767, 99.45f, 103.7f};

constexpr std::string_view kCardMenu =
    "1 - IBM Color Graphics Card (200 x 640);"
    "2 - AT&T (Olivetti) Super Resolution Card (400 x 640);"
    "   Compac Portable III Super Resolution Card (400 x 640);"
    "3 - IBM Color Extended Graphics Adapter (350 x 640);"
    "4 - IBM Mono Extended Graphics Adapter (350 x 640);"
    "5 - Hercules Monochrome Graphics Card (348 x 720);"
    "6 - Toshiba T-3100 Super Resolution Card (400 x 640);"
    "7 - Tecmar Graphics Master Hi-Res Card (400 x 640) ;"
    "8 - IBM Color VGA Hi-Res Analog Card (480 x 640)"
    "; **** WARNING **** DAMAGE COULD RESULT FROM WRONG CHOICE!"
    // Nobody has the cards any more: say which suit a terminal window.
    ";;  In a terminal window pick 3 or 8. For another card later,"
    ";  press \"?\" at the start-up question about the defaults.";
// Ctrl-T is taken too, unlisted: the custom mode entry.
constexpr std::string_view kCardKeys = "12345678\x14";
constexpr char kCtrlT = 20;

constexpr std::string_view kVgaMenu =
    "VGA screens:;;8 - Normal (480 x 640);E - Enhanced (600 x 800);S - Super (768 x 1024)";

struct ScreenState {
  CardParameters card;     // of the card last set up
  bool cardSetUp = false;  // since the program started
  int lastX = 0, lastY = 0;
  uint8_t modeByte = 2;    // as the mode switch last stored it
  int mouseButtonCount = 0;
};
ScreenState S;

bool colourCard() {
  int c = screenDevice.screenCard;
  return c == 3 || c == 7 || c == 8;
}

// Text rows of the page as the console has to address them: a 50-row grid
// of a 400-line page is the doubled grid, whatever the card's number.
void markConsole() {
  const vpc::Video& v = vpc::video();
  if (!v.graphics())
    consoleState.screenMode = 2;
  else if (v.mode().hercules)
    consoleState.screenMode = 0xFA;
  else if (v.rows() == 50)
    consoleState.screenMode = 0xFF;
  else
    consoleState.screenMode = S.modeByte;
}

bool herculesInGraphics() { return vpc::video().mode().hercules; }

// The extended-mode box: the table mode as two hex digits, edited in place.
int editExtendedMode(int mode) {
  constexpr std::string_view kLine1 = "Extended modes are nonstandard!";
  constexpr std::string_view kLine2 = "Edit mode value (HEX) or just press <enter>:";
  constexpr std::string_view kLine3 = "(see graphics card manual for correct mode)";
  int w = int(kLine2.size()) + 3;
  int left = (79 - w) / 2 - 2, right = left + w + 3, top = 9, bottom = 15;
  int slot = openPopUp(left, top, right, bottom, 7);
  popUpText(top, left, std::string(kLine1) + ";" + std::string(kLine2) + ";" + std::string(kLine3));
  const char* digits = "0123456789ABCDEF";
  char text[2] = {digits[(mode >> 4) & 15], digits[mode & 15]};
  int row = top + 3, col = left + 2 + int(kLine2.size()) + 1;
  int value = mode;
  for (;;) {
    putFirstChars(row, col, text, 2);
    editTextInPlace(row, col, text, 2);
    std::string typed;
    for (char ch : text)
      if (ch != ' ') typed += ch;
    if (typed.empty()) break;  // nothing left to read: the table mode stays
    char* end = nullptr;
    long v = std::strtol(typed.c_str(), &end, 16);
    if (end && *end == 0 && typed.find_first_of("+-") == std::string::npos) {
      value = int(v);
      break;
    }
    soundBeep(60, 1000);
  }
  if (slot) closePopUp(slot);
  return value;
}

// Card 8: the VGA screen by its letter, from the defaults or the menu.
// changed is set when the defaults took a new letter or mode.
CardParameters chooseVga(bool& changed) {
  DefaultsRecord& d = defaultsRecord;
  auto& set = d.screenSettings;
  char letter = char(set[0]);
  if (!d.defaultsLoaded || (letter != '8' && letter != 'E' && letter != 'S')) {
    askChoice(kVgaMenu, int(kVgaMenu.size()), "8ES", 3, letter);
    if (letter != 'E' && letter != 'S') letter = '8';  // no box could be shown
    set[0] = uint8_t(letter);
    changed = true;
  }
  CardParameters p = letter == 'E' ? kVgaEnhanced : letter == 'S' ? kVgaSuper : kVgaNormal;
  if (letter != '8') {
    // Byte 5 of the record tells which screen the saved mode belongs to.
    int saved = int16_t(set[2] | set[3] << 8);
    if (d.defaultsLoaded && !changed && set[1] == uint8_t(letter) && saved != 0) {
      p.mode = int16_t(saved);
    } else {
      p.mode = int16_t(editExtendedMode(p.mode));
      set[1] = uint8_t(letter);
      set[2] = uint8_t(p.mode & 0xFF);
      set[3] = uint8_t((p.mode >> 8) & 0xFF);
      changed = true;
    }
  }
  return p;
}

// One whole-number value of the custom-mode line: at most 10 characters.
bool readField(const std::string& token, int& value) {
  if (token.empty() || token.size() > 10) return false;
  char* end = nullptr;
  long v = std::strtol(token.c_str(), &end, 10);
  if (!end || *end != 0 || v < -32768 || v > 32767) return false;
  value = int(v);
  return true;
}

// Ctrl-T: a mode the user describes. False when the line was abandoned.
bool customMode(CardParameters& p) {
  for (;;) {
    consoleLine("");
    consoleWrite("ENTER BIOS MODE, #X PIX, #Y PIX: ");
    Text<80> line;
    readLine(line);
    teletypeChar(13);
    teletypeChar(10);
    if (line(1) == 27) return false;
    // Values apart by commas or blanks; missing ones are 0.
    std::string text = line.str();
    std::replace(text.begin(), text.end(), ',', ' ');
    int values[3] = {0, 0, 0};
    int count = 0;
    bool ok = true;
    for (std::size_t i = text.find_first_not_of(' '); i != std::string::npos && ok;
         i = text.find_first_not_of(' ', i)) {
      std::size_t end = std::min(text.find(' ', i), text.size());
      ok = count < 3 && readField(text.substr(i, end - i), values[count]);
      ++count;
      i = end;
    }
    if (!ok) {
      soundBeep(60, 1000);
      continue;
    }
    p.mode = int16_t(values[0]);
    p.maxX = int16_t(values[1]);
    p.maxY = int16_t(values[2]);
    // A 10.5 x 7.5 inch page fills the screen.
    p.ppiX = float(p.maxX) / 10.5f;
    p.ppiY = float(p.maxY) / 7.5f;
    return true;
  }
}

void copyToDevice(const CardParameters& p) {
  screenDevice.videoMode = p.mode;
  screenDevice.maxPixelX = p.maxX;
  screenDevice.maxPixelY = p.maxY;
  screenDevice.pixelsPerInchX = p.ppiX;
  screenDevice.pixelsPerInchY = p.ppiY;
}

// A pixel of a line: on the page, or to the rasterizer's band.
void linePixel(int x, int y, int colour) {
  if (screenDevice.videoMode == 2) {
    if (rasterRunHook) rasterRunHook(x, y, colour, 1);
    return;
  }
  writePixel(x, y, colour);
}

void drawLine(int x0, int y0, int x1, int y1, int colour) {
  if (x0 == x1) {
    int a = std::min(y0, y1), b = std::max(y0, y1);
    if (screenDevice.videoMode == 2) {
      if (rasterRunHook) rasterRunHook(x0, a, colour, b - a + 1);
      return;
    }
    for (int y = a; y <= b; ++y) writePixel(x0, y, colour);
  } else if (y0 == y1) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) linePixel(x, y0, colour);
  } else if (std::abs(x1 - x0) >= std::abs(y1 - y0)) {
    float m = float(y1 - y0) / float(x1 - x0);
    float b = float(y1) - float(x1) * m;
    int from = std::min(x0, x1), to = std::max(x0, x1);
    float y = float(from) * m + b;
    for (int x = from; x <= to; ++x, y += m) linePixel(x, int(y + 0.5f), colour);
  } else {
    float m = float(x1 - x0) / float(y1 - y0);
    float b = float(x1) - float(y1) * m;
    int from = std::min(y0, y1), to = std::max(y0, y1);
    float x = float(from) * m + b;
    for (int y = from; y <= to; ++y, x += m) linePixel(int(x + 0.5f), y, colour);
  }
}

// The card's own mode; a mode the virtual adapter does not know by that
// number at that size is set up as described.
void startGraphics() {
  const ScreenDevice& d = screenDevice;
  if (d.videoMode == -6) {
    herculesSwitch(6);
    return;
  }
  if (d.videoMode == 0) return;  // no card chosen: nothing to switch to
  vpc::ModeInfo m = vpc::modeInfo(d.videoMode);
  if (m.graphics && m.width == d.maxPixelX + 1 && m.height == d.maxPixelY + 1) {
    setVideoMode(d.videoMode);
  } else {
    S.modeByte = uint8_t(d.videoMode & 0xFF);
    vpc::video().setCustomMode(d.videoMode, d.maxPixelX, d.maxPixelY);
    markConsole();
  }
}

// Page inches (origin included) to a pixel, rounded half up and clamped.
int toPixel(float inches, float perInch, int largest) {
  float p = inches * perInch;
  // A NaN position lands on the edge, as in PLOTXY.
  if (std::isnan(p)) return 0;
  p = std::min(p, float(largest));
  p = std::max(p, 0.0f);
  return int(p + 0.5f);
}

// A whole number of pixels; a non-finite or absurd size gives none.
int pixelCount(float v) { return std::fabs(v) < 32767.0f ? int(v) : 0; }

bool descends(int code) {
  return code == 'g' || code == 'j' || code == 'p' || code == 'q' || code == 'y';
}

}  // namespace

// ---------------------------------------------------------------- chooseScreenCard

void chooseScreenCard() {
  ScreenDevice& d = screenDevice;
  DefaultsRecord& defaults = defaultsRecord;
  if (d.screenCard >= 1 && d.screenCard <= 8 && S.cardSetUp) {
    copyToDevice(d.screenCard == 8 && defaults.plotNameTyped ? kVgaNormal : S.card);
    return;
  }
  for (;;) {
    int card = 0;
    if (defaults.defaultsLoaded && defaults.defaultScreenCard >= 1 &&
        defaults.defaultScreenCard <= 8) {
      card = defaults.defaultScreenCard;
    } else {
      // A card number the file holds that is no card: its defaults go unused.
      defaults.defaultsLoaded = false;
      char key = 0;
      askChoice(kCardMenu, int(kCardMenu.size()), kCardKeys, int(kCardKeys.size()), key);
      if (key == kCtrlT) {
        CardParameters p;
        if (!customMode(p)) continue;
        // Not kept: the menu comes again at the next plot.
        d.screenCard = 0;
        S.cardSetUp = false;
        copyToDevice(p);
        return;
      }
      // Without a free window slot no menu was shown: no card this time.
      if (key < '1' || key > '8') {
        d.videoMode = 0;
        return;
      }
      card = key - '0';
    }
    CardParameters p = kCards[card - 1];
    if (card == 7)
      warnBox(" WARNING - This driver will work only;if you have loaded the proper BIOS;from the manufacturer");
    bool changed = false;
    if (card == 8) p = chooseVga(changed);
    if (card != defaults.defaultScreenCard) {
      defaults.defaultScreenCard = int16_t(card);
      changed = true;
    }
    if (changed) writeDefaultsFile();
    d.screenCard = int16_t(card);
    S.card = p;
    S.cardSetUp = true;
    copyToDevice(p);
    return;
  }
}

// ---------------------------------------------------------------- screenLine

void screenLine(int ix, int iy, int ipen) {
  ScreenDevice& d = screenDevice;
  if (d.videoMode != 0 && d.videoMode != 2) {
    ix = std::clamp(ix, 0, std::max<int>(d.maxPixelX, 0));
    iy = std::clamp(iy, 0, std::max<int>(d.maxPixelY, 0));
    if (d.videoMode != 32000) iy = d.maxPixelY - iy;
  }
  if (d.videoMode == 32000) {
    if (pixelCaptureHook) pixelCaptureHook(ix, iy, ipen);
    return;
  }

  int colour;
  if (d.xorMode)
    colour = colourCard() ? d.lineColour + 128 : 129;
  else
    colour = colourCard() ? d.lineColour : 1;
  if (d.eraseMode) colour = 0;

  if (ipen <= 0) {
    d.lineColour = 15;
    S.lastX = S.lastY = 0;
    if (d.videoMode > -2)
      setVideoMode(2);
    else
      herculesSwitch(2);
    placeCursor(0, 0);
    d.videoMode = 0;
  } else if (ipen == kPlotStart) {
    d.lineColour = 15;
    // A new picture's text starts white, whatever the last one left.
    setGraphicsTextColour(15);
    S.lastX = S.lastY = 0;
    startGraphics();
    if (defaultsRecord.mouseEnabled) mouseReset();
  } else if (ipen == kPenDown) {
    drawLine(S.lastX, S.lastY, ix, iy, colour);
    S.lastX = ix;
    S.lastY = iy;
  } else if (ipen == kPenUp) {
    S.lastX = ix;
    S.lastY = iy;
  } else if (ipen > kTextColourPen && ipen <= kTextColourPen + 100) {
    int k = ipen - kTextColourPen;
    if (colourCard() && k >= 1 && k <= 15) setGraphicsTextColour(colourOfIndex(k));
  } else if (ipen > kScreenColourPen && ipen <= kTextColourPen) {
    int k = ipen - kScreenColourPen;
    d.lineColour = colourOfIndex(k <= 15 ? k : 2);
  }
}

// ---------------------------------------------------------------- screenLabel

void screenLabel(float x, float y, float height, std::string_view text, float angle, int nchar) {
  const ScreenDevice& d = screenDevice;
  float ox = plotDevice.originX, oy = plotDevice.originY;
  float u = height / 7.0f;
  float s = std::sin(angle * 0.01745329f), c = std::cos(angle * 0.01745329f);
  // Two grid units below the base line, in pixels, for the descenders.
  int down = pixelCount(2.0f * c * u * d.pixelsPerInchY + 0.5f);
  int across = pixelCount(2.0f * s * u * d.pixelsPerInchX + 0.5f);

  screenLine(toPixel(x + ox, d.pixelsPerInchX, d.maxPixelX), toPixel(y + oy, d.pixelsPerInchY, d.maxPixelY),
        nchar == -2 ? 2 : 3);
  if (nchar == 0 || text.empty()) return;
  int count = nchar < 0 ? 1 : std::min<int>(nchar, int(text.size()));
  // Text on the screen's page is told to the video as well: shown in
  // character cells, its strokes could not be read.
  vpc::Video& v = vpc::video();
  bool label = nchar > 0 && v.graphics() && d.videoMode != 2 && d.videoMode != 32000 && !d.eraseMode &&
               !d.xorMode;
  if (label) {
    vpc::Video::Label l;
    for (int i = 0; i < count; ++i) {
      unsigned char ch = static_cast<unsigned char>(text[std::size_t(i)]);
      l.text += char(ch < 32 || ch > 127 ? ' ' : ch);
    }
    // The middle of the letters: half the advances less the gap after the
    // last one along the base line, half the capital height up.
    float along = u * (6.0f * float(count) - 2.0f) / 2.0f, up = 3.0f * u;
    float mx = x + ox + along * c - up * s, my = y + oy + along * s + up * c;
    l.x = mx * d.pixelsPerInchX;
    l.y = float(d.maxPixelY) - my * d.pixelsPerInchY;
    l.vertical = std::fabs(s) > 0.7f;
    l.colour = uint8_t(colourCard() ? d.lineColour : 1);
    v.beginLabel(l);
  }

  float sx = x, sy = y;  // start point of the character, page inches
  for (int i = 0; i < count; ++i) {
    int code = static_cast<unsigned char>(text[std::size_t(i)]);
    if (code > 127) code = 32;
    if (code < 32) {
      // Markers are centred: grid point (2, 3) on the given point.
      sx += u * (-2.0f * c + 3.0f * s);
      sy += u * (-2.0f * s - 3.0f * c);
    }
    bool shifted = descends(code);
    for (uint8_t b : strokeGlyph(code)) {
      int gx = b & 7, gy = (b >> 3) & 7;
      float px = sx + u * (float(gx) * c - float(gy) * s);
      float py = sy + u * (float(gx) * s + float(gy) * c);
      int ix = toPixel(px + ox, d.pixelsPerInchX, d.maxPixelX);
      int iy = toPixel(py + oy, d.pixelsPerInchY, d.maxPixelY);
      if (shifted) {
        ix += across;
        iy -= down;
      }
      screenLine(ix, iy, (b & 0x40) ? 3 : 2);
      if (b >= 192) {
        sx = px;
        sy = py;
      }
    }
  }
  if (label) v.endLabel();
}

void screenTextBlock(float left, float bottom, float right, float top,
                     std::vector<std::vector<std::vector<std::string>>> boxes) {
  const ScreenDevice& d = screenDevice;
  vpc::Video& v = vpc::video();
  if (plotDevice.outputMode > 0 || !v.graphics() || d.videoMode == 2 || d.videoMode == 32000 || d.eraseMode ||
      d.xorMode)
    return;
  const float ox = plotDevice.originX, oy = plotDevice.originY;
  vpc::Video::TextBlock b;
  b.left = toPixel(left + ox, d.pixelsPerInchX, d.maxPixelX);
  b.right = toPixel(right + ox, d.pixelsPerInchX, d.maxPixelX);
  b.top = d.maxPixelY - toPixel(top + oy, d.pixelsPerInchY, d.maxPixelY);
  b.bottom = d.maxPixelY - toPixel(bottom + oy, d.pixelsPerInchY, d.maxPixelY);
  // Control codes are no characters to show; CP437 letters the stroke
  // font lacks can be shown in cells.
  for (auto& box : boxes)
    for (auto& strip : box)
      for (std::string& line : strip)
        for (char& ch : line)
          if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) == 127) ch = ' ';
  b.boxes = std::move(boxes);
  b.colour = uint8_t(colourCard() ? d.lineColour : 1);
  v.noteTextBlock(std::move(b));
}

// ---------------------------------------------------------------- primitives

void setVideoMode(int code) {
  if (herculesInGraphics()) {
    herculesSwitch(code == 6 ? 6 : 2);
    return;
  }
  S.modeByte = uint8_t(code & 0xFF);
  vpc::Video& v = vpc::video();
  // Tecmar (255) comes up through its own BIOS; to the adapter it is a mode
  // like any other.
  v.setMode(S.modeByte);
  if (S.modeByte == 2) {
    v.scroll(0, consoleState.clearAttribute, 0, 0, 24, 79);
    v.setCursor(0, 0);
  }
  markConsole();
}

void writePixel(int column, int row, int colour) {
  vpc::video().writePixel(column, row, uint8_t(colour));
}

void herculesSwitch(int mode) {
  vpc::Video& v = vpc::video();
  if (mode == 6) {
    v.setHercules(true);
    S.modeByte = 250;
    consoleState.softCursorX = 0;
    consoleState.softCursorY = 7;
  } else {
    v.setHercules(false);
    S.modeByte = 0;
  }
  markConsole();
}

void setGraphicsTextColour(int colour) { setTextAttribute(colour); }

int mouseReset() {
  // No mouse driver on this machine: the vector is empty.
  S.mouseButtonCount = 0;
  return S.mouseButtonCount;
}

void mouseMotion(int& dx, int& dy) { dx = dy = 0; }

void mouseButtons(int& buttons, int& column, int& row) { buttons = column = row = 0; }

void resetScreenState() {
  screenDevice = ScreenDevice{};
  S = ScreenState{};
}
