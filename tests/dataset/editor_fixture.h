// The data editors on a clean program state, keys from a script.
#pragma once
#include <string>

#include "console/console_fixture.h"
#include "platform/speaker.h"
#include "command/program.h"

class EditorTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    resetProgramState();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    resetProgramState();
  }
  static uint64_t beeps() { return vpc::speaker::beepCount(); }
  // The text of n cells from (r, c) of a screen shot.
  static std::string cells(const ScreenShot& s, int r, int c, int n) {
    return s.row(r).substr(std::size_t(c), std::size_t(n));
  }
};

// Right-justified in a field of width w.
inline std::string rj(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}
