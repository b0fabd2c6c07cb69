// Start-up as a user meets it: welcome line, defaults file, colour question,
// version screen, default-drive question, then the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/e2e.h"

namespace fs = std::filesystem;

// Binary mode brings the zero and 0xFF bytes back unchanged. A file that can't be opened gives an
// empty string, so callers check the size or use at() before trusting an index.
static std::string readBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // directory. SetUp still clears it first, since an id can come round again.
    home = fs::temp_directory_path() / ("varnok-home-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home);
  }
  void TearDown() override { fs::remove_all(home); }
  std::string env() const { return "VARNOK_HOME=" + home.string(); }
  void writeDefaults(bool colour) {
    std::string rec(32, '\0');
    rec[0] = 3;  // screen card 3, little-endian
    rec[2] = 2;  // plotter 2
    rec[24] = colour ? char(0xFF) : 0;
    // The temporary stream closes at the end of this statement, so the whole record is on disk
    // before runScript starts.
    std::ofstream(home / "MERIDANE.DFL", std::ios::binary) << rec;
  }
  fs::path home;
};

TEST_F(StartupTest, WithoutDefaultsAsksForColourAndWritesTheFile) {
  // Each SNAP comes before the key that answers the screen it records: c for the colour question,
  // a space for the version screen, Enter for the drive question.
  ScriptRun run = runScript("{SNAP q}c{SNAP v} {SNAP d}\n{SNAP m}", {env()});
  EXPECT_TRUE(contains(run.row(0, "q"), std::string(31, ' ') + "WELCOME TO VARNOK --")) << run.screen("q");
  EXPECT_TRUE(contains(run.screen("q"), " PRESS \"C\" FOR COLOR MONITOR, ANY OTHER KEY FOR MONOCHROME:"));
  EXPECT_TRUE(contains(run.screen("v"), "using the following models:"));
  EXPECT_TRUE(contains(run.screen("d"), " ENTER DRIVE LETTER (A-D), OTHERWISE, JUST PRESS <RETURN>"));
  EXPECT_TRUE(contains(run.screen("m"), "OPTIONS FOR CATEGORY EDIT"));
  // The category bar in the colour set's entry 2.
  EXPECT_EQ(run.attrs("m").substr(0, 2), "2F");
  std::string bytes = readBytes(home / "MERIDANE.DFL");
  ASSERT_EQ(bytes.size(), 32u);
  // The cast matters where char is signed: 0xFF would otherwise compare as -1.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(uint8_t(bytes[i]), i == 24 ? 0xFF : 0) << "byte " << i;
}

TEST_F(StartupTest, AnyOtherKeyChoosesMonochrome) {
  ScriptRun run = runScript("x \n{SNAP m}", {env()});
  EXPECT_EQ(run.attrs("m").substr(0, 2), "70");  // monochrome entry 2
  // at() throws on a short file, which fails the test instead of reading past the end.
  EXPECT_EQ(uint8_t(readBytes(home / "MERIDANE.DFL").at(24)), 0);
}

TEST_F(StartupTest, DefaultsFoundAreShownAndKept) {
  writeDefaults(true);
  // Here k is just a key other than "?". The kept defaults already settle the colour, so the next
  // keys go to the version and drive screens.
  ScriptRun run = runScript("{SNAP f}k \n{SNAP m}", {env()});
  EXPECT_TRUE(contains(run.screen("f"), " Defaults found on main hard disk in C:\\MERIDANE.DFL :")) << run.screen("f");
  EXPECT_TRUE(contains(run.screen("f"), " COLOR: Y SCREEN: 3 PLOTTER: 2"));
  EXPECT_TRUE(contains(run.screen("f"), " PRESS \"?\" TO IGNORE DEFAULTS, ANY OTHER KEY TO KEEP:"));
  EXPECT_FALSE(contains(run.screen("f"), "FOR COLOR MONITOR"));
  EXPECT_EQ(run.attrs("m").substr(0, 2), "2F");
}

TEST_F(StartupTest, QuestionMarkIgnoresTheDefaultsAndRewritesThem) {
  writeDefaults(true);
  // The file says colour and the new answer is monochrome, so attribute 70 and a zero byte 24
  // can't come from the old record.
  ScriptRun run = runScript("?{SNAP q}m \n{SNAP m}", {env()});
  EXPECT_TRUE(contains(run.screen("q"), "FOR COLOR MONITOR")) << run.screen("q");
  EXPECT_EQ(run.attrs("m").substr(0, 2), "70");
  std::string bytes = readBytes(home / "MERIDANE.DFL");
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(uint8_t(bytes[24]), 0);  // the new answer
  EXPECT_EQ(bytes[0], 3);            // the ignored values are written as they stood
}

TEST_F(StartupTest, ShortDefaultsFileCountsAsNone) {
  // Ten bytes end before the colour flag at offset 24, so the record is treated as absent and a
  // full one is written.
  std::ofstream(home / "MERIDANE.DFL", std::ios::binary) << std::string(10, '\x01');
  ScriptRun run = runScript("{SNAP q}c \n", {env()});
  EXPECT_TRUE(contains(run.screen("q"), "FOR COLOR MONITOR")) << run.screen("q");
  EXPECT_EQ(readBytes(home / "MERIDANE.DFL").size(), 32u);
}

TEST(HelpLoopTest, HelpListsCommandsAndExplainsOne) {
  // An empty statement is HELP; Enter at its question goes back.
  ScriptRun list = runScript(kToCommandMode + "\n{SNAP l}\n{SNAP back}");
  EXPECT_TRUE(contains(list.screen("l"), " VALID COMMANDS ARE")) << list.screen("l");
  EXPECT_TRUE(contains(list.screen("back"), " COMMAND?")) << list.screen("back");
  ScriptRun one = runScript(kToCommandMode + "h inv\n{SNAP h}");
  EXPECT_TRUE(contains(one.screen("h"), "INVERT")) << one.screen("h");
  EXPECT_FALSE(contains(one.screen("h"), "NO HELP AVAILABLE")) << one.screen("h");
}
