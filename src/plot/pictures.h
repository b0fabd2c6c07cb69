// SVG, PDF and PNG plot files (hardcopy devices 11, 12 and 13), drawn with
// cairo. The plot is kept until it ends, then written on a page as large as
// what it holds plus a small margin: lines in the screen's colours on white,
// labels as real text in a sans-serif font.
#pragma once
#include <string>
#include <string_view>

#include "plot/drivers.h"

enum class PictureFormat { svg, pdf, png };

// The extension of the files of a format ("SVG", "PDF", "PNG").
constexpr std::string_view pictureExtension(PictureFormat format) {
  return format == PictureFormat::svg ? "SVG" : format == PictureFormat::pdf ? "PDF" : "PNG";
}

// Their rows in the plotter menu.
extern const HardcopyDriver svgDriver, pdfDriver, pngDriver;

// Pen code k: 1 starts the picture, 0 draws it into the plot file and
// closes it, 2 draws, 3 moves (12 and 13 the same); (x, y) inches from the
// origin. Other codes are ignored.
bool pictureLine(PictureFormat format, float x, float y, int k);
bool svgLine(float x, float y, int k);
bool pdfLine(float x, float y, int k);
bool pngLine(float x, float y, int k);

// nchar characters of text at (x, y), height inches, turned angle degrees;
// nchar < 0 the one centred marker symbol of the stroke font (-2 draws a
// line to it first).
bool pictureText(float x, float y, float height, std::string_view text, float angle, int nchar);

// Line colour index 1..15 of setPenColour.
void pictureColour(int index);

// Dots per inch of a PNG page of width x height inches: 300, less for a
// page so large that its picture would pass the memory it may take.
double pngDotsPerInch(double width, double height);

// Start-up values: no file named yet, nothing kept.
void resetPictureState();

// The file the labels' font (DejaVu Sans) is read from, the one the build
// found unless set here; false when it cannot be read or holds another
// font, and fontconfig finds the family instead.
bool setLabelFontFile(const std::string& path);
