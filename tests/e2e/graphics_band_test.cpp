// The text rows of the interactive plots on every screen card: the bottom
// band the plot leaves free, and a plot untouched when they are cleared.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

namespace {

struct Card {
  const char* keys;  // the card menu's answers
  int width, height;
  int quitRow;       // text rows of the program's rows 24 and 23; -1: drawn text
  int pressRow;
  int bandTop;       // first pixel row of text row 21 of the program's 25
  bool twoColour = false;  // one bit a pixel: a set pixel is white
};

// By hand from the cards' text cells: 8 x 8 (CGA; 400-line cards use the
// doubled grid), 8 x 14 (EGA; Hercules 14-pixel rows drawn from y - 10 of
// 14 x row + 7), 8 x 16 (VGA family, the rows from 19 on moved down by the
// rows the page has beyond 25).
const Card kCards[] = {
    {"1", 640, 200, 24, 23, 21 * 8, true},          {"2", 640, 400, 48, 46, 42 * 8, true},
    {"3", 640, 350, 24, 23, 21 * 14},         {"4", 640, 350, 24, 23, 21 * 14, true},
    {"5", 720, 348, -1, -1, 14 * 21 + 7 - 10, true}, {"6", 640, 400, 48, 46, 42 * 8, true},
    {"7 ", 640, 400, 48, 46, 42 * 8},         {"88", 640, 480, 29, 28, 26 * 16},
    {"8E\n", 800, 600, 36, 35, 33 * 16},      {"8S\n", 1024, 768, 47, 46, 44 * 16},
};

bool litRow(const Picture& p, int y) {
  for (int x = 0; x < p.width; ++x)
    if (p.at(x, y) != 0) return true;
  return false;
}

}  // namespace

// Also: the two-colour cards show the plot white, like their text.
TEST(GraphicsBandTest, InterpretTextStaysInTheBottomBandOnEveryCard) {
  for (const Card& c : kCards) {
    // The key menu, then Q: its rows cleared for "PRESS ANY KEY TO CONTINUE".
    ScriptRun run = runScript(kToCommandMode + "interpret\n\n" + c.keys + "{SNAP menu}q{SNAP cleared}");
    Picture menu = run.picture("menu"), cleared = run.picture("cleared");
    ASSERT_EQ(menu.width, c.width) << c.keys << "\n" << run.screen("menu");
    ASSERT_EQ(menu.height, c.height) << c.keys;
    ASSERT_EQ(cleared.width, c.width) << c.keys;
    if (c.quitRow >= 0) {
      EXPECT_TRUE(contains(run.row(c.quitRow, "menu"), "<Q> --> Quit")) << c.keys << "\n" << run.screen("menu");
      EXPECT_TRUE(contains(run.row(c.pressRow, "cleared"), "PRESS ANY KEY TO CONTINUE"))
          << c.keys << "\n" << run.screen("cleared");
    }
    // The band holds the text, the plot ends above it and keeps every pixel.
    bool text = false;
    for (int y = c.bandTop; y < c.height; ++y) text = text || litRow(menu, y);
    EXPECT_TRUE(text) << c.keys;
    int differing = 0;
    for (int y = 0; y < c.bandTop; ++y)
      for (int x = 0; x < c.width; ++x) differing += menu.at(x, y) != cleared.at(x, y);
    EXPECT_EQ(differing, 0) << c.keys;
    // The vertical title beside the 0.001 label stays on the page: nothing
    // is pressed against its left edge.
    int edge = 0;
    for (int y = 0; y < c.bandTop; ++y) edge += menu.at(0, y) != 0;
    EXPECT_EQ(edge, 0) << c.keys;
    if (c.twoColour) {
      int coloured = 0;
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) coloured += menu.at(x, y) != 0 && menu.at(x, y) != 0xFFFFFF;
      EXPECT_EQ(coloured, 0) << c.keys;
    }
  }
}

namespace {

// Pixels of text rows first..last (14 pixels each on the EGA card) that differ.
int bandDifference(const Picture& a, const Picture& b, int first, int last) {
  int n = 0;
  for (int y = 14 * first; y < 14 * (last + 1); ++y)
    for (int x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

const std::string kSlopePick = kToCommandMode + "edit model\n2\ninterpret\n\n3";

}  // namespace

// What a question or a pick leaves behind on the EGA card: the help row
// comes back whole after N, and MASK's key menu looks as it does after a
// fresh start, not in the colour the pick left.
TEST(GraphicsBandTest, SlopePickAndMaskLeaveNoText) {
  ScriptRun pick = runScript(kSlopePick + "{SNAP pick}{END}{SNAP ask}n\n{SNAP no}{END}y\n mask\n{SNAP mask}");
  ASSERT_TRUE(contains(pick.screen("ask"), "DO YOU REALLY WANT TO END THIS PICK?")) << pick.screen("ask");
  EXPECT_EQ(pick.row(24, "no"), "Use CURSOR PAD to move or end") << pick.screen("no");
  EXPECT_EQ(bandDifference(pick.picture("pick"), pick.picture("no"), 24, 24), 0);

  ScriptRun fresh = runScript(kToCommandMode + "edit model\n2\nmask\n3{SNAP mask}");
  ASSERT_TRUE(contains(fresh.screen("mask"), "M --> Mask Point")) << fresh.screen("mask");
  EXPECT_EQ(pick.row(22, "mask"), fresh.row(22, "mask")) << pick.screen("mask");
  EXPECT_EQ(bandDifference(pick.picture("mask"), fresh.picture("mask"), 22, 24), 0);
}

// PLOTTER PLATE: the plot-file name is asked on a clean screen, not over
// the plate form's last rows.
TEST(GraphicsBandTest, PlotFileNameAfterThePlateForm) {
  ScriptRun run = runScript(kToCommandMode + "plotter is\nAnplotter plate\n{END} {SNAP name}");
  ASSERT_TRUE(contains(run.screen("name"), "ENTER NAME OF PLOT FILE")) << run.screen("name");
  EXPECT_FALSE(contains(run.screen("name"), "Plate Label is")) << run.screen("name");
  EXPECT_FALSE(contains(run.screen("name"), "Use CURSOR PAD to move or end")) << run.screen("name");
}

// MASK's key menu and the slope pick's rows in the band too, on the large
// VGA pages as on the normal one (rows 23 and 24 of the program's 25).
TEST(GraphicsBandTest, MaskAndSlopePickRowsInTheBand) {
  struct Case { const char* card; int row23, row24; } cases[] = {
      {"88", 28, 29}, {"8E\n", 35, 36}, {"8S\n", 46, 47}};
  for (const Case& c : cases) {
    ScriptRun mask = runScript(kToCommandMode + "mask\n" + c.card + "{SNAP s}");
    EXPECT_TRUE(contains(mask.row(c.row23, "s"), "Q --> Quit Mask Edit")) << c.card << "\n" << mask.screen("s");
    EXPECT_EQ(mask.row(c.row24, "s"), "Use CURSOR PAD to move.") << c.card;
    ScriptRun pick = runScript(kToCommandMode + "edit model\n2\ninterpret\n\n" + c.card + "{SNAP s}");
    EXPECT_EQ(pick.row(c.row24, "s"), "Use CURSOR PAD to move or end") << c.card << "\n" << pick.screen("s");
  }
}
