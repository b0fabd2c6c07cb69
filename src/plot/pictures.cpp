#include "plot/pictures.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "plot/plotcalls.h"
#include "plot/plotter.h"
#include "plot/screen.h"
#include "plot/strokefont.h"

namespace {

// Positions are clamped to the PostScript page's 60 x 48 inches.
constexpr float kUnitsPerInch = 1000.0f, kLimitX = 60000.0f, kLimitY = 48000.0f;
constexpr double kMargin = 0.25;          // inches round what the plot holds
constexpr double kLineWidth = 1.0 / 72.0; // one point
constexpr double kPngDpi = 300.0;
constexpr double kPngMaxPixels = 64.0e6;  // 256 MB of picture at most
// The stroke font's capitals are 6 of its 7 units high; DejaVu Sans's
// capitals are 0.729 of its size. Letters advance 6 units.
constexpr double kFontPerHeight = (6.0 / 7.0) / 0.729;
constexpr double kAdvancePerHeight = 6.0 / 7.0;  // of the stroke font
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr const char* kSvgFontFamily = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";

struct Point {
  float x, y;
};
struct Path {
  int colour;  // BIOS colour
  std::vector<Point> points;
};
struct Label {
  double x, y, size, angle;  // size: the font's, in page inches
  std::string text;
  int colour;
};

struct Picture {
  bool open = false;  // a plot is running into a named file
  PictureFormat format = PictureFormat::svg;
  std::vector<Path> paths;
  std::vector<Label> labels;
  int colour = 15;
  bool drawing = false;  // the last path goes on from the pen
  Point pen{0.0f, 0.0f};
};
Picture P;

// The screen's EGA colours on white paper, each of the same hue but dark
// enough to read in print (at least 4.5:1 against white, as WCAG asks of
// text): the yellow model curve turns amber, the light blue points blue;
// what is drawn light there (light cyan, white) is black here.
struct Rgb {
  double r, g, b;
};
Rgb paperColour(int bios) {
  static constexpr unsigned char kPrint[16][3] = {
      {0, 0, 0},      {0, 0, 170},   {0, 120, 0},  {0, 110, 110},
      {170, 0, 0},    {170, 0, 170}, {150, 75, 0}, {90, 90, 90},
      {85, 85, 85},   {40, 40, 200}, {0, 125, 0},  {0, 0, 0},
      {200, 0, 0},    {160, 0, 160}, {150, 95, 0}, {0, 0, 0}};
  if (bios < 0 || bios > 15) bios = 0;
  return {kPrint[bios][0] / 255.0, kPrint[bios][1] / 255.0, kPrint[bios][2] / 255.0};
}

// The pen position in page inches after the shared conversion.
Point convert(float x, float y) {
  setPlotterScale(kUnitsPerInch, kLimitX, kLimitY);
  toDeviceUnits(x, y);
  // A NaN passes the clamps: it lands on the edge, as on the other devices.
  auto edge = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  return {edge(plotDevice.penX), edge(plotDevice.penY)};
}

void moveTo(Point p) {
  P.pen = p;
  P.drawing = false;
}

void drawTo(Point p) {
  if (!P.drawing) {
    P.paths.push_back({P.colour, {P.pen}});
    P.drawing = true;
  }
  P.paths.back().points.push_back(p);
  P.pen = p;
}

// One marker of the stroke font, as the screen draws it but in inches.
void strokeMarker(Point at, float height, int code, float angle) {
  const double u = height / 7.0, a = angle * 0.01745329;
  const double s = std::sin(a), c = std::cos(a);
  double sx = at.x, sy = at.y;
  if (code > 127) code = 32;
  if (code < 32) {
    sx += u * (-2.0 * c + 3.0 * s);
    sy += u * (-2.0 * s - 3.0 * c);
  }
  for (uint8_t b : strokeGlyph(code)) {
    int gx = b & 7, gy = (b >> 3) & 7;
    Point p{float(sx + u * (gx * c - gy * s)), float(sy + u * (gx * s + gy * c))};
    if (b & 0x40)
      moveTo(p);
    else
      drawTo(p);
  }
  moveTo(at);
}

struct Box {
  double left = 1e30, bottom = 1e30, right = -1e30, top = -1e30;
  void add(double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
  bool empty() const { return left > right; }
};

// The labels' font read straight from its file: fontconfig's start-up
// (reading all its configuration) would cost more than the whole plot.
// Where the file the build found is missing or holds another font,
// fontconfig finds the family as before.
#ifdef VARNOK_LABEL_FONT_FILE
std::string labelFontFile = VARNOK_LABEL_FONT_FILE;
#else
std::string labelFontFile;
#endif
cairo_font_face_t* labelFace = nullptr;
bool labelFaceTried = false;

const cairo_user_data_key_t kFreeTypeFaceKey{};

void releaseFreeTypeFace(void* data) {
  auto* face = static_cast<FT_Face>(data);
  FT_Library library = face->glyph->library;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

cairo_font_face_t* faceFromFile(const std::string& path) {
  if (path.empty()) return nullptr;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return nullptr;
  }
  if (!face->family_name || std::strcmp(face->family_name, kFontFamily) != 0 ||
      !face->style_name || std::strcmp(face->style_name, "Book") != 0) {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return nullptr;
  }
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(cairoFace, &kFreeTypeFaceKey, face, releaseFreeTypeFace) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairoFace);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return nullptr;
  }
  return cairoFace;
}

void selectFont(cairo_t* cr, double size) {
  if (!labelFaceTried) {
    labelFace = faceFromFile(labelFontFile);
    labelFaceTried = true;
  }
  if (labelFace)
    cairo_set_font_face(cr, labelFace);
  else
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  // Unhinted metrics: a label is as wide on every page and at every size.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  // The outlines hinted lightly on a picture, as fontconfig's defaults
  // have them; a PDF page keeps them unhinted.
  if (labelFace && cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE)
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// How far a label of that font size (inches) advances.
double textAdvance(const std::string& text, double size) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  selectFont(cr, size * 72.0);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return e.x_advance / 72.0;
}

// What the plot holds: its lines and the inked boxes of its labels.
Box extent() {
  Box b;
  for (const Path& p : P.paths)
    for (Point q : p.points) b.add(q.x, q.y);
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  for (const Label& l : P.labels) {
    // Measured in points, where the font's metrics are made for.
    selectFont(cr, l.size * 72.0);
    cairo_text_extents_t e;
    cairo_text_extents(cr, l.text.c_str(), &e);
    const double a = l.angle * 0.0174532925199, s = std::sin(a), c = std::cos(a);
    for (double along : {e.x_bearing, e.x_bearing + e.width})
      for (double down : {e.y_bearing, e.y_bearing + e.height}) {
        const double u = along / 72.0, v = -down / 72.0;
        b.add(l.x + u * c - v * s, l.y + u * s + v * c);
      }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  if (b.empty()) b.add(0.0, 0.0);
  b.left -= kMargin;
  b.bottom -= kMargin;
  b.right += kMargin;
  b.top += kMargin;
  return b;
}

// Page inches to the picture's units (points or dots, top down). The plot
// fills the page (box) or, on a paper size chosen, is made to fit that
// paper (shrunk by fit, never enlarged) and centred on it.
struct Page {
  Box box;
  double scale;
  double fit = 1.0;  // of the plot's inches to the paper's
  double paperWidth = 0.0, paperHeight = 0.0;  // inches, 0: the plot's own
  double width() const { return (paperWidth > 0.0 ? paperWidth : box.right - box.left) * scale; }
  double height() const { return (paperHeight > 0.0 ? paperHeight : box.top - box.bottom) * scale; }
  double offsetX() const {
    return paperWidth > 0.0 ? (paperWidth - (box.right - box.left) * fit) / 2.0 : 0.0;
  }
  double offsetY() const {
    return paperHeight > 0.0 ? (paperHeight - (box.top - box.bottom) * fit) / 2.0 : 0.0;
  }
  double x(double inches) const { return (offsetX() + (inches - box.left) * fit) * scale; }
  double y(double inches) const { return (offsetY() + (box.top - inches) * fit) * scale; }
};

// The page of the plot: its own size, or the paper chosen.
Page pageFor(const Box& box, double scale) {
  Page page{box, scale};
  double w = 0.0, h = 0.0;
  paperSize(plotPaper(), w, h);
  if (w > 0.0) {
    page.paperWidth = w;
    page.paperHeight = h;
    page.fit = std::min({1.0, w / (box.right - box.left), h / (box.top - box.bottom)});
  }
  return page;
}

void setColour(cairo_t* cr, int bios) {
  Rgb c = paperColour(bios);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void draw(cairo_t* cr, const Page& page, bool withText) {
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_set_line_width(cr, kLineWidth * page.scale);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Path& p : P.paths) {
    setColour(cr, p.colour);
    cairo_move_to(cr, page.x(p.points[0].x), page.y(p.points[0].y));
    for (std::size_t i = 1; i < p.points.size(); ++i)
      cairo_line_to(cr, page.x(p.points[i].x), page.y(p.points[i].y));
    cairo_stroke(cr);
  }
  if (!withText) return;
  for (const Label& l : P.labels) {
    setColour(cr, l.colour);
    selectFont(cr, l.size * page.fit * page.scale);
    cairo_save(cr);
    cairo_move_to(cr, page.x(l.x), page.y(l.y));
    cairo_rotate(cr, -l.angle * 0.0174532925199);
    cairo_show_text(cr, l.text.c_str());
    cairo_restore(cr);
  }
}

cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

std::string xmlEscaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// cairo writes SVG text as glyph outlines, which no one can search or
// select: the labels go in as text elements instead.
std::string svgLabels(const Page& page) {
  std::string out;
  for (const Label& l : P.labels) {
    Rgb c = paperColour(l.colour);
    const std::string x = number(page.x(l.x)), y = number(page.y(l.y));
    out += "<text xml:space=\"preserve\" x=\"" + x + "\" y=\"" + y + "\" font-family=\"" +
           kSvgFontFamily + "\" font-size=\"" + number(l.size * page.fit * page.scale) +
           "\" fill=\"rgb(" +
           std::to_string(int(c.r * 255 + 0.5)) + "," + std::to_string(int(c.g * 255 + 0.5)) +
           "," + std::to_string(int(c.b * 255 + 0.5)) + ")\"";
    if (l.angle != 0.0) out += " transform=\"rotate(" + number(-l.angle) + " " + x + " " + y + ")\"";
    out += ">" + xmlEscaped(l.text) + "</text>\n";
  }
  return out;
}

// cairo writes no resolution into a PNG; the pHYs chunk after the header
// tells viewers and printers the page's size.
void addResolution(std::string& png, double dotsPerInch) {
  constexpr std::size_t kAfterHeader = 8 + 25;  // signature, IHDR chunk
  if (png.size() < kAfterHeader) return;
  const auto perMetre = uint32_t(dotsPerInch / 0.0254 + 0.5);
  std::string chunk = "pHYs";
  for (int pass = 0; pass < 2; ++pass)
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((perMetre >> shift) & 0xFF);
  chunk += char(1);  // metres
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()));
  std::string out = {0, 0, 0, 9};
  out += chunk;
  for (int shift = 24; shift >= 0; shift -= 8) out += char((crc >> shift) & 0xFF);
  png.insert(kAfterHeader, out);
}

// The whole file; false when cairo could not make it.
bool render(PictureFormat format, std::string& bytes) {
  const Box box = extent();
  cairo_surface_t* surface = nullptr;
  Page page = pageFor(box, 72.0);
  if (format == PictureFormat::svg) {
    surface = cairo_svg_surface_create_for_stream(collect, &bytes, page.width(), page.height());
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
  } else if (format == PictureFormat::pdf) {
    surface = cairo_pdf_surface_create_for_stream(collect, &bytes, page.width(), page.height());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "VARNOK plot");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "VARNOK");
  } else {
    page.scale = pngDotsPerInch(page.width() / 72.0, page.height() / 72.0);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::ceil(page.width())),
                                         int(std::ceil(page.height())));
  }
  cairo_t* cr = cairo_create(surface);
  draw(cr, page, format != PictureFormat::svg);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (format == PictureFormat::png) {
    cairo_surface_flush(surface);
    ok = ok && cairo_surface_write_to_png_stream(surface, collect, &bytes) == CAIRO_STATUS_SUCCESS;
  } else {
    cairo_surface_finish(surface);
  }
  ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (ok && format == PictureFormat::png) addResolution(bytes, page.scale);
  if (ok && format == PictureFormat::svg) {
    std::size_t end = bytes.rfind("</svg>");
    if (end == std::string::npos) return false;
    bytes.insert(end, svgLabels(page));
  }
  return ok;
}

std::string fileKind(PictureFormat format) {
  return "\"." + std::string(pictureExtension(format)) + "\"";
}

void fail(std::string_view message) {
  warnBox(message);
  plotDevice.plotFailed = true;
}

void finish() {
  const PictureFormat format = P.format;
  P.open = false;
  if (!plotDevice.plotFailed) {
    std::string bytes;
    if (!render(format, bytes) || !plotWrite(bytes) || !plotFlush())
      fail("ERROR WRITING THE " + fileKind(format) + " FILE;" + plotChannelFailure());
  }
  const bool closed = closePlotChannel(false);  // its own words follow
  P.paths.clear();
  P.labels.clear();
  if (plotDevice.plotFailed) return;  // the user has been told already
  if (!closed) fail("ERROR CLOSING THE " + fileKind(format) + " FILE;");
}

}  // namespace

double pngDotsPerInch(double width, double height) {
  const double area = width * height;
  if (!(area * kPngDpi * kPngDpi > kPngMaxPixels)) return kPngDpi;
  return std::floor(std::sqrt(kPngMaxPixels / area));
}

const HardcopyDriver svgDriver{
    .device = kSvgPlotter, .key = 'B', .title = "SVG plot file (.SVG)",
    .extension = pictureExtension(PictureFormat::svg), .output = PlotOutput::file,
    .showsLastFile = true, .paperSizes = true, .fontText = true, .line = svgLine, .label = pictureText,
    .colour = pictureColour};

const HardcopyDriver pdfDriver{
    .device = kPdfPlotter, .key = 'C', .title = "PDF plot file (.PDF)",
    .extension = pictureExtension(PictureFormat::pdf), .output = PlotOutput::file,
    .showsLastFile = true, .paperSizes = true, .fontText = true, .line = pdfLine, .label = pictureText,
    .colour = pictureColour};

const HardcopyDriver pngDriver{
    .device = kPngPlotter, .key = 'D', .title = "PNG picture file (.PNG)",
    .extension = pictureExtension(PictureFormat::png), .output = PlotOutput::file,
    .showsLastFile = true, .paperSizes = true, .fontText = true, .line = pngLine, .label = pictureText,
    .colour = pictureColour};

bool svgLine(float x, float y, int k) { return pictureLine(PictureFormat::svg, x, y, k); }
bool pdfLine(float x, float y, int k) { return pictureLine(PictureFormat::pdf, x, y, k); }
bool pngLine(float x, float y, int k) { return pictureLine(PictureFormat::png, x, y, k); }

bool pictureLine(PictureFormat format, float x, float y, int k) {
  PlotDevice& d = plotDevice;
  if (k == kPlotStart) {
    d.plotFailed = false;
    P.paths.clear();
    P.labels.clear();
    P.colour = 15;
    P.drawing = false;
    P.pen = {0.0f, 0.0f};
    P.format = format;
    // The picture is kept and goes into the channel at the end.
    P.open = plotChannelOpen();
    return P.open;
  }
  if (k == kPlotEnd) {
    if (P.open) finish();
    return !d.plotFailed;
  }
  if (!P.open || d.plotFailed) return false;
  if (k > 9) k %= 10;
  if (k == kPenDown)
    drawTo(convert(x, y));
  else if (k == kPenUp)
    moveTo(convert(x, y));
  return true;
}

bool pictureText(float x, float y, float height, std::string_view text, float angle, int nchar) {
  if (!P.open || plotDevice.plotFailed) return false;
  // No size, or none that is a size: nothing to set. A label as high as the
  // largest page is high enough.
  if (!(height > 0.0f) || !std::isfinite(angle)) return true;
  height = std::min(height, kLimitY / kUnitsPerInch);
  const Point at = convert(x, y);
  if (nchar < 0) {
    if (text.empty()) return true;
    if (nchar == -2)
      drawTo(at);
    else
      moveTo(at);
    strokeMarker(at, height, static_cast<unsigned char>(text[0]), angle);
    return true;
  }
  std::string s(text.substr(0, std::min(text.size(), std::size_t(std::max(nchar, 0)))));
  // What the stroke font cannot draw is a blank there too.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
  // Leading blanks move the label on by the stroke font's advance; the
  // sans-serif blank is narrower. Trailing ones are nothing.
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return true;
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, first);
  // The callers place labels by the stroke font's widths: the narrower
  // sans-serif label goes in the middle of where the strokes would be
  // (their last letter is 4 units wide), so centred labels stay centred.
  // A label of wide letters (W, M) would run past the stroke letters'
  // advance, out of the title block's boxes: it is narrowed to fit.
  // Lines set flush left (a title block's) start where they are put, all
  // in their one size: their box has left room for the wider letters.
  const double strokes = ((double(s.size()) - 1.0) * 6.0 + 4.0) / 7.0 * double(height);
  const double room = double(s.size()) * kAdvancePerHeight * double(height);
  const bool flush = plotDevice.leftAlignedText;
  double size = double(height) * kFontPerHeight;
  double advance = textAdvance(s, size);
  if (!flush && advance > room && advance > 0.0) {
    size *= room / advance;
    advance = room;
  }
  // Flush left, the size stays: a line of wide letters is cut instead,
  // the cut marked '~'.
  while (flush && advance > room && s.size() > 1) {
    s.pop_back();
    s.back() = '~';
    advance = textAdvance(s, size);
  }
  const double shift =
      double(first) * kAdvancePerHeight * height + (flush ? 0.0 : (strokes - advance) / 2.0);
  const double a = angle * 0.0174532925199;
  P.labels.push_back({at.x + shift * std::cos(a), at.y + shift * std::sin(a), size, angle, s,
                      P.colour});
  return true;
}

void pictureColour(int index) {
  if (index < 1 || index > 15) index = 2;  // as the screen takes strangers
  P.colour = colourOfIndex(index);
  P.drawing = false;
}

void resetPictureState() { P = Picture{}; }

bool setLabelFontFile(const std::string& path) {
  if (labelFace) cairo_font_face_destroy(labelFace);
  labelFontFile = path;
  labelFace = faceFromFile(labelFontFile);
  labelFaceTried = true;
  return labelFace != nullptr;
}
