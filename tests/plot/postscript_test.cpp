#include "plot/postscript.h"

#include <gtest/gtest.h>

#include "plot/hardcopy_fixture.h"

namespace {

const std::string kProlog =
    "%!PS-Adobe-1.0\r\n"
    "%%Title: MERIDANE Plot\r\n"
    "%%Creator: MERIDANE\r\n"
    "%%DocumentFonts: Courier\r\n"
    "%%Pages: 1\r\n"
    "%%EndComments\r\n"
    "%\r\n"
    "% PostScript output file from MERIDANE library plotting routines.\r\n"
    "%\r\n"
    "% Procedure definitions:\r\n"
    " /l {lineto} def\r\n"
    " /m {moveto} def\r\n"
    " /t {translate} def\r\n"
    " /r {rotate} def\r\n"
    " /s {show} def\r\n"
    " /sc {scale} def\r\n"
    " /stm {matrix currentmatrix} def\r\n"
    " /rtm {setmatrix} def\r\n"
    "% End procedures.\r\n"
    "% Set font for text.\r\n"
    " /Courier findfont setfont\r\n"
    "%%EndProlog\r\n"
    "%%Page: 1 1\r\n";

const std::string kTrailer =
    "% Termination code.\r\n"
    " 2 setlinewidth\r\n"
    " stroke\r\n"
    " showpage\r\n"
    "%%Trailer\r\n"
    "% End of PostScript file.\r\n";

}  // namespace

using PostScriptTest = HardcopyTest;

TEST_F(PostScriptTest, PlotIsOnePathWithTextInBetween) {
  keys("PLOT\n");
  PLTXY9(0, 0, 1);
  PLTXY9(1, 1, 3);
  PLTXY9(2, 1.5f, 2);
  PLTXY9(1, 1, 12);      // draws like 2
  PLTXY9(0.5f, 0.5f, 13);  // moves like 3
  PLTXY9(80, -1, 2);     // off the page: its edges
  SYMBL9(1, 2, 0.1f, "f(x) and more", 0.0f, 4);
  SYMBL9(0, 0, 0.0f, "", 90.0f, 0);
  PLTXY9(0, 0, 0);
  EXPECT_FALSE(plotChannelOpen());
  EXPECT_FALSE(plotDevice.plotFailed);
  EXPECT_EQ(fileOnC("PLOT.PS"), kProlog +
                                    "  72   72 m\r\n"
                                    " 144  108 l\r\n"
                                    "  72   72 l\r\n"
                                    "  36   36 m\r\n"
                                    "4320    0 l\r\n"
                                    "% Store ctm, draw a string, and restore the ctm.\r\n"
                                    " stm\r\n"
                                    "     72  144 t\r\n"
                                    "     0.0000 r\r\n"
                                    "    10.3200  12.0000 sc\r\n"
                                    "   0 0 m\r\n"
                                    "   (f\\(x\\)) s\r\n"
                                    " rtm\r\n"
                                    // a zero height still gives a usable scale
                                    "% Store ctm, draw a string, and restore the ctm.\r\n"
                                    " stm\r\n"
                                    "      0    0 t\r\n"
                                    "    90.0000 r\r\n"
                                    "     0.0860   0.1000 sc\r\n"
                                    "   0 0 m\r\n"
                                    "   () s\r\n"
                                    " rtm\r\n" +
                                    kTrailer);
}

TEST_F(PostScriptTest, RotatedPlotTurnsThePage) {
  plotterPort.rotatePlot = true;
  plotterPort.rotateWidth = 8.5f;
  keys("TURNED\n");
  PLTXY9(0, 0, 1);
  PLTXY9(0, 0, 0);
  EXPECT_EQ(fileOnC("TURNED.PS"), kProlog +
                                      "% Rotate the plot by 90 degrees.\r\n"
                                      "  8.50 72 mul 0 t\r\n"
                                      " 90 r\r\n"
                                      "% End rotate code.\r\n" +
                                      kTrailer);
}

TEST_F(PostScriptTest, TextStringsAreEscapedAndCut) {
  keys("T\n");
  PLTXY9(0, 0, 1);
  const std::string backslashes(200, '\\');
  SYMBL9(0, 0, 0.1f, "a\\b", 0.0f, 3);
  SYMBL9(0, 0, 0.1f, backslashes, 0.0f, 200);
  SYMBL9(0, 0, 0.1f, std::string(200, 'x'), 0.0f, 200);
  PLTXY9(0, 0, 0);
  std::string out = fileOnC("T.PS");
  // A backslash of the text is one in the picture, not an escape.
  EXPECT_NE(out.find("   (a\\\\b) s\r\n"), std::string::npos);
  // At most 130 characters from the opening parenthesis, never half an escape.
  EXPECT_NE(out.find("   (" + std::string(128, '\\') + ") s\r\n"), std::string::npos);
  EXPECT_NE(out.find("   (" + std::string(129, 'x') + ") s\r\n"), std::string::npos);
}

TEST_F(PostScriptTest, IllegalPenCodeStopsThePlotUntilTheNext) {
  auto& k = keys("BAD\n{ENTER}GOOD\n");
  PLTXY9(0, 0, 1);
  PLTXY9(1, 1, 3);
  PLTXY9(1, 1, 4);
  EXPECT_TRUE(plotDevice.plotFailed);
  EXPECT_NE(shotWith(k, "ILLEGAL PEN CODE 4"), nullptr);
  PLTXY9(2, 2, 2);
  SYMBL9(1, 1, 0.1f, "X", 0.0f, 1);
  PLTXY9(0, 0, 0);
  EXPECT_FALSE(plotChannelOpen());
  EXPECT_EQ(fileOnC("BAD.PS"), kProlog + "  72   72 m\r\n");

  PLTXY9(0, 0, 1);
  EXPECT_FALSE(plotDevice.plotFailed);
  PLTXY9(1, 1, 2);
  PLTXY9(0, 0, 0);
  EXPECT_EQ(fileOnC("GOOD.PS"), kProlog + "  72   72 l\r\n" + kTrailer);
}

TEST_F(PostScriptTest, EscapeAtTheNameWritesNothing) {
  auto& k = keys("{ESC}");
  PLTXY9(0, 0, 1);
  PLTXY9(1, 1, 2);
  SYMBL9(1, 1, 0.1f, "X", 0.0f, 1);
  PLTXY9(0, 0, 0);
  EXPECT_FALSE(plotChannelOpen());
  EXPECT_EQ(shotWith(k, "ERROR"), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(driveC()));
}

TEST_F(PostScriptTest, FailingWriteStopsThePlot) {
  // A device that takes nothing: the error shows once the buffer goes out.
  setEnv("VARNOK_COM1", "/dev/full");
  auto& k = keys("COM1\n{ENTER}");
  PLTXY9(0, 0, 1);
  ASSERT_TRUE(plotChannelOpen());
  for (int i = 0; i < 1000 && !plotDevice.plotFailed; ++i) PLTXY9(1, 1, 2);
  EXPECT_TRUE(plotDevice.plotFailed);
  EXPECT_NE(shotWith(k, "ERROR WRITING THE \".PS\" FILE"), nullptr);
  PLTXY9(0, 0, 0);  // closed without a second message
  EXPECT_FALSE(plotChannelOpen());
  EXPECT_EQ(shotWith(k, "ERROR CLOSING"), nullptr);
}
