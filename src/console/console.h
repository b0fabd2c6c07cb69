// Text screen, keyboard, pop-up windows and message boxes, text helpers and
// the few DOS services the program uses, all over the virtual PC.
// Rows and columns are 0-based on the 25 x 80 layout; text positions are
// counted from 1, as the algorithms count.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/text.h"

// ---------------------------------------------------------------- state

struct ConsoleState {
  // 0..2 text, 0x12 VGA 640 x 480 (30 rows), 0xFF doubled row grid,
  // 0xFA monochrome graphics without hardware text (drawn by us).
  uint8_t screenMode = 2;
  uint8_t clearAttribute = 0x07;
  uint8_t textColour = 0x0F;
  // Pixel position of the next character when screenMode is 0xFA.
  int16_t softCursorX = 0;
  int16_t softCursorY = 7;
};
extern ConsoleState consoleState;

// The seven text attributes chosen at start-up; entries counted from 1.
struct ScreenColourTable {
  std::array<int16_t, 7> entry{0x30, 0x2F, 0x1F, 0x60, 0x5F, 0x74, 0x4A};
  int16_t& operator()(int i) { return entry[std::size_t(i - 1)]; }
  int16_t operator()(int i) const { return entry[std::size_t(i - 1)]; }
};
extern ScreenColourTable ScreenColours;
// Copy the colour set (true) or the monochrome set (false) into ScreenColours.
void selectScreenColours(bool colour);

// BIOS scan code of the last key read by KBDIN or a message box (1 = Esc).
extern int16_t lastScanCode;

// Pop-up window slots, numbered 1..16.
constexpr int kWindowSlots = 16;
struct WindowSlot {
  int left = 0, right = 0, top = 0, bottom = 0;
  int width = 0, height = 0;
  bool inUse = false;
  unsigned memory = 0;          // arena handle of the saved cells, 0 = none
  int cursorRow = 0, cursorCol = 0;  // cursor when the window was opened
};
extern std::array<WindowSlot, kWindowSlots + 1> windowSlots;  // [0] unused

// Start-up values of everything above (frees open windows' memory).
void resetConsoleState();

// Route the DOS device CON to the screen (teletype, scrolling at row 24).
void installConsoleSink();

// ---------------------------------------------------------------- screen

void CLRSCR();
void CLRLIN(int row);
void DACLR(int firstRow, int lastRow);
// Up by lines (> 0), down (< 0), clear (0).
void SCROLL(int left, int top, int right, int bottom, int lines, int attribute);
void SETCUR(int row, int col);
void GETCUR(int& row, int& col);
// Teletype one character (low byte of ch) at the cursor.
void PUTCH(int ch);
void PUTSTR(int row, int col, std::string_view text);
void PUTNST(int row, int col, const char* text, int n);
inline void PUTNST(int row, int col, std::string_view text, int n) {
  if (n > int(text.size())) n = int(text.size());
  PUTNST(row, col, text.data(), n);
}
void PAINT(int row, int col, int n, int attribute);
void PAINTC(int attribute);
void RDSCRN(int row, int col, char* text, int n);
int GETATR();
void SETBKA(int attribute);
void SETTXA(int attribute);

template <std::size_t N>
void PUTSTR(int row, int col, const Text<N>& t) { PUTSTR(row, col, t.view()); }
template <std::size_t N>
void PUTNST(int row, int col, const Text<N>& t, int n) {
  PUTNST(row, col, t.data(), n < int(N) ? n : int(N));
}
template <std::size_t N>
void RDSCRN(int row, int col, Text<N>& t, int n) {
  RDSCRN(row, col, t.data(), n < int(N) ? n : int(N));
}

// ---------------------------------------------------------------- keyboard

// Waiting key word (scan << 8 | char) or 0.
int KEYHIT();
// Take up to 20 waiting keys, return the last (0 if none).
int KEYFLS();
// Take every waiting key (up to 20): scans[i], chars[i] for i < count.
constexpr int kKbdEmtMax = 20;
void KBDEMT(int* scans, int* chars, int& count);
// Wait for a key. Ctrl-C asks "EXIT TO SYSTEM - are you sure?"; Y throws
// vpc::ProgramExit{0, "CONTROL-C EXIT"}.
void KBDIN(int& ch, int& scan);
// The same, with a blinking "_" at the cursor while waiting.
void KBDINBlink(int& ch, int& scan);
void KEYHOL();
// 1 + number of waiting keys with this scan code (all waiting keys taken).
int IFAX(int scan);
// Ctrl-K abort check: n > 0 arm, n < 0 disarm, n = 0 poll.
bool LKILL(int n);

// ---------------------------------------------------------------- text

void UPCASE(char* text, int n);
void LOCASE(char* text, int from, int to);
void CHREPL(char* text, int n, char oldCh, char newCh);
int FSTNBK(const char* text, int n);
int LENTRM(const char* text, int n);
int IFNDPT(const char* text, int n, const char* pattern, int m);
void TXTCPY(char* dst, const char* src, int n);
void TXTFIL(char* text, int n, char ch);
void TXTSHF(char* text, int n, int k);
int TXTCLN(char* text, int n);
bool ISINFN(float value);
void MOVE1(void* dst, const void* src, int n);
void MOVE2(void* dst, const void* src, int n);
void MOVE4(void* dst, const void* src, int n);
void MOVE8(void* dst, const void* src, int n);
void ZERO1(void* array, int n);
void ZERO2(void* array, int n);
void ZERO4(void* array, int n);
void ZERO8(void* array, int n);
void SHIFTF(float* array, int n, int k);

// Text<N> forms: the whole field unless n is given (n is cut to N).
namespace console_detail {
template <std::size_t N>
constexpr int cut(int n) { return n < int(N) ? n : int(N); }
}  // namespace console_detail
template <std::size_t N> void UPCASE(Text<N>& t) { UPCASE(t.data(), int(N)); }
template <std::size_t N> void UPCASE(Text<N>& t, int n) { UPCASE(t.data(), console_detail::cut<N>(n)); }
template <std::size_t N> void LOCASE(Text<N>& t, int from, int to) {
  LOCASE(t.data(), from, console_detail::cut<N>(to));
}
template <std::size_t N> void CHREPL(Text<N>& t, char o, char n) { CHREPL(t.data(), int(N), o, n); }
template <std::size_t N> void CHREPL(Text<N>& t, int n, char o, char nw) {
  CHREPL(t.data(), console_detail::cut<N>(n), o, nw);
}
template <std::size_t N> int FSTNBK(const Text<N>& t) { return FSTNBK(t.data(), int(N)); }
template <std::size_t N> int FSTNBK(const Text<N>& t, int n) { return FSTNBK(t.data(), console_detail::cut<N>(n)); }
template <std::size_t N> int LENTRM(const Text<N>& t) { return LENTRM(t.data(), int(N)); }
template <std::size_t N> int LENTRM(const Text<N>& t, int n) { return LENTRM(t.data(), console_detail::cut<N>(n)); }
template <std::size_t N> int IFNDPT(const Text<N>& t, std::string_view pattern) {
  return IFNDPT(t.data(), int(N), pattern.data(), int(pattern.size()));
}
template <std::size_t N> int IFNDPT(const Text<N>& t, int n, std::string_view pattern) {
  return IFNDPT(t.data(), console_detail::cut<N>(n), pattern.data(), int(pattern.size()));
}
template <std::size_t N, std::size_t M> void TXTCPY(Text<N>& dst, const Text<M>& src) {
  TXTCPY(dst.data(), src.data(), int(N < M ? N : M));
}
template <std::size_t N> void TXTFIL(Text<N>& t, char ch) { TXTFIL(t.data(), int(N), ch); }
template <std::size_t N> void TXTFIL(Text<N>& t, int n, char ch) { TXTFIL(t.data(), console_detail::cut<N>(n), ch); }
template <std::size_t N> void TXTSHF(Text<N>& t, int k) { TXTSHF(t.data(), int(N), k); }
template <std::size_t N> void TXTSHF(Text<N>& t, int n, int k) { TXTSHF(t.data(), console_detail::cut<N>(n), k); }
template <std::size_t N> int TXTCLN(Text<N>& t) { return TXTCLN(t.data(), int(N)); }
template <std::size_t N> int TXTCLN(Text<N>& t, int n) { return TXTCLN(t.data(), console_detail::cut<N>(n)); }

// ---------------------------------------------------------------- DOS

// Change directory to path(1..n-1), trailing blanks ignored (position n is
// where the terminating zero went). 0 or the DOS error code.
int CHDIR(const char* path, int n);
// Current directory of a drive ('A'..; 0 = current) into path(1..n),
// blank-padded. 0 or the DOS error code.
int GETDIR(char driveLetter, char* path, int n);
char GETDRV();
// Pattern up to its first blank (or n). name: 13 characters, blank-padded,
// all blanks on error. 0 or the DOS error code.
int FNDFST(const char* pattern, int n, char* name13);
int FNDNXT(char* name13);
// 0, or 0xFF for an invalid letter or a drive that does not answer.
int DSKINF(char& driveLetter, int& sectorsPerCluster, int& bytesPerSector, int& freeClusters);
// hours * 256 + minutes, seconds * 256 + hundredths (as DOS 2Ch left CX, DX).
void GETTIM(int& hoursMinutes, int& secondsHundredths);
// Largest free block in paragraphs.
int MEMFRE();

template <std::size_t N> int CHDIR(const Text<N>& path) { return CHDIR(path.data(), int(N)); }
template <std::size_t N> int GETDIR(char drive, Text<N>& path) { return GETDIR(drive, path.data(), int(N)); }
template <std::size_t N> int FNDFST(const Text<N>& pattern, Text<13>& name) {
  return FNDFST(pattern.data(), int(N), name.data());
}
inline int FNDNXT(Text<13>& name) { return FNDNXT(name.data()); }

// ---------------------------------------------------------------- sound

void BEEP(int cycles, int delay);
void PAUSE(int cycles, int delay);

// ---------------------------------------------------------------- windows

// Open a window in the given slot (1..16).
void WINOPN(int left, int top, int right, int bottom, int slot, int attribute);
// Open a window in the first free slot; returns it, 0 when none is free or
// the save area could not be had.
int WINOPN(int left, int top, int right, int bottom, int attribute);
// Text at (row + 2, col + 2); ";" goes one row down to the same column.
void WINTXT(int row, int col, std::string_view text, int n);
inline void WINTXT(int row, int col, std::string_view text) { WINTXT(row, col, text, int(text.size())); }
void WINCLS(int slot);
void WINFRM(int left, int top, int right, int bottom);

// ---------------------------------------------------------------- boxes

void MSGWRN(std::string_view text);
void MSGWRL(std::string_view text, int length);
void MSGINF(std::string_view text);
void MSGINL(std::string_view text, int length);
void ASKYN(std::string_view text, bool& answer);
void ASKYND(std::string_view text, bool& answer);
// choice: the accepted key (upper-cased), one of choices(1..nChoices).
void ASKCHR(std::string_view text, int length, std::string_view choices, int nChoices, char& choice);
