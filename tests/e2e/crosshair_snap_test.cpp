// Key scripts see the blinking crosshair: a snapshot taken while it blinks
// shows it, so a test can tell where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "support/e2e.h"

namespace {

struct Arm {
  int row = 0, centre = 0, length = 0;
};

// Runs of at least `length` pixels along a row where two pictures differ
// between the text rows at the top and the bottom (14 pixels each on this
// card), with their centre column.
std::vector<Arm> horizontalArms(const Picture& a, const Picture& b, int length) {
  std::vector<Arm> arms;
  for (int y = 3 * 14; y < 21 * 14; ++y)
    for (int x = 0; x < a.width;) {
      // The centre, drawn by both arms, is back as it was: a gap of one.
      auto differs = [&](int at) { return at < a.width && a.at(at, y) != b.at(at, y); };
      int end = x;
      while (differs(end) || (end > x && differs(end + 1))) ++end;
      if (end - x >= length) arms.push_back({y, (x + end - 1) / 2, end - x});
      x = end + 1;
    }
  return arms;
}

int litAlong(const Picture& p, const Arm& arm) {
  int n = 0;
  for (int x = arm.centre - arm.length / 2; x <= arm.centre + arm.length / 2; ++x) n += p.at(x, arm.row) != 0;
  return n;
}

}  // namespace

TEST(CrosshairSnapTest, SnapshotWhileTheCrosshairBlinksShowsIt) {
  // INTERPRET on the EGA card, then W: the window pick's crosshair on the
  // first point; Right moves it to the next one, later in time.
  ScriptRun run = runScript(kToCommandMode + "interpret\n\n3w{SNAP on}{RIGHT}{SNAP moved}");
  Picture on = run.picture("on"), moved = run.picture("moved");
  ASSERT_EQ(on.width, 640) << run.screen("on");
  ASSERT_EQ(moved.width, 640);
  EXPECT_TRUE(contains(run.screen("on"), "Use <P> to pick edge of analysis window")) << run.screen("on");
  // Arms of 0.3 inch each way, 19 pixels on this card: the two pictures
  // differ by two crosses, the first one's on the left.
  std::vector<Arm> arms = horizontalArms(on, moved, 39);
  ASSERT_EQ(arms.size(), 2u);
  std::sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) { return a.centre < b.centre; });
  EXPECT_GT(arms[1].centre, arms[0].centre + 20);
  EXPECT_GT(litAlong(on, arms[0]), litAlong(moved, arms[0]));
  EXPECT_GT(litAlong(moved, arms[1]), litAlong(on, arms[1]));
}
