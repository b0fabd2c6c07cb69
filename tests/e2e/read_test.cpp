// READ through the command loop: files by their real names, logger exports.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

TEST(ReadTest, AFileIsReadByItsRealName) {
  ScriptRun run = runScript(kToCommandMode + "read MW7_insitu.2026-03-13.csv\n{SNAP r}{ESC}{ESC}" +
                                "read c:\\\n{SNAP d} ",
                            {}, {{"MW7_insitu.2026-03-13.csv", "time head\n1 0.5\n2 0.25\n"}});
  EXPECT_TRUE(contains(run.screen("r"), "2 OBSERVATIONS READ FROM MW7_INSITU.2026-03-13.CSV")) << run.screen("r");
  EXPECT_FALSE(contains(run.screen("r"), "IS INVALID")) << run.screen("r");
  // A name that cannot be a file says why.
  EXPECT_TRUE(contains(run.screen("d"), "C:\\ NAMES A DIRECTORY, NOT A FILE")) << run.screen("d");
}

}  // namespace
