#include "platform/keyboard.h"

#include <cctype>

#include "platform/frontend.h"

namespace vpc {

namespace key {

uint8_t letterScan(char letter) {
  static const uint8_t kScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  int c = std::toupper(static_cast<unsigned char>(letter));
  return (c >= 'A' && c <= 'Z') ? kScan[c - 'A'] : 0;
}

uint8_t asciiScan(uint8_t ch) {
  if (std::isalpha(ch)) return letterScan(char(ch));
  // Backspace, Tab and Enter have keys of their own; the other control
  // characters come from Ctrl-letter.
  if (ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 13) return letterScan(char('A' + ch - 1));
  switch (ch) {
    case '1': case '!': return 0x02;
    case '2': case '@': return 0x03;
    case '3': case '#': return 0x04;
    case '4': case '$': return 0x05;
    case '5': case '%': return 0x06;
    case '6': case '^': return 0x07;
    case '7': case '&': return 0x08;
    case '8': case '*': return 0x09;
    case '9': case '(': return 0x0A;
    case '0': case ')': return 0x0B;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    case ' ': return 0x39;
    case 27: return ESC;
    case 8: case 127: return BKSP;
    case 9: return TAB;
    case 13: return ENTER;
    default: return 0;
  }
}

}  // namespace key

bool Keyboard::push(uint16_t keyWord) {
  if (queue_.size() >= kCapacity) return false;
  queue_.push_back(keyWord);
  return true;
}

bool Keyboard::waiting() {
  if (queue_.empty())
    if (FrontEnd* fe = frontEnd()) fe->poll();
  return !queue_.empty();
}

uint16_t Keyboard::read() {
  while (queue_.empty()) {
    FrontEnd* fe = frontEnd();
    if (!fe) throw ProgramExit{3, "no input"};
    fe->waitForInput();
  }
  uint16_t k = queue_.front();
  queue_.pop_front();
  return k;
}

Keyboard& keyboard() {
  static Keyboard k;
  return k;
}

}  // namespace vpc
