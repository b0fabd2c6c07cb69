#include "plot/pictures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <limits>
#include <vector>

#include "console/console.h"
#include "plot/hardcopy_fixture.h"
#include "plot/pens.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A PNG decoded by libpng, with the resolution of its pHYs chunk.
struct Decoded {
  int width = 0, height = 0;
  double dotsPerInch = 0.0;
  std::vector<uint8_t> rgb;
  Rgb at(int x, int y) const {
    const uint8_t* p = &rgb[std::size_t((y * width + x) * 3)];
    return {p[0], p[1], p[2]};
  }
};

Decoded decodePng(const std::string& bytes) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  image.format = PNG_FORMAT_RGB;
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) return d;
  d.width = int(image.width);
  d.height = int(image.height);
  // pHYs: 4 bytes per unit in X, 4 in Y, unit 1 = metre.
  std::size_t at = bytes.find("pHYs");
  if (at != std::string::npos && at + 13 <= bytes.size() && bytes[at + 12] == 1) {
    uint32_t perMetre = 0;
    for (int i = 0; i < 4; ++i) perMetre = perMetre << 8 | uint8_t(bytes[at + 4 + std::size_t(i)]);
    d.dotsPerInch = perMetre * 0.0254;
  }
  return d;
}

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace

class PicturesTest : public HardcopyTest {
 protected:
  void SetUp() override {
    HardcopyTest::SetUp();
    resetPictureState();
  }
};

TEST_F(PicturesTest, PngLinesTakeTheScreensHuesInPrintColoursOnWhite) {
  keys("DLINES\n");
  openPlotTarget();
  PLOTXY(0.0f, 1.0f, kPlotStart);  // hardcopy only: the menu, then the name
  PLOTXY(1.0f, 1.0f, kPenUp);
  PLOTXY(3.0f, 2.0f, kPenDown);  // white on the screen: black
  setPenColour(4);              // light blue on the screen: blue
  PLOTXY(3.0f, 1.0f, kPenDown);
  setPenColour(6);              // light cyan on the screen: black
  PLOTXY(1.0f, 1.0f, kPenDown);
  setPenColour(9);              // yellow on the screen: amber
  PLOTXY(1.0f, 2.0f, kPenDown);
  PLOTXY(0.0f, 0.0f, kPlotEnd);
  EXPECT_FALSE(plotChannelOpen());

  Decoded png = decodePng(fileOnC("LINES.PNG"));
  // Lines from 1 to 3 inches across and 1 to 2 up, a quarter inch round
  // them, at 300 dots per inch; the page's top left is (0.75, 2.25).
  EXPECT_EQ(png.width, 750);
  EXPECT_EQ(png.height, 450);
  EXPECT_NEAR(png.dotsPerInch, 300.0, 0.01);
  auto pixel = [&](double x, double y) {
    return png.at(int((x - 0.75) * 300.0), int((2.25 - y) * 300.0));
  };
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  EXPECT_EQ(pixel(2.0, 1.5), black);
  EXPECT_EQ(pixel(3.0, 1.5), (Rgb{40, 40, 200}));
  EXPECT_EQ(pixel(2.0, 1.0), black);
  EXPECT_EQ(pixel(1.0, 1.5), (Rgb{150, 95, 0}));
  EXPECT_EQ(pixel(2.5, 1.2), white);
  EXPECT_EQ(pixel(0.8, 2.2), white);
}

TEST_F(PicturesTest, SvgLabelIsTextOnceAndMarkersAreStrokes) {
  keys("BLABEL\n");
  openPlotTarget();
  PLOTXY(0.0f, 1.0f, kPlotStart);
  PLOTXY(1.0f, 1.0f, kPenUp);
  PLOTXY(4.0f, 3.0f, kPenDown);
  // Four passes on paper pens and on the screen; one text element here.
  SYMBOL(1.0f, 2.0f, 0.2f, "  a<b&c  ", 30.0f, 9);
  SYMBOL(2.0f, 2.0f, 0.1f, "\x01", 0.0f, -1);  // the octagon marker
  // What is no position lands on the page's edge; what is no size is left out.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  PLOTXY(nan, 1.0f, kPenDown);
  SYMBOL(1.0f, 1.0f, nan, "NaN", 0.0f, 3);
  SYMBOL(1.0f, 1.0f, -0.1f, "NEG", 0.0f, 3);
  PLOTXY(0.0f, 0.0f, kPlotEnd);
  const std::string svg = fileOnC("LABEL.SVG");
  ASSERT_EQ(svg.rfind("<?xml", 0), 0u) << svg.substr(0, 200);
  EXPECT_EQ(count(svg, "<text"), 1) << svg;
  EXPECT_NE(svg.find(">a&lt;b&amp;c</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("rotate(-30.000 "), std::string::npos);
  EXPECT_NE(svg.find("font-family=\"DejaVu Sans"), std::string::npos);
  // 0.2 inch stroke letters have capitals of 6/7 of it: the font whose
  // capitals are 0.729 of its size is 0.235 inch, 16.931 points.
  EXPECT_NE(svg.find("font-size=\"16.931\""), std::string::npos) << svg;
  // The line and the marker's eight sides (in one or more paths).
  EXPECT_GE(count(svg, "<path"), 2);
}

TEST_F(PicturesTest, WideLettersStayInTheStrokeLabelsSpace) {
  // Ten stroke letters 0.2 inch high take (9 x 6 + 4) / 7 x 0.2 = 1.657
  // inch from x = 1, their advance 10 x 6 / 7 x 0.2 = 1.714 inch. Sans W's
  // at the stroke font's size would take some 2.3 inch and run out of a
  // title block's box.
  keys("DWIDE\n");
  openPlotTarget();
  PLOTXY(0.0f, 1.0f, kPlotStart);
  PLOTXY(0.5f, 0.5f, kPenUp);
  PLOTXY(0.5f, 0.6f, kPenDown);  // the page reaches from x = 0.5 at least
  PLOTXY(4.0f, 0.6f, kPenUp);
  PLOTXY(4.0f, 0.5f, kPenDown);  // to x = 4
  SYMBOL(1.0f, 1.0f, 0.2f, "WWWWWWWWWW", 0.0f, 10);
  PLOTXY(0.0f, 0.0f, kPlotEnd);
  Decoded png = decodePng(fileOnC("WIDE.PNG"));
  ASSERT_GT(png.width, 0);
  // The page's left edge is x = 0.25; the text's rows are above y = 0.9.
  int left = png.width, right = -1;
  const int textBottom = png.height - int((0.9 - 0.25) * 300.0);
  for (int y = 0; y < textBottom; ++y)
    for (int x = 0; x < png.width; ++x)
      if (png.at(x, y) != Rgb{255, 255, 255}) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "no text drawn";
  EXPECT_GE(0.25 + left / 300.0, 1.0 - 0.04);
  EXPECT_LE(0.25 + right / 300.0, 1.0 + 1.657 + 0.04);
  EXPECT_GE(0.25 + right / 300.0, 1.0 + 1.657 - 0.1);  // narrowed, not shrunk away
}

TEST_F(PicturesTest, FileNamingFailuresAndTheLastFileWritten) {
  // Esc at the name: no file, no message.
  auto& k = keys("C{ESC}");
  openPlotTarget();
  PLOTXY(0.0f, 1.0f, kPlotStart);
  PLOTXY(1.0f, 1.0f, kPenDown);
  SYMBOL(1.0f, 1.0f, 0.1f, "X", 0.0f, 1);
  PLOTXY(0.0f, 0.0f, kPlotEnd);
  EXPECT_FALSE(plotChannelOpen());
  EXPECT_EQ(shotWith(k, "ERROR"), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(driveC()));

  // A device that takes nothing: told when the picture goes out.
  setEnv("VARNOK_COM1", "/dev/full");
  auto& full = keys("COM1\n{ENTER}");
  openPlotTarget();
  PLOTXY(0.0f, 1.0f, kPlotStart);
  PLOTXY(1.0f, 1.0f, kPenDown);
  PLOTXY(0.0f, 0.0f, kPlotEnd);
  EXPECT_TRUE(plotDevice.plotFailed);
  EXPECT_NE(shotWith(full, "ERROR WRITING THE \".PDF\" FILE"), nullptr);
  EXPECT_NE(shotWith(full, "NO SPACE LEFT ON DEVICE"), nullptr);  // and why
  EXPECT_EQ(shotWith(full, "ERROR CLOSING"), nullptr);
  EXPECT_FALSE(plotChannelOpen());

  // The next plot shows the file written last and starts clean.
  auto& next = keys("GOOD\n");
  openPlotTarget();
  PLOTXY(0.0f, 1.0f, kPlotStart);
  EXPECT_FALSE(plotDevice.plotFailed);
  PLOTXY(0.0f, 0.0f, kPlotEnd);
  EXPECT_NE(shotWith(next, " LAST PLOT FILE WRITTEN WAS COM1"), nullptr);
  EXPECT_EQ(fileOnC("GOOD.PDF").rfind("%PDF-", 0), 0u);
}

TEST_F(PicturesTest, PngResolutionKeepsHugePagesInMemory) {
  const struct {
    double width, height, dpi;
  } cases[] = {
      {10.5, 8.4, 300.0},
      {26.0, 26.0, 300.0},   // 60.8 million dots
      {36.0, 24.0, 272.0},   // sqrt(64e6 / 864) = 272.2
      {60.5, 48.5, 147.0},   // the largest page: sqrt(64e6 / 2934.25) = 147.7
  };
  for (const auto& c : cases)
    EXPECT_EQ(pngDotsPerInch(c.width, c.height), c.dpi) << c.width << " x " << c.height;
}

// The labels' font is read from the file the build found; where that file
// is gone, is no font or holds another one, fontconfig finds the family
// and the files come out the same.
TEST_F(PicturesTest, LabelFontFromItsFileOrFromFontconfigGivesTheSameFiles) {
#ifndef VARNOK_LABEL_FONT_FILE
  GTEST_SKIP() << "the build found no DejaVu Sans file";
#else
  const std::string file = VARNOK_LABEL_FONT_FILE;
  auto plot = [&](const std::string& key, const std::string& name) {
    resetPlotterState();  // the menu again, for the device key
    resetPlotCallsState();
    keys(key + "FONT\n");
    openPlotTarget();
    PLOTXY(0.0f, 1.0f, kPlotStart);
    PLOTXY(1.0f, 1.0f, kPenUp);
    PLOTXY(3.0f, 2.0f, kPenDown);
    SYMBOL(1.0f, 2.0f, 0.2f, "Observations 1.5E-4 sq. m/sec", 0.0f, 29);
    SYMBOL(1.0f, 1.0f, 0.1f, "TIME (SEC)", 30.0f, 10);
    PLOTXY(0.0f, 0.0f, kPlotEnd);
    std::string bytes = fileOnC(name);
    // The one line that differs from run to run.
    std::size_t at = bytes.find("/CreationDate (");
    if (at != std::string::npos) bytes.erase(at, bytes.find(')', at) - at);
    return bytes;
  };
  ASSERT_TRUE(setLabelFontFile(file));
  const std::string pdf = plot("C", "FONT.PDF"), png = plot("D", "FONT.PNG");
  ASSERT_NE(pdf.find("DejaVuSans"), std::string::npos);
  ASSERT_GT(decodePng(png).width, 0);
  const std::string bold = file.substr(0, file.rfind('/') + 1) + "DejaVuSans-Bold.ttf";
  for (const std::string& other :
       {std::string("/nonexistent/DejaVuSans.ttf"), std::string(VARNOK_SOURCE_DIR "/data/VARNOK.HLP"), bold}) {
    SCOPED_TRACE(other);
    if (other == bold && !std::filesystem::exists(bold)) continue;
    EXPECT_FALSE(setLabelFontFile(other));
    EXPECT_TRUE(plot("C", "FONT.PDF") == pdf);
    EXPECT_TRUE(plot("D", "FONT.PNG") == png);
  }
  EXPECT_TRUE(setLabelFontFile(file));
#endif
}
