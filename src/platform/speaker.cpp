// The speaker: beeps take their time only when someone is watching;
// otherwise the time is counted, so headless runs stay fast and still know
// how long the PC would have taken.
#include "platform/speaker.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/frontend.h"

namespace vpc::speaker {

namespace {

using Clock = std::chrono::steady_clock;

// Bursts of warnings would make the terminal bell ring on and on.
constexpr uint64_t kBellGapMicros = 250000;
// Fewer speaker cycles than this make a click rather than a tone.
constexpr int kToneCycles = 10;

uint64_t beeps = 0;
uint64_t elapsed = 0;
std::optional<Clock::time_point> lastRealBell;
std::optional<uint64_t> lastVirtualBell;

bool realTime() {
  FrontEnd* fe = frontEnd();
  return fe && fe->realTime();
}

uint64_t duration(int cycles, int delay) {
  if (cycles <= 0 || delay <= 0) return 0;
  return uint64_t(cycles) * uint64_t(delay) * 2;
}

void spend(uint64_t micros, bool real) {
  elapsed += micros;
  if (real && micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

bool quiet() {
  const char* q = std::getenv("VARNOK_QUIET");
  return q && *q;
}

}  // namespace

void beep(int cycles, int delay) {
  ++beeps;
  bool real = realTime();
  bool ring = false;
  if (cycles < kToneCycles) {
    // A click (the crosshair's tick): on the PC a faint tap, here it would
    // ring the terminal bell several times a second. It keeps its time.
  } else if (real) {
    auto now = Clock::now();
    if (!lastRealBell || now - *lastRealBell >= std::chrono::microseconds(kBellGapMicros)) {
      lastRealBell = now;
      ring = true;
    }
  } else if (!lastVirtualBell || elapsed - *lastVirtualBell >= kBellGapMicros) {
    lastVirtualBell = elapsed;
    ring = true;
  }
  if (ring && !quiet())
    if (FrontEnd* fe = frontEnd()) fe->bell();
  spend(duration(cycles, delay), real);
}

void pause(int cycles, int delay) { spend(duration(cycles, delay), realTime()); }

uint64_t beepCount() { return beeps; }

uint64_t elapsedMicros() { return elapsed; }

void reset() {
  beeps = 0;
  elapsed = 0;
  lastRealBell.reset();
  lastVirtualBell.reset();
}

}  // namespace vpc::speaker
