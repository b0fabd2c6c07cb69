// Paged listings on the screen and the printer, and the printer channel
// (printerName) beside the console one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/lines.h"
#include "console/text.h"
#include "dataset/dataset.h"
#include "platform/devices.h"

// Device or file that PRINTER writes to; PRINTER IS sets it.
extern Text<16> printerName;


// Printer channel: open (closing it first if open) on printerName; false,
// with the reason in why, when the device or file cannot be opened.
// closePrinter() flushes and closes; "" when everything written got there,
// otherwise why not ("NO SPACE LEFT ON DEVICE").
bool openPrinter(std::string* why = nullptr);
std::string closePrinter();
bool printerIsOpen();
// After a printer report: "" when all of it got through so far; otherwise
// why not, and the channel is closed (the next report opens it again). A
// pipe is closed after every report, so that its command prints it and a
// failing command is noticed.
std::string endPrinterReport();

struct ReportState {
  int16_t unit = 5;        // 5 = screen, 4 = printer
  int16_t lineCount = 0;   // lines on the current page
  int16_t pageLength = 22;
  int16_t pageNumber = 1;  // number of the next page header
  Text<8> title;           // data-set name in the printer page header
};
extern ReportState reportState;

void openListing(int16_t unit, const Text<8>& name);
void listingLine(const char* buffer, int n);
void closeListing();

// Header and well geometry; model parameters; observation table.
void listHeader();
void listModel();
// The initial head with its FIXED/FREE word, the misfit and the reading
// noise: two rows, an empty line before each, after listModel of a fitted
// model in SHOW MODEL, the printer report and the model editors (which put
// their fields on them).
void listFitChoices();
// "LOG     ", "HEADS   ", "WEIGHTED": the misfit as the listing shows it.
const char* misfitName(Misfit m);
void listData(const Text<10>& firstHeader, const Text<10>& timeLabel, const Text<20>& headLabel);
void dataHeading(const Text<10>& firstHeader, const Text<10>& timeLabel, char* buffer, int length,
            const Text<20>& headLabel);
// Number text of the observation table; n = characters used.
void formatReportNumber(Text<15>& out, float value, int16_t& n);

// The data listing as SHOW DATA and PRINTER do it: unitLabels captions, "H/H0"
// when the heads are normalised, listData.
void dataListing();

// The intervals (parameterIntervals, analysis/invert.h) through the open
// report, when they belong to the current parameters and the resolution
// matrix is current; nothing otherwise.
void listConfiguration();

// The resolution matrix of the last inversion's last step, through the open
// report (on the printer with the intervals after it).
void listResolution();

void resetReportsState();
