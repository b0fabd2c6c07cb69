// The PC speaker. A beep of (cycles, delay) lasts cycles * delay * 2
// microseconds (delay loop turns counted as one microsecond each), as on the
// machines the program was tuned on; a pause waits the same time silently.
// Only tones sound the terminal bell: a beep of a few cycles is a click.
#pragma once
#include <cstdint>

namespace vpc::speaker {

void beep(int cycles, int delay);
void pause(int cycles, int delay);
// Beeps since start (or resetMachine), for tests and snapshots.
uint64_t beepCount();
// Virtual time spent in beeps and pauses, microseconds.
uint64_t elapsedMicros();
void reset();

}  // namespace vpc::speaker
