#include "shell/program.h"

#include <string>

#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/video.h"

// First program: a plain prompt that reads lines until EXIT. The full
// command loop replaces it.
static void say(const std::string& s) {
  for (char c : s) vpc::video().teletype(static_cast<uint8_t>(c));
}

void VARNOK() {
  for (;;) {
    say("\r\n COMMAND?");
    std::string line;
    for (;;) {
      uint16_t k = vpc::keyboard().read();
      uint8_t ch = k & 0xFF;
      if (ch == 13) break;
      if (ch == 8) {
        if (!line.empty()) {
          line.pop_back();
          say("\b \b");
        }
        continue;
      }
      if (ch >= 32 && ch < 127 && line.size() < 127) {
        line += char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        vpc::video().teletype(ch);
      }
    }
    say("\r\n");
    size_t b = line.find_first_not_of(' ');
    std::string word = b == std::string::npos ? "" : line.substr(b, line.find(' ', b) - b);
    if (word == "EXIT") throw vpc::ProgramExit{0, ""};
    std::string padded = word.substr(0, 10);
    padded.resize(10, ' ');
    say(" \"\a" + padded + "\" IS INVALID\r\n");
  }
}

void resetProgramState() {}
