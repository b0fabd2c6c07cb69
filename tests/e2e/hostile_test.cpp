// Hostile input and unlucky hosts through the command loop: every case
// ends, says what went wrong, and loses nothing.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

TEST(HostileTest, AnAbsurdPlateSideIsRefusedAndThePlotEnds) {
  // The right side typed as 1E30: the inch marks of the preview were
  // counted without end.
  ScriptRun run = runScript(kToCommandMode + "view plate\n\n0.5\n1e30\n{SNAP refused}{END} 3", {}, {}, 30);
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(contains(run.screen("refused"), "VALUE MUST BE BETWEEN")) << run.screen("refused");
}

}  // namespace
