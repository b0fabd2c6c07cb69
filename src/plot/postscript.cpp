#include "plot/postscript.h"

#include <cmath>
#include <string>

#include "console/console.h"
#include "console/format.h"
#include "plot/plotcalls.h"
#include "plot/plotter.h"

namespace {

constexpr float kPointsPerInch = 72.0f;
constexpr float kLimitX = 4320.0f, kLimitY = 3456.0f;  // 60 x 48 inches

// The name of the last PostScript file (PLOTTHEM.BAT is not for it).
Text<16> fileName;
bool batchOpened = false;

constexpr const char* kProlog[] = {
    "%!PS-Adobe-1.0",
    "%%Title: MERIDANE Plot",
    "%%Creator: MERIDANE",
    "%%DocumentFonts: Courier",
    "%%Pages: 1",
    "%%EndComments",
    "%",
    "% PostScript output file from MERIDANE library plotting routines.",
    "%",
    "% Procedure definitions:",
    " /l {lineto} def",
    " /m {moveto} def",
    " /t {translate} def",
    " /r {rotate} def",
    " /s {show} def",
    " /sc {scale} def",
    " /stm {matrix currentmatrix} def",
    " /rtm {setmatrix} def",
    "% End procedures.",
    "% Set font for text.",
    " /Courier findfont setfont",
    "%%EndProlog",
    "%%Page: 1 1",
};

constexpr const char* kTrailer[] = {
    "% Termination code.", " 2 setlinewidth", " stroke", " showpage", "%%Trailer",
    "% End of PostScript file.",
};

void fail(std::string_view message) {
  MSGWRN(message);
  plotDevice.plotFailed = true;
}

// One line of the file; a refused write stops the plot.
bool line(std::string_view text) {
  if (plotRecord(text)) return true;
  fail("ERROR WRITING THE \".PS\" FILE;");
  return false;
}

bool lines(std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts)
    if (!line(t)) return false;
  return true;
}

// A stopped plot gets no trailer, but its file is closed all the same.
void finish() {
  if (!plotDevice.plotFailed)
    for (const char* t : kTrailer)
      if (!line(t)) break;
  bool closed = closePlotChannel(false);  // its own words follow
  if (plotDevice.plotFailed) return;  // the user has been told already
  if (!closed) {
    fail("ERROR CLOSING THE \".PS\" FILE;");
    return;
  }
  plotDevice.plotFailed = false;
}

std::string position() {
  return fmtI(plotDevice.deviceX, 4) + " " + fmtI(plotDevice.deviceY, 4);
}

}  // namespace

void PLTXY9(float x, float y, int k) {
  PlotDevice& d = plotDevice;
  if (k == 1) {
    // A new plot starts clean, whatever became of the last one.
    d.plotFailed = false;
    PLTFNM(fileName, batchOpened, Text<3>("PS "));
    if (!plotChannelOpen()) {
      // No file (Esc at the name): the plot goes nowhere, quietly.
      d.plotFailed = true;
      return;
    }
    for (const char* t : kProlog)
      if (!line(t)) return;
    if (plotterPort.rotatePlot)
      lines({"% Rotate the plot by 90 degrees.",
             " " + fmtF(plotterPort.rotateWidth, 5, 2) + " 72 mul 0 t", " 90 r",
             "% End rotate code."});
    return;
  }
  if (k == 0) {
    finish();
    return;
  }
  if (d.plotFailed) return;
  setPlotterScale(kPointsPerInch, kLimitX, kLimitY);
  if (k > 9) k %= 10;
  ICHINT(x, y);
  if (k == 2) {
    line(position() + " l");
  } else if (k == 3) {
    line(position() + " m");
  } else {
    fail("ILLEGAL PEN CODE " + std::to_string(k) + " IN POSTSCRIPT PLOT");
  }
}

void SYMBL9(float x, float y, float height, std::string_view text, float angle, int nchar) {
  if (plotDevice.plotFailed) return;
  setPlotterScale(kPointsPerInch, kLimitX, kLimitY);
  ICHINT(x, y);
  float sy = height * 120.0f;
  float sx = sy * 0.86f;
  if (std::fabs(sy) < 1.0E-30f) sy = 0.1f;
  if (std::fabs(sx) < 1.0E-30f) sx = 0.086f;

  // The characters that end or escape a PostScript string get a
  // backslash; an escape is never split at the length limit.
  constexpr std::size_t kMaxString = 130;
  std::string s = "(";
  const std::size_t n = nchar > 0 ? std::min(text.size(), std::size_t(nchar)) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    bool escaped = c == '(' || c == ')' || c == '\\';
    if (s.size() + (escaped ? 2 : 1) > kMaxString) break;
    if (escaped) s += '\\';
    s += c;
  }
  s += ") s";

  lines({"% Store ctm, draw a string, and restore the ctm.", " stm", "   " + position() + " t",
         "   " + fmtF(angle, 8, 4) + " r", "   " + fmtF(sx, 8, 4) + " " + fmtF(sy, 8, 4) + " sc",
         "   0 0 m", "   " + s, " rtm"});
}
