/*
 * Checks the speaker's two tallies, the beep count and the microseconds of virtual time, and the
 * rule for which beeps ring the front end's bell. A call with arguments n and h adds 2 * n * h
 * microseconds, so 60 and 1000 give 120000; wall time is spent only when the front end says it is
 * real time. The fixture installs a counting front end and resets the speaker around each of its
 * tests, while the last test does its own setup.
 */
#include "platform/speaker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "platform/frontend.h"

using namespace vpc;

namespace {

struct CountingFrontEnd : FrontEnd {
  void present() override {}
  void waitForInput() override {}
  void bell() override { ++bells; }
  bool realTime() const override { return real; }
  int bells = 0;
  bool real = false;
};

class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The front end is a shared pointer and fe dies with the fixture, so the old one is kept for
    // TearDown to put back.
    saved = frontEnd();
    setFrontEnd(&fe);
    unsetenv("VARNOK_QUIET");
    speaker::reset();
  }
  void TearDown() override {
    setFrontEnd(saved);
    unsetenv("VARNOK_QUIET");
    speaker::reset();
  }
  CountingFrontEnd fe;
  FrontEnd* saved = nullptr;
};

TEST_F(SpeakerTest, HeadlessBeepsCountTimeWithoutSleeping) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) speaker::beep(60, 1000);  // 120 ms each on the PC
  auto wall = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(speaker::beepCount(), 100u);
  EXPECT_EQ(speaker::elapsedMicros(), 100u * 120000u);
  EXPECT_LT(wall, std::chrono::seconds(6));  // 12 s if it had slept
  // One bell per 250 ms of virtual time: at 0, 360, 720 ... ms.
  EXPECT_EQ(fe.bells, 34);

  speaker::pause(60, 1000);
  EXPECT_EQ(speaker::beepCount(), 100u);
  EXPECT_EQ(speaker::elapsedMicros(), 101u * 120000u);
  EXPECT_EQ(fe.bells, 34);

  speaker::beep(-5, 1000);  // nonsense lengths take no time but still count
  EXPECT_EQ(speaker::beepCount(), 101u);
  EXPECT_EQ(speaker::elapsedMicros(), 101u * 120000u);

  speaker::reset();
  EXPECT_EQ(speaker::beepCount(), 0u);
  EXPECT_EQ(speaker::elapsedMicros(), 0u);
}

TEST_F(SpeakerTest, PausesMoveTheBellClock) {
  speaker::beep(60, 1);
  speaker::beep(60, 1);
  EXPECT_EQ(fe.bells, 1);
  // The two beeps take 0.24 ms together. Without the pause the third would still fall within 250
  // ms of the first bell and stay silent.
  speaker::pause(125, 1000);  // 250 ms of silence
  speaker::beep(60, 1);
  EXPECT_EQ(fe.bells, 2);
}

TEST_F(SpeakerTest, QuietEnvironmentSilencesTheBell) {
  setenv("VARNOK_QUIET", "1", 1);
  speaker::beep(60, 1000);
  EXPECT_EQ(fe.bells, 0);
  EXPECT_EQ(speaker::beepCount(), 1u);
  setenv("VARNOK_QUIET", "", 1);  // empty means not quiet
  speaker::reset();
  speaker::beep(60, 1000);
  EXPECT_EQ(fe.bells, 1);
}

TEST_F(SpeakerTest, WithoutFrontEndNothingRings) {
  setFrontEnd(nullptr);
  speaker::beep(60, 1000);
  EXPECT_EQ(speaker::beepCount(), 1u);
  EXPECT_EQ(speaker::elapsedMicros(), 120000u);
}

TEST_F(SpeakerTest, RealTimeBeepsTakeTheirTime) {
  fe.real = true;
  auto start = std::chrono::steady_clock::now();
  speaker::beep(25, 1000);  // 50 ms
  speaker::beep(25, 1000);
  auto wall = std::chrono::steady_clock::now() - start;
  EXPECT_GE(wall, std::chrono::milliseconds(100));
  EXPECT_EQ(fe.bells, 1);  // the second came within 250 ms
  EXPECT_EQ(speaker::beepCount(), 2u);
  EXPECT_EQ(speaker::elapsedMicros(), 100000u);
}

}  // namespace

TEST(SpeakerClickTest, ClicksCountAndTakeTimeButRingNoBell) {
  struct Bells : vpc::FrontEnd {
    int rung = 0;
    void present() override {}
    void waitForInput() override {}
    void bell() override { ++rung; }
  } fe;
  unsetenv("VARNOK_QUIET");
  vpc::speaker::reset();
  vpc::setFrontEnd(&fe);
  uint64_t before = vpc::speaker::elapsedMicros();
  vpc::speaker::beep(2, 8000);  // the crosshair's tick
  EXPECT_EQ(fe.rung, 0);
  EXPECT_EQ(vpc::speaker::beepCount(), 1u);
  EXPECT_EQ(vpc::speaker::elapsedMicros() - before, 32000u);
  // This starts only 32 ms after the click, so it rings only because the click did not start the
  // 250 ms wait.
  vpc::speaker::beep(60, 1000);  // the standard warning
  EXPECT_EQ(fe.rung, 1);
  // fe is a local, so the shared pointer must not outlive it.
  vpc::setFrontEnd(nullptr);
}
