/*
 * Runs the program's screen, keys and bell on a real terminal. show() turns the shared video page
 * into escape bytes, through the painter for text or a presenter for graphics, and sends them
 * through the tty session; a window that is too small gets a notice instead. poll() and
 * waitForInput() draw, pass typed keys on to the keyboard and, after a resize, re-read the size
 * and forget what the screen held. suspend() and resume() bracket the time a child has the
 * terminal, when show() draws nothing. The key test opens a session of its own, and only one can
 * exist at a time.
 */
#include "platform/terminal/terminal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/graphics.h"
#include "platform/terminal/painter.h"
#include "platform/terminal/tty.h"
#include "platform/video.h"

namespace vpc {

namespace {

constexpr int kMinRows = 25, kMinCols = 80;

// Word-wrap a message to the terminal's width.
std::string wrapped(const std::string& text, int width) {
  std::string out, line;
  size_t i = 0;
  auto flush = [&] {
    // Raw mode turns output processing off, so a line break needs its own carriage return.
    if (!out.empty()) out += "\r\n";
    out += line;
    line.clear();
  };
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    std::string word = text.substr(i, j - i);
    // The 1 is the joining space: at width 10, "VARNOK" and "needs" would take 6 + 1 + 5 = 12, so
    // the line is flushed first. A word longer than the width is not split.
    if (!line.empty() && int(line.size() + 1 + word.size()) > width) flush();
    if (!line.empty()) line += ' ';
    line += word;
    i = j + 1;
  }
  flush();
  return out;
}

class TerminalFrontEnd : public FrontEnd {
 public:
  explicit TerminalFrontEnd(GraphicsOutput graphics)
      : graphicsChoice_(graphics), quiet_(std::getenv("VARNOK_QUIET") && *std::getenv("VARNOK_QUIET")) {
    tty_.size(rows_, cols_);
  }

  ~TerminalFrontEnd() override {
    // A kitty image would outlive the screen it was put on.
    if (graphics_ && !tty_.suspended()) {
      std::string out;
      graphics_->leave(out);
      tty_.write(out);
    }
  }
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void present() override { show(true); }

  // urgent: the screen must be right now (the program waits for a key);
  // otherwise a graphics page changing fast may be shown a little later.
  void show(bool urgent) {
    if (tty_.suspended()) return;
    std::string out;
    if (rows_ < kMinRows || cols_ < kMinCols) {
      // Drawn once, then left alone until invalidate() clears the flag, so that frequent polls do
      // not repaint it.
      if (!noticeShown_) {
        if (graphics_) graphics_->leave(out);
        out += "\x1b[?25l\x1b[0m\x1b[2J\x1b[H";
        out += wrapped("VARNOK needs a terminal of at least 80 x 25 characters; this one is " +
                           std::to_string(cols_) + "x" + std::to_string(rows_) + ". Please enlarge it.",
                       cols_);
        noticeShown_ = true;
        painter_.invalidate();
      }
    } else {
      noticeShown_ = false;
      const Video& v = video();
      if (v.graphics()) {
        term::TermGeometry g{rows_, cols_, 0, 0};
        tty_.cellPixels(g.cellWidth, g.cellHeight);
        presenter().present(v, g, std::chrono::steady_clock::now(), urgent, out);
        inGraphics_ = true;
        // The image replaces the text the painter remembers, so the next text page has to be drawn
        // whole.
        painter_.invalidate();
      } else {
        if (inGraphics_) {
          // graphics_ is set here: inGraphics_ becomes true only after presenter() has created it.
          graphics_->leave(out);
          inGraphics_ = false;
        }
        term::frameFromVideo(v, frame_);
        painter_.paint(frame_, rows_, cols_, out);
      }
    }
    tty_.write(out);
  }

  // Chosen when the first graphics page is shown, so that a session that
  // never leaves text mode never queries the terminal.
  term::GraphicsPresenter& presenter() {
    if (!graphics_) {
      auto env = [](const char* name) -> const char* { return std::getenv(name); };
      // Handed over as a function, so the query is sent only if it is called. No answer within 250
      // ms gives nullopt.
      auto ask = [this]() -> std::optional<std::vector<int>> {
        std::vector<int> attributes;
        if (tty_.ask("\x1b[c", [&](std::string& bytes) { return term::takeDeviceAttributes(bytes, attributes); },
                     250))
          return attributes;
        return std::nullopt;
      };
      graphics_ = term::makeGraphicsPresenter(term::chooseProtocol(graphicsChoice_, env, ask), term::drawsSextants(env));
    }
    return *graphics_;
  }

  // Forget the text, the image and the notice. Callers read the new size first, so a notice drawn
  // again reports the right numbers.
  void invalidate() {
    painter_.invalidate();
    if (graphics_) graphics_->invalidate();
    noticeShown_ = false;
  }

  void poll() override {
    // Long operations poll often; the terminal is looked at every 20 ms.
    auto now = std::chrono::steady_clock::now();
    // Counted from the last poll that did the work, not from the last call.
    if (now - lastPoll_ < std::chrono::milliseconds(20)) return;
    lastPoll_ = now;
    std::vector<uint16_t> keys;
    if (tty_.poll(keys)) {
      tty_.size(rows_, cols_);
      invalidate();
    }
    show(false);
    for (uint16_t k : keys) keyboard().push(k);
  }

  void waitForInput() override {
    std::vector<uint16_t> keys;
    // A resize wakes the session without keys, so the loop redraws at the new size and waits
    // again. Waking from a job-control stop looks the same.
    while (keys.empty()) {
      show(true);
      if (tty_.wait(keys) == term::TtySession::Wake::Resize) {
        tty_.size(rows_, cols_);
        invalidate();
      }
    }
    for (uint16_t k : keys) keyboard().push(k);
  }

  void bell() override {
    if (!quiet_ && !tty_.suspended()) tty_.write("\a");
  }

  void suspend() override {
    // The image goes first, while the session's own screen is still up.
    if (graphics_) {
      std::string out;
      graphics_->leave(out);
      tty_.write(out);
    }
    tty_.suspend();
  }

  void holdChildOutput() override { tty_.holdForKey("\r\n[Press any key to return to VARNOK] "); }

  void resume() override {
    // The session comes back first, since show() returns at once while it is suspended. The window
    // may have changed size meanwhile, and entering has cleared the screen.
    tty_.resume();
    tty_.size(rows_, cols_);
    invalidate();
    show(true);
  }

  bool realTime() const override { return true; }

 private:
  term::TtySession tty_;
  std::chrono::steady_clock::time_point lastPoll_{};
  GraphicsOutput graphicsChoice_;
  std::unique_ptr<term::GraphicsPresenter> graphics_;
  bool inGraphics_ = false;
  term::Painter painter_;
  term::Frame frame_;
  int rows_ = 25, cols_ = 80;
  bool noticeShown_ = false;
  bool quiet_;
};

}  // namespace

std::unique_ptr<FrontEnd> makeTerminalFrontEnd(GraphicsOutput graphics) {
  return std::make_unique<TerminalFrontEnd>(graphics);
}

void restoreTerminal() { term::restoreTty(); }

int runKeyTest() try {
  term::TtySession tty;
  std::deque<std::string> lines;
  auto draw = [&] {
    std::string out = "\x1b[0m\x1b[2J\x1b[HKEYTEST";
    for (const std::string& l : lines) out += "\r\n" + l;
    tty.write(out);
  };
  int escapes = 0;
  draw();
  while (escapes < 2) {
    std::vector<uint16_t> keys;
    tty.wait(keys);
    for (uint16_t k : keys) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "KEY %04X", unsigned(k));
      lines.emplace_back(buf);
      if (lines.size() > 20) lines.pop_front();
      // Any other key sets the count back to 0, so only two Esc in a row end the test.
      escapes = k == key::word(key::ESC, 0x1B) ? escapes + 1 : 0;
      if (escapes == 2) break;
    }
    draw();
  }
  return 0;
} catch (const std::exception& e) {
  // The session is gone by now, so the terminal is back to normal.
  std::fprintf(stderr, "varnok: %s\n", e.what());
  return 1;
}

}  // namespace vpc
