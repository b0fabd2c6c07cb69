#include "plot/screen.h"

ScreenDevice screenDevice;
RasterRunHook rasterRunHook = nullptr;
PixelCaptureHook pixelCaptureHook = nullptr;

void SCRSET() {}
void PLOTI(int, int, int) {}
void SYMBLI(float, float, float, std::string_view, float, int) {}
void setVideoMode(int) {}
void writePixel(int, int, int) {}
void herculesSwitch(int) {}
void setGraphicsTextColour(int) {}
int mouseReset() { return 0; }
void mouseMotion(int& dx, int& dy) { dx = dy = 0; }
void mouseButtons(int& buttons, int& column, int& row) { buttons = column = row = 0; }
void resetScreenState() { screenDevice = ScreenDevice{}; }
