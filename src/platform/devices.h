// DOS device names used as file names: CON, NUL, PRN, LPT1..4, COM1..3.
// LPTn and COMn map to a host path or, only from the environment, a pipe to a
// command ("|lp"). Defaults: LPTn writes LPTn.PRN on C:, COMn /dev/ttyS<n-1>.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vpc {

// Is this name (any case, optional ":" and extension ignored as DOS did) a
// device? Returns the canonical device name ("LPT1" for PRN) or "".
std::string deviceName(const std::string& name);

// An open output channel: a file, a device, a pipe, the screen or nothing.
class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  virtual bool put(uint8_t byte) = 0;  // false when the host refused it
  virtual bool write(const std::string& bytes);
  virtual bool flush() { return true; }
  // Flushes first; a failure there or at closing shows in failed().
  virtual void close() {}
  virtual bool isConsole() const { return false; }
  // True once any byte was refused (write, flush or close).
  virtual bool failed() const { return false; }
  // Why, in upper case as the messages show it ("NO SPACE LEFT ON DEVICE",
  // "THE PRINT COMMAND FAILED"); "" while nothing failed.
  virtual std::string failure() const { return failed() ? "WRITE ERROR" : ""; }
  // A pipe to a command: the command sees the end only at close.
  virtual bool isPipe() const { return false; }
};

// An open refused for a name that is no regular file (a FIFO, a socket, a
// directory, a device) where a file was meant.
constexpr int kNotRegularFile = 0x100;
// The reason of an openOutput error code, upper case, for a message line.
std::string openFailure(int err);

// Where CON output goes: the console layer installs its teletype writer.
// Without one, CON writes by BIOS teletype on the video page.
void setConsoleSink(std::function<void(uint8_t)> sink);

// Open a DOS name for writing: a device from the table above, or a file
// through the drive mapping (created or truncated). append keeps the old
// contents. A port written to before in this run goes on after what it
// already holds, as a printer does. nullptr with a DOS error code when it
// cannot be opened. Nothing blocks: a name through a drive must be a
// regular file (else kNotRegularFile); only a port the environment maps
// may be a FIFO or a device, and one without a reader is not ready.
std::unique_ptr<OutputChannel> openOutput(const std::string& dosName, int* err = nullptr,
                                          bool append = false);

// Printer BIOS (17h) for LPT1..4 (port 0..3): send a byte, read status.
// The port is opened through the mapping on first use and kept open.
int printerWrite(int port, uint8_t byte);   // returns status byte
int printerStatus(int port);                // 0x90 = ready, not busy
// Serial BIOS (14h) for COM1..3 (port 0..2).
int serialWrite(int port, uint8_t byte);    // status word (AH<<8|AL)
int serialRead(int port, uint8_t& byte);    // status word, bit 15 = timeout
int serialStatus(int port);
// End a print job: close the printer port so that a pipe's command sees the
// end of its input; the next byte opens it again (appending to a file).
// "" when every byte of the job got through; otherwise why not.
std::string closePrinter(int port);
// Close every open port (end of program, resetMachine).
void closeDevices();

}  // namespace vpc
