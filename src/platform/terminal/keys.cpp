/*
 * Turns a key event decoded by libtermkey into BIOS key words, scan code in the high byte and
 * character in the low byte. decodeKey picks a helper by event type: characters go through the
 * Ctrl, Alt or plain mapping, named keys and function keys through their own. The helpers return 0
 * for a key with no BIOS word, and decodeKey then appends nothing for it. Plain characters beyond
 * ASCII are looked up in a reverse CP437 table built on first use.
 */
#include "platform/terminal/keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/keyboard.h"
#include "platform/video.h"

namespace vpc::term {

namespace {

constexpr uint16_t kEsc = key::word(key::ESC, 0x1B);

bool isLetter(long cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
// Callers check isLetter first, so the narrowing to char loses nothing.
char upper(long cp) { return char(cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp); }

// Ctrl with a character: letters give 1..26, the few punctuation keys the
// PC knew give their control codes.
uint16_t ctrlChar(long cp) {
  if (isLetter(cp)) {
    char l = upper(cp);
    // Ctrl-c: 'c' becomes 'C', and 'C' - 'A' + 1 gives character 3.
    return key::word(key::letterScan(l), uint8_t(l - 'A' + 1));
  }
  switch (cp) {
    // The character byte is NUL here, but the scan code keeps the word nonzero, so it is not
    // mistaken for "no key".
    case ' ': case '@': case '2': return 0x0300;
    case '[': return kEsc;
    case '\\': return 0x2B1C;
    case ']': return 0x1B1D;
    case '^': case '6': return 0x071E;
    case '_': case '-': return 0x0C1F;
    default: return 0;
  }
}

// Alt with a character: letters and the top row give scan code only.
uint16_t altChar(long cp) {
  if (isLetter(cp)) return key::word(key::letterScan(upper(cp)), 0);
  // Scan codes run on from '1': '1' gives 0x78 and '9' gives 0x80, so '0' follows at 0x81.
  if (cp >= '1' && cp <= '9') return key::word(uint8_t(0x78 + cp - '1'), 0);
  switch (cp) {
    case '0': return 0x8100;
    case '-': return 0x8200;
    case '=': return 0x8300;
    default: return 0;
  }
}

uint16_t plainChar(long cp) {
  if (cp >= 0x20 && cp < 0x7F) return key::word(key::asciiScan(uint8_t(cp)), uint8_t(cp));
  if (cp >= 0x80) {
    uint8_t b = unicodeToCp437(char32_t(cp));
    if (b) return key::word(0, b);  // typed on the numeric pad under DOS: no scan code
  }
  return 0;
}

uint16_t unicodeKey(long cp, bool ctrl) { return ctrl ? ctrlChar(cp) : plainChar(cp); }

// F1..F12 with their shift states; xterm-style terminfo also reports the
// shifted keys as F13..F60 in groups of twelve.
uint16_t functionKey(int n, int mods) {
  if (n < 1 || n > 60) return 0;
  // F27 gives group 2 and base 3, which is Ctrl-F3.
  int group = (n - 1) / 12;
  int base = (n - 1) % 12 + 1;
  bool shift = (mods & TERMKEY_KEYMOD_SHIFT) || group == 1 || group == 3;
  bool ctrl = (mods & TERMKEY_KEYMOD_CTRL) || group == 2 || group == 3;
  bool alt = (mods & TERMKEY_KEYMOD_ALT) || group == 4;
  if (base <= 10) {
    // Alt wins over Ctrl, and Ctrl over Shift. Each base is one below the F1 code, so Ctrl-F3 is
    // 0x5D + 3 = 0x60.
    int scan = alt ? 0x67 : ctrl ? 0x5D : shift ? 0x53 : 0x3A;
    return key::word(uint8_t(scan + base), 0);
  }
  // F11 and F12 have their own range, two codes per shift state: Shift-F12 is 0x87 + 12 - 11 =
  // 0x88.
  int scan = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
  return key::word(uint8_t(scan + base - 11), 0);
}

uint16_t symKey(TermKeySym sym, int mods) {
  bool ctrl = mods & TERMKEY_KEYMOD_CTRL;
  bool shift = mods & TERMKEY_KEYMOD_SHIFT;
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL:  // what most terminals send for the Backspace key
      return ctrl ? 0x0E7F : 0x0E08;
    case TERMKEY_SYM_TAB: return shift ? 0x0F00 : 0x0F09;
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER: return ctrl ? 0x1C0A : 0x1C0D;
    case TERMKEY_SYM_ESCAPE: return kEsc;
    case TERMKEY_SYM_SPACE: return 0x3920;
    case TERMKEY_SYM_UP: return key::word(key::UP, 0);
    case TERMKEY_SYM_DOWN: return key::word(key::DOWN, 0);
    case TERMKEY_SYM_LEFT: return ctrl ? 0x7300 : key::word(key::LEFT, 0);
    case TERMKEY_SYM_RIGHT: return ctrl ? 0x7400 : key::word(key::RIGHT, 0);
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND: return ctrl ? 0x7700 : key::word(key::HOME, 0);
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT: return ctrl ? 0x7500 : key::word(key::END, 0);
    case TERMKEY_SYM_PAGEUP: return ctrl ? 0x8400 : key::word(key::PGUP, 0);
    case TERMKEY_SYM_PAGEDOWN: return ctrl ? 0x7600 : key::word(key::PGDN, 0);
    case TERMKEY_SYM_INSERT: return key::word(key::INS, 0);
    case TERMKEY_SYM_DELETE: return key::word(key::DEL, 0);
    default: return 0;
  }
}

}  // namespace

void decodeKey(const TermKeyKey& k, std::vector<uint16_t>& out) {
  auto put = [&](uint16_t w) {
    if (w) out.push_back(w);
  };
  bool alt = k.modifiers & TERMKEY_KEYMOD_ALT;
  bool ctrl = k.modifiers & TERMKEY_KEYMOD_CTRL;
  switch (k.type) {
    case TERMKEY_TYPE_UNICODE: {
      long cp = k.code.codepoint;
      // With Ctrl also held the Alt table is skipped, so Ctrl-Alt-c becomes Esc followed by
      // Ctrl-C.
      if (alt && !ctrl) {
        if (uint16_t w = altChar(cp)) {
          out.push_back(w);
          return;
        }
      }
      uint16_t w = unicodeKey(cp, ctrl);
      // Esc goes in only when a key follows it; an unmappable character must not leave a stray Esc
      // behind.
      if (alt && w) out.push_back(kEsc);
      put(w);
      return;
    }
    case TERMKEY_TYPE_KEYSYM:
      // Esc Esc arrives as one "Alt-Escape"; the PC typed two Escs.
      if (alt && k.code.sym == TERMKEY_SYM_ESCAPE) out.push_back(kEsc);
      put(symKey(k.code.sym, k.modifiers));
      return;
    case TERMKEY_TYPE_FUNCTION:
      put(functionKey(k.code.number, k.modifiers));
      return;
    default:
      return;  // mouse, reports and unknown sequences are not keys
  }
}

uint8_t unicodeToCp437(char32_t cp) {
  static const auto table = [] {
    std::array<std::pair<char32_t, uint8_t>, 128> t{};
    for (int b = 0x80; b <= 0xFF; ++b) t[b - 0x80] = {cp437ToUnicode(uint8_t(b)), uint8_t(b)};
    // Pairs sort by code point first, the order the binary search below needs.
    std::sort(t.begin(), t.end());
    return t;
  }();
  // Byte 0 sorts before every stored byte, so the search lands on the first entry for cp if there
  // is one.
  auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, uint8_t>{cp, 0});
  return (it != table.end() && it->first == cp) ? it->second : 0;
}

}  // namespace vpc::term
