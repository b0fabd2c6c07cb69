// Curve matching on the EGA card: what W, I and D rub out comes back as it
// was, with no stray pixels where the curve crossed the window edges.
#include <gtest/gtest.h>

#include <map>

#include "support/e2e.h"

namespace {

// Colours of the plot area (below the status rows, above the key menu:
// text rows 3..20 of 14 pixels), counted.
std::map<uint32_t, int> plotColours(const Picture& p) {
  std::map<uint32_t, int> n;
  for (int y = 3 * 14; y < 21 * 14; ++y)
    for (int x = 0; x < p.width; ++x) ++n[p.at(x, y)];
  return n;
}

const std::string kMatch = kToCommandMode + "interpret\n\n3{SNAP start}wp{RIGHT*5}p{SNAP window}";

}  // namespace

TEST(CurveMatchingTest, WindowInvertAndDeleteLeaveNothingBehind) {
  // W then D: the same parameters, so the very picture of the start.
  ScriptRun wd = runScript(kMatch + "d{SNAP deleted}");
  Picture start = wd.picture("start"), deleted = wd.picture("deleted");
  ASSERT_EQ(start.width, 640) << wd.screen("start");
  EXPECT_NE(plotColours(wd.picture("window")), plotColours(start));  // the edges are up
  EXPECT_EQ(plotColours(deleted), plotColours(start));
  EXPECT_EQ(deleted.rgb, start.rgb);

  // W, I, D: another curve, but only the colours the plot draws (no edge
  // grey, no mixture of an edge and the curve) and every symbol pixel.
  ScriptRun wid = runScript(kMatch + "i{SNAP inverted}d{SNAP deleted}");
  ASSERT_TRUE(contains(wid.screen("inverted"), "<Q> --> Quit")) << wid.screen("inverted");
  std::map<uint32_t, int> before = plotColours(wid.picture("start"));
  std::map<uint32_t, int> after = plotColours(wid.picture("deleted"));
  for (const auto& [colour, count] : after)
    EXPECT_TRUE(before.count(colour)) << std::hex << colour << " on " << std::dec << count << " pixels";
  EXPECT_EQ(after[0x5555FF], before[0x5555FF]);  // the observations' light blue
}
