#include "plot/plotter.h"

PlotterPort plotterPort;
void (*rasterSetupDialog)() = nullptr;

int16_t IPLSET(bool, Text<16>& port) {
  port.blank();
  return 99;
}
int16_t IPLSETClear() { return 0; }
void PLTFNM(Text<16>&, bool&, const Text<3>&) {}
void openPlotterPort(const Text<16>&) {}
bool plotChannelOpen() { return false; }
bool plotWrite(std::string_view) { return true; }
bool plotRecord(std::string_view) { return true; }
bool plotFlush() { return true; }
int plotRecordLength() { return 0; }
bool plotWriteDirect(int, const void*) { return true; }
bool closePlotChannel() { return true; }
bool batchChannelOpen() { return false; }
bool batchRecord(std::string_view) { return true; }
void ICHINT(float, float) {}
void setPlotterScale(float, float, float) {}
void resetPlotterState() {}
