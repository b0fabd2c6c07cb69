#include "reports/report.h"

Text<16> printerName{"PRN"};
ReportState reportState;

namespace {

std::unique_ptr<vpc::OutputChannel> console;
std::unique_ptr<vpc::OutputChannel> printer;

// Lines end as DOS wrote them.
constexpr std::string_view kLineEnd = "\r\n";

void channelLine(vpc::OutputChannel* ch, std::string_view text) {
  if (!ch) return;
  std::string s(text);
  s += kLineEnd;
  ch->write(s);
}

}  // namespace

vpc::OutputChannel& consoleChannel() {
  if (!console) console = vpc::openOutput("CON");
  return *console;
}

void consoleLine(std::string_view text) { channelLine(&consoleChannel(), text); }

void consoleWrite(std::string_view text) { consoleChannel().write(std::string(text)); }

bool openPrinter() {
  closePrinter();
  printer = vpc::openOutput(printerName.trimmed());
  return printer != nullptr;
}

void closePrinter() {
  if (!printer) return;
  printer->flush();
  printer->close();
  printer.reset();
}

bool printerIsOpen() { return printer != nullptr; }

void resetReportsState() {
  closePrinter();
  console.reset();
  printerName = "PRN";
  reportState = ReportState{};
}
