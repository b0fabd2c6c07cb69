// FORWARD LIMITS: the expert settings of the response computation.
#include <string>

#include "console/console.h"
#include "console/format.h"
#include "console/field.h"
#include "analysis/forward.h"
#include "models/cooper.h"
#include "console/lines.h"
#include "console/statement.h"

namespace {

// One answer line of up to 20 characters, then a new line.
std::string readAnswer() {
  char line[20];
  std::fill_n(line, 20, ' ');
  readLine(line, 20);
  teletypeChar(13);
  teletypeChar(10);
  if (line[0] == 27) return "";  // Esc: no answer
  return std::string(line, 20);
}

}  // namespace

void forwardLimitsDialogue() {
  CooperSettings& cs = cooperSettings;

  consoleWrite(" ENTER DIFACT (" + fmtE(cs.DIFACT, 11, 3) + "): ");
  float v;
  if (readReal(readAnswer(), v) && v > 0.1f && v <= 100.0f) cs.DIFACT = v;

  consoleWrite(" ENTER NB (" + fmtI(cs.NB, 2) + "): ");
  int16_t nb;
  if (readInt(readAnswer(), nb) && nb > 2 && nb < 20) cs.NB = nb;

  consoleWrite(" USE SPLINE? ");
  cs.useSpline = askLineYesNo("  ");
  consoleWrite(" USE CHSALG? ");
  cs.CHSALG = askLineYesNo("  ");
  // DIFACT and NB steer only this one; the accurate response needs neither.
  consoleWrite(" USE OLD ALGORITHM? ");
  cs.oldAlgorithm = askLineYesNo("  ");
}
