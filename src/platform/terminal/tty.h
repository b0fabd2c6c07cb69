// The controlling terminal taken over for full-screen use: raw mode, the
// alternate screen, key decoding, and restoration on every way out.
#pragma once
#include <termkey.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vpc::term {

class TtySession {
 public:
  // Throws std::runtime_error when there is no terminal to take over.
  TtySession();
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // Write everything, in one write where the terminal takes it.
  void write(const std::string& bytes);

  enum class Wake { Keys, Resize };
  // Block until keys arrive (their BIOS words appended to `keys`) or the
  // window changes size. Throws std::runtime_error when the terminal is gone.
  Wake wait(std::vector<uint16_t>& keys);

  // Take keys already typed without waiting; true when the window changed
  // size meanwhile.
  bool poll(std::vector<uint16_t>& keys);

  // Current window size in cells (80 x 25 assumed when the terminal won't say).
  void size(int& rows, int& cols) const;
  // Pixels per cell; 0 x 0 when the terminal does not say.
  void cellPixels(int& width, int& height) const;

  // Send a query and read the terminal's answer for at most timeoutMs:
  // `takeAnswer` is shown the bytes read so far and cuts the answer out of
  // them when it is complete (returning true). Keys typed meanwhile go on to
  // the key decoder. False when no answer came in time.
  bool ask(const std::string& query, const std::function<bool(std::string&)>& takeAnswer, int timeoutMs);

  // Give the terminal back as it was (for a child process) and take it again.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }
  // While suspended: show a line and wait for one key, so that what a child
  // wrote can be read before the full screen comes back.
  void holdForKey(const std::string& notice);

 private:
  void enter();
  int fd_ = -1;
  bool ownFd_ = false;
  TermKey* tk_ = nullptr;
  bool suspended_ = false;
};

// Leave raw mode and the alternate screen now; safe to call at any time and
// more than once.
void restoreTty();

}  // namespace vpc::term
