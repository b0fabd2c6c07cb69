// Data-set file commands through the command loop.
#include <gtest/gtest.h>

#include "support/e2e.h"

// Every test here begins with this: OPEN gets a name without an extension, and the batch test
// finds the same file as TESTS.DAT. The y has no Enter after it because it answers a one-key
// question.
static const std::string kOpenNew = kToCommandMode + "open tests\ny";

TEST(FilesLoopTest, SaveFooWarnsAboutTheWordAndStillSavesUnderIt) {
  ScriptRun run = runScript(kOpenNew + "save foo\n{SNAP sv}show file\n{SNAP sf}");
  EXPECT_TRUE(contains(run.screen("sv"), " \"FOO       \" IS INVALID")) << run.screen("sv");
  EXPECT_TRUE(contains(run.screen("sf"), "1 FOO")) << run.screen("sf");
}

TEST(FilesLoopTest, GetAndNextFetchAndShowTheDataSet) {
  // RENAME changes only the current set's name, so one set is saved three times, in the order ONE,
  // TWO, THREE.
  ScriptRun run = runScript(kOpenNew +
                            "rename one; save\nrename two; save\nrename three; save\n"
                            "get two\n{SNAP get}next\n{SNAP next}next is 100\n{SNAP last}next\n{SNAP past}");
  EXPECT_TRUE(contains(run.screen("get"), "DATA SET: TWO")) << run.screen("get");
  // ONE, not THREE: GET TWO does not move the place NEXT reads from.
  EXPECT_TRUE(contains(run.screen("next"), "DATA SET: ONE")) << run.screen("next");
  // A count of 100 stops at the last of the three sets; only the NEXT after it fails.
  EXPECT_TRUE(contains(run.screen("last"), "DATA SET: THREE")) << run.screen("last");
  EXPECT_TRUE(contains(run.screen("past"), "NOT AVAILABLE")) << run.screen("past");
}

TEST(FilesLoopTest, BatchInvertsSubmittedSetsAndSummarisesTheOthers) {
  ScriptRun run = runScript(kOpenNew + "rename plain; save\nrename sub; submit\nbatch tests.dat\n{SNAP b}");
  std::string s = run.screen("b");
  EXPECT_TRUE(contains(s, "DATA SET: PLAIN, ERROR = : 334.9%")) << s;  // the stored parameters' error
  // (334.91 % from mpmath heads of the reference script at S = 3.9e-5, T = 2e-3)
  EXPECT_TRUE(contains(s, "CONVERGENCE IN")) << s;
  EXPECT_TRUE(contains(s, "DATA SET SUB REPLACED ON TESTS.DAT")) << s;
  // The file name given as BATCH's second word must not be taken for an unknown word.
  EXPECT_FALSE(contains(s, "IS INVALID")) << s;
}
