// The BIOS keyboard queue: 16-bit key words, scan code << 8 | character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

namespace vpc {

namespace key {
// Scan codes of the keys the program tests.
constexpr uint8_t ESC = 0x01, BKSP = 0x0E, TAB = 0x0F, ENTER = 0x1C;
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F;
constexpr uint8_t F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
constexpr uint8_t HOME = 0x47, UP = 0x48, PGUP = 0x49, LEFT = 0x4B, RIGHT = 0x4D;
constexpr uint8_t END = 0x4F, DOWN = 0x50, PGDN = 0x51, INS = 0x52, DEL = 0x53;
constexpr uint16_t word(uint8_t scan, uint8_t ch) { return uint16_t(scan << 8 | ch); }
// Scan code of a letter key (A..Z), as Alt-letter and Ctrl-letter report it.
uint8_t letterScan(char letter);
// Scan code of the key that types an ASCII character (0 when none).
uint8_t asciiScan(uint8_t ch);
}  // namespace key

class Keyboard {
 public:
  static constexpr size_t kCapacity = 64;

  // A front-end (or a test) types a key. Keys beyond the capacity are
  // dropped, as the BIOS did; returns false then.
  bool push(uint16_t keyWord);
  // 16h/00h: wait for a key. With an empty queue the front-end is asked to
  // present the screen and deliver input.
  uint16_t read();
  // 16h/01h: is a key waiting? Never waits; with an empty queue the
  // front-end may hand over keys already typed (FrontEnd::poll).
  bool waiting();
  uint16_t peek() { return waiting() ? queue_.front() : 0; }
  void flush() { queue_.clear(); }
  size_t size() const { return queue_.size(); }

 private:
  std::deque<uint16_t> queue_;
};

Keyboard& keyboard();

}  // namespace vpc
