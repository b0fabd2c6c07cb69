// Terminal keys as the BIOS would have reported them.
#pragma once
#include <termkey.h>

#include <cstdint>
#include <vector>

namespace vpc::term {

// Append the BIOS key words for one key libtermkey decoded. Keys the PC
// keyboard could not type append nothing; an Alt prefix that means nothing to
// the BIOS is taken as the Esc it was sent as, followed by the key.
void decodeKey(const TermKeyKey& key, std::vector<uint16_t>& out);

// CP437 code of a typed Unicode character (0x80..0xFF); 0 when there is none.
uint8_t unicodeToCp437(char32_t cp);

// Flags every TermKey instance of the front-end is made with (termios is ours).
constexpr int kTermKeyFlags = TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP;

}  // namespace vpc::term
