// The partially penetrating well (model 5) through the commands that fit,
// list, plot and match a model, from a data set read in ASCII form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "dataset/dataset.h"
#include "files/ascii.h"
#include "files/image.h"
#include "analysis/forward.h"
#include "analysis/units.h"
#include "support/e2e.h"

namespace {

// The percentage after "FITTING ERROR:" on a screen, or -1.
double fittingError(const std::string& screen) {
  std::size_t p = screen.find("FITTING ERROR:");
  return p == std::string::npos ? -1.0 : std::atof(screen.c_str() + p + 14);
}

// b = 2 m, d = 5 m below the water table, B = 20 m, rc = rw = 0.05 m, heads
// read off a curve near Kr = 1e-4 m/s, Ss = 1e-5 /m; the start is off.
std::string wellFile() {
  resetDatasetState();
  resetModelsState();
  DataSetImage im = currentDataSet();
  im.dataSetName = Text<8>("KGS");
  im.well.waterTable = 1.0f;
  im.well.screenTop = 6.0f;
  im.well.screenBase = 8.0f;
  im.well.aquiferThickness = 20.0f;
  im.well.casingRadius = im.intakeRadius = 0.05f;
  im.well.initialHead = 1.0f;
  const float t[] = {0.5f, 1, 2, 3, 5, 7, 10, 15, 20, 30, 40, 60, 80, 100};
  const float h[] = {0.974f, 0.949f, 0.904f, 0.863f, 0.79f, 0.724f, 0.64f, 0.521f,
                     0.43f, 0.294f, 0.204f, 0.1f, 0.0498f, 0.0250f};
  im.obs.obsCount = 14;
  for (int i = 1; i <= 14; ++i) {
    im.obs.obsTime(i) = t[i - 1];
    im.obs.obsHead(i) = h[i - 1];
    im.obs.obsMasked(i) = false;
    im.fitTime(i) = t[i - 1];
    im.fitHead(i) = h[i - 1];
  }
  im.fitCount = 14;
  im.model.modelType = kKgsModel;
  im.model.paramCount = 3;
  im.model.param(1) = 2.0e-4f;
  im.model.param(2) = 1.0e-5f;
  im.model.param(3) = 1.0f;
  im.model.param(4) = 0.0f;
  im.model.paramFixed(3) = true;
  std::string text = formatDataSet(im);
  resetDatasetState();
  return text;
}

TEST(KgsCommandsTest, ForwardInvertFixResolutionReportAndInterpret) {
  // READ asks for the header to be checked: Esc leaves the form as read.
  const std::string read = "read kgs.txt\n {ESC}{SNAP r}";
  ScriptRun run = runScript(kToCommandMode + read +
                                "forward\n{SNAP f} invert 5\n{SNAP i} show resolution\n{SNAP s} "
                                "interpret\n\n3{SNAP p}q {SNAP q}fix\n{SNAP x}{END}"
                                "printer is out.txt\nprinter\n{SNAP o} forward\n view\n{SNAP v}",
                            {}, {{"KGS.TXT", wellFile()}}, 120);
  EXPECT_TRUE(contains(run.screen("f"), "CONDUCTIVITY Kr:")) << run.screen("r") << run.screen("f");
  EXPECT_TRUE(contains(run.screen("f"), "FITTING ERROR:")) << run.screen("f");
  EXPECT_TRUE(contains(run.screen("f"), "SPEC. STORAGE Ss:")) << run.screen("f");
  EXPECT_FALSE(contains(run.screen("f"), "not applicable")) << run.screen("f");
  // INVERT ends with FORWARD's listing, at a smaller error.
  EXPECT_GT(fittingError(run.screen("f")), 5.0) << run.screen("f");
  EXPECT_LT(fittingError(run.screen("i")), 0.5 * fittingError(run.screen("f"))) << run.screen("i");
  EXPECT_GT(fittingError(run.screen("i")), 0.0) << run.screen("i");
  EXPECT_TRUE(contains(run.screen("s"), "        A *  0.00  0.00  0.00")) << run.screen("s");
  EXPECT_TRUE(contains(run.screen("p"), "SPECIFIC STORAGE:")) << run.screen("p");
  EXPECT_TRUE(contains(run.screen("p"), "<Q> --> Quit")) << run.screen("p");
  EXPECT_TRUE(contains(run.meta("p"), "mode 16")) << run.meta("p");
  EXPECT_TRUE(contains(run.screen("x"), "FIXED")) << run.screen("x");
  EXPECT_TRUE(contains(run.meta("v"), "mode 16")) << run.meta("v") << run.screen("v");
  std::string out = run.file("OUT.TXT");
  EXPECT_TRUE(contains(out, "TRANSMISSIVITY Kr x B:")) << out;
  EXPECT_TRUE(contains(out, "TOP BOUNDARY:  CONFINED")) << out;
  EXPECT_TRUE(contains(out, "MODEL TYPE: PARTIALLY PENETRATING WELL (KGS model, Hyder et al.)")) << out;
  EXPECT_TRUE(contains(out, "         14     100.0")) << out;
}

}  // namespace
