/*
 * Checks how terminal input bytes become BIOS key words. Each table row goes through a fresh
 * libtermkey instance and on to decodeKey, so no parser state leaks between rows. A second test
 * calls unicodeToCp437 directly.
 */
#include "platform/terminal/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feed bytes as the terminal would send them and collect the BIOS words.
std::vector<uint16_t> decode(const std::string& bytes) {
  TermKey* tk = termkey_new_abstract("xterm-256color", vpc::term::kTermKeyFlags);
  EXPECT_NE(tk, nullptr);
  std::vector<uint16_t> out;
  if (!tk) return out;
  termkey_push_bytes(tk, bytes.data(), bytes.size());
  TermKeyKey k;
  for (;;) {
    TermKeyResult r = termkey_getkey(tk, &k);
    // AGAIN means the buffered bytes could still begin a longer sequence, as a lone ESC does. No
    // more bytes will come, so the forced call settles it now; otherwise "Esc alone" would yield
    // nothing.
    if (r == TERMKEY_RES_AGAIN) r = termkey_getkey_force(tk, &k);
    if (r != TERMKEY_RES_KEY) break;
    // Words are appended in key order. A key may add none: the euro row expects only the word for
    // the x after it.
    vpc::term::decodeKey(k, out);
  }
  termkey_destroy(tk);
  return out;
}

TEST(TerminalKeys, DecodesToBiosWords) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<uint16_t> words;
  };
  // The high byte is the scan code and the low byte the character, so Enter is 0x1C with 0x0D.
  // Keys without a character have low byte 0, and characters mapped to CP437 have high byte 0.
  // Split literals such as "\x1b" "1" stop the hex escape from swallowing the digit.
  const Case cases[] = {
      {"Enter", "\r", {0x1C0D}},
      {"Esc alone", "\x1b", {0x011B}},
      {"Esc twice at once", "\x1b\x1b", {0x011B, 0x011B}},
      {"Backspace as DEL", "\x7f", {0x0E08}},
      {"Tab", "\t", {0x0F09}},
      {"Shift-Tab", "\x1b[Z", {0x0F00}},
      {"Up (normal and keypad mode)", "\x1b[A\x1bOA", {0x4800, 0x4800}},
      {"Down Left Right", "\x1b[B\x1b[D\x1b[C", {0x5000, 0x4B00, 0x4D00}},
      {"Home End", "\x1bOH\x1bOF", {0x4700, 0x4F00}},
      {"Home End as Find Select", "\x1b[1~\x1b[4~", {0x4700, 0x4F00}},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {0x4900, 0x5100, 0x5200, 0x5300}},
      {"F1 F3 F10", "\x1bOP\x1bOR\x1b[21~", {0x3B00, 0x3D00, 0x4400}},
      {"Shift-F1 Ctrl-F5 Alt-F2", "\x1b[1;2P\x1b[15;5~\x1b[1;3Q", {0x5400, 0x6200, 0x6900}},
      {"F11 F12", "\x1b[23~\x1b[24~", {0x8500, 0x8600}},
      {"Ctrl-Left Ctrl-Right", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
      {"Alt-W Alt-S", "\x1bw\x1bs", {0x1100, 0x1F00}},
      {"Alt-shifted letter", "\x1bW", {0x1100}},
      {"Alt-1 Alt-0", "\x1b" "1\x1b" "0", {0x7800, 0x8100}},
      {"Esc then punctuation", "\x1b.", {0x011B, 0x342E}},
      {"Ctrl-C without a signal", "\x03", {0x2E03}},
      {"Ctrl-A Ctrl-K Ctrl-Z", "\x01\x0b\x1a", {0x1E01, 0x250B, 0x2C1A}},
      {"Ctrl-H is not Backspace", "\x08", {0x2308}},
      {"printable ASCII", "aZ 1/", {0x1E61, 0x2C5A, 0x3920, 0x0231, 0x352F}},
      {"Latin letters typed map to CP437", "\xc3\xa9\xc3\x87", {0x0082, 0x0080}},
      {"box drawing typed maps to CP437", "\xe2\x94\x80", {0x00C4}},
      {"characters CP437 lacks are ignored", "\xe2\x82\xac" "x", {0x2D78}},
  };
  // The row's label goes into the message, and EXPECT lets the remaining rows run after a
  // mismatch.
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.words) << c.what;
}

TEST(TerminalKeys, UnicodeToCp437) {
  EXPECT_EQ(vpc::term::unicodeToCp437(U'\u00FC'), 0x81);  // ü
  EXPECT_EQ(vpc::term::unicodeToCp437(U'\u2588'), 0xDB);  // full block
  EXPECT_EQ(vpc::term::unicodeToCp437(U'\u00A0'), 0xFF);
  EXPECT_EQ(vpc::term::unicodeToCp437(U'\u20AC'), 0);     // euro: not in CP437
  EXPECT_EQ(vpc::term::unicodeToCp437(U'A'), 0);          // ASCII is typed as itself
}

}  // namespace
