// Build-time tool: turns console fonts (PSF1/PSF2, gzip) into CP437 bitmap
// tables for text drawn into graphics pages.
//
//   fontgen OUT.cpp font8.psf.gz font14.psf.gz font16.psf.gz
//
// Each font's Unicode table tells which glyph shows a code point; for every
// CP437 code the glyph of its Unicode equivalent is taken, with look-alikes
// where the font lacks one, and a small box where nothing fits.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// CP437 with the graphic glyphs the PC showed for the control codes.
const char32_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Look-alikes for code points a font may lack, tried in order.
const std::map<char32_t, std::vector<char32_t>> kFallbacks = {
    {0x0000, {0x0020}},
    {0x263A, {0x263B, 0x25CB, 0x006F}},
    {0x263B, {0x263A, 0x25CF, 0x006F}},
    {0x2665, {0x2661, 0x2666, 0x25C6}},
    {0x2666, {0x25C6, 0x2662, 0x25CA}},
    {0x2663, {0x2667, 0x2660}},
    {0x2660, {0x2664, 0x2663}},
    {0x2022, {0x2219, 0x00B7, 0x25CF}},
    {0x25D8, {0x2588, 0x25D9}},
    {0x25CB, {0x25EF, 0x25E6, 0x006F}},
    {0x25D9, {0x25D8, 0x2588}},
    {0x2642, {0x006F}},
    {0x2640, {0x002B}},
    {0x266A, {0x266B, 0x0064}},
    {0x266B, {0x266A, 0x0064}},
    {0x263C, {0x00A4, 0x002A}},
    {0x25BA, {0x25B6, 0x25B8, 0x003E}},
    {0x25C4, {0x25C0, 0x25C2, 0x003C}},
    {0x2195, {0x21A8, 0x007C}},
    {0x203C, {0x0021}},
    {0x25AC, {0x2584, 0x25AE, 0x2582, 0x005F}},
    {0x21A8, {0x2195, 0x007C}},
    {0x2191, {0x005E}},
    {0x2193, {0x0076}},
    {0x2192, {0x003E}},
    {0x2190, {0x003C}},
    {0x221F, {0x2514, 0x004C}},
    {0x2194, {0x002D}},
    {0x25B2, {0x25B4, 0x005E}},
    {0x25BC, {0x25BE, 0x0076}},
    {0x2302, {0x0394, 0x005E}},
    {0x2310, {0x00AC}},
    {0x20A7, {0x0050}},
    {0x2219, {0x00B7, 0x2022}},
    {0x00B7, {0x2219, 0x2022}},
    {0x207F, {0x006E}},
    {0x25A0, {0x25AE, 0x2588}},
    {0x00A0, {0x0020}},
    {0x00B5, {0x03BC}},
    {0x03BC, {0x00B5}},
    {0x00DF, {0x03B2}},
    {0x03A9, {0x2126}},
    {0x03B5, {0x2208}},
};

struct Font {
  int height = 0, width = 8, rowBytes = 1;
  std::vector<std::vector<uint8_t>> glyphs;  // first byte of each row
  std::map<char32_t, size_t> byCodePoint;
};

bool readGz(const char* path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path, "rb");
  if (!f) return false;
  uint8_t buf[8192];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  bool ok = n == 0;
  gzclose(f);
  return ok;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
         uint32_t(d[at + 3]) << 24;
}

// One glyph's rows, keeping the leftmost 8 pixels of each.
void takeGlyphs(const std::vector<uint8_t>& d, size_t at, size_t count, size_t glyphBytes, Font& f) {
  for (size_t g = 0; g < count; ++g) {
    std::vector<uint8_t> rows(f.height);
    for (int r = 0; r < f.height; ++r) rows[r] = d[at + g * glyphBytes + size_t(r) * f.rowBytes];
    f.glyphs.push_back(std::move(rows));
  }
}

// Decode one UTF-8 sequence; returns 0xFFFFFFFF on a bad byte.
char32_t utf8At(const std::vector<uint8_t>& d, size_t& i, size_t end) {
  uint8_t c = d[i++];
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFFFFFF;
  char32_t cp = c & (0x3F >> more);
  while (more-- > 0) {
    if (i >= end) return 0xFFFFFFFF;
    cp = cp << 6 | (d[i++] & 0x3F);
  }
  return cp;
}

bool loadFont(const char* path, Font& f, std::string& err) {
  std::vector<uint8_t> d;
  if (!readGz(path, d)) {
    err = "cannot read";
    return false;
  }
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    int mode = d[2];
    f.height = d[3];
    size_t count = (mode & 1) ? 512 : 256;
    size_t glyphBytes = f.height;
    if (d.size() < 4 + count * glyphBytes) {
      err = "truncated PSF1";
      return false;
    }
    takeGlyphs(d, 4, count, glyphBytes, f);
    if (mode & 2) {  // Unicode table: per glyph uint16 values, FFFE starts sequences, FFFF ends
      size_t i = 4 + count * glyphBytes;
      for (size_t g = 0; g < count && i + 1 < d.size(); ++g) {
        bool inSequence = false;
        while (i + 1 < d.size()) {
          unsigned v = d[i] | d[i + 1] << 8;
          i += 2;
          if (v == 0xFFFF) break;
          if (v == 0xFFFE) inSequence = true;
          else if (!inSequence) f.byCodePoint.emplace(v, g);
        }
      }
    }
    return true;
  }
  if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
    uint32_t headerSize = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
    uint32_t glyphBytes = le32(d, 20);
    f.height = int(le32(d, 24));
    f.width = int(le32(d, 28));
    f.rowBytes = (f.width + 7) / 8;
    if (f.height <= 0 || size_t(f.rowBytes) * f.height > glyphBytes ||
        d.size() < size_t(headerSize) + size_t(count) * glyphBytes) {
      err = "bad PSF2 header";
      return false;
    }
    takeGlyphs(d, headerSize, count, glyphBytes, f);
    if (flags & 1) {  // Unicode table: UTF-8, FE starts sequences, FF ends a glyph's entry
      size_t i = headerSize + size_t(count) * glyphBytes;
      for (size_t g = 0; g < count && i < d.size(); ++g) {
        bool inSequence = false;
        while (i < d.size()) {
          if (d[i] == 0xFF) {
            ++i;
            break;
          }
          if (d[i] == 0xFE) {
            inSequence = true;
            ++i;
            continue;
          }
          char32_t cp = utf8At(d, i, d.size());
          if (!inSequence && cp != 0xFFFFFFFF) f.byCodePoint.emplace(cp, g);
        }
      }
    }
    return true;
  }
  err = "not a PSF font";
  return false;
}

// A hollow box for characters no glyph can stand for.
std::vector<uint8_t> boxGlyph(int h) {
  std::vector<uint8_t> rows(h, 0);
  int top = h / 4, bottom = h - h / 4 - 1;
  for (int r = top; r <= bottom; ++r) rows[r] = (r == top || r == bottom) ? 0x7C : 0x44;
  return rows;
}

const std::vector<uint8_t>* findGlyph(const Font& f, char32_t cp) {
  const std::vector<uint8_t>* g = nullptr;
  auto it = f.byCodePoint.find(cp);
  if (it != f.byCodePoint.end()) {
    g = &f.glyphs[it->second];
  } else if (f.byCodePoint.empty()) {
    // Without a Unicode table the font is taken to be in CP437 order.
    for (int c = 0; c < 256 && !g; ++c)
      if (kCp437[c] == cp && size_t(c) < f.glyphs.size()) g = &f.glyphs[c];
  }
  if (!g) return nullptr;
  // Some fonts list a code point against an empty cell (the 14-row VGA
  // font's pilcrow); only blanks may be blank.
  bool blank = cp == 0x0000 || cp == 0x0020 || cp == 0x00A0;
  bool ink = std::any_of(g->begin(), g->end(), [](uint8_t b) { return b != 0; });
  return ink || blank ? g : nullptr;
}

// Block elements are plain geometry: drawn exactly when the font lacks them.
bool blockGlyph(char32_t cp, int h, std::vector<uint8_t>& rows) {
  rows.assign(h, 0);
  for (int r = 0; r < h; ++r) {
    switch (cp) {
      case 0x2580: rows[r] = r < h / 2 ? 0xFF : 0; break;
      case 0x2584: rows[r] = r >= h / 2 ? 0xFF : 0; break;
      case 0x2588: rows[r] = 0xFF; break;
      case 0x258C: rows[r] = 0xF0; break;
      case 0x2590: rows[r] = 0x0F; break;
      case 0x2591: rows[r] = r % 2 ? 0x88 : 0x22; break;
      case 0x2592: rows[r] = r % 2 ? 0xAA : 0x55; break;
      case 0x2593: rows[r] = r % 2 ? 0x77 : 0xDD; break;
      default: return false;
    }
  }
  return true;
}

// A glyph of another height, rows picked nearest-neighbour.
std::vector<uint8_t> scaled(const std::vector<uint8_t>& src, int h) {
  std::vector<uint8_t> rows(h);
  int hs = int(src.size());
  for (int r = 0; r < h; ++r) rows[r] = src[std::min(hs - 1, (2 * r + 1) * hs / (2 * h))];
  return rows;
}

// Own glyph, then an exact block element, then the same code point from a
// sibling font (nearest height first), then a look-alike, then a box.
std::vector<uint8_t> glyphFor(const Font& f, const std::vector<const Font*>& siblings, int code,
                              std::string& missing) {
  char32_t cp = kCp437[code];
  if (const auto* g = findGlyph(f, cp)) return *g;
  std::vector<uint8_t> rows;
  if (blockGlyph(cp, f.height, rows)) return rows;
  for (const Font* s : siblings)
    if (const auto* g = findGlyph(*s, cp)) return scaled(*g, f.height);
  auto fb = kFallbacks.find(cp);
  if (fb != kFallbacks.end())
    for (char32_t alt : fb->second)
      if (const auto* g = findGlyph(f, alt)) return *g;
  char buf[16];
  std::snprintf(buf, sizeof buf, " %02X", code);
  missing += buf;
  return boxGlyph(f.height);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: fontgen OUT.cpp font8.psf.gz font14.psf.gz font16.psf.gz\n");
    return 2;
  }
  const int heights[3] = {8, 14, 16};
  std::string out =
      "// Generated by fontgen from the system console fonts; do not edit.\n"
      "#include <cstdint>\n\n"
      "namespace vpc {\n"
      "const uint8_t* fontGlyph(int height, uint8_t ch);\n"
      "namespace {\n";
  Font fonts[3];
  for (int k = 0; k < 3; ++k) {
    std::string err;
    if (!loadFont(argv[k + 2], fonts[k], err)) {
      std::fprintf(stderr, "fontgen: %s: %s\n", argv[k + 2], err.c_str());
      return 1;
    }
    if (fonts[k].height != heights[k]) {
      std::fprintf(stderr, "fontgen: %s: glyphs are %d rows, expected %d\n", argv[k + 2],
                   fonts[k].height, heights[k]);
      return 1;
    }
  }
  for (int k = 0; k < 3; ++k) {
    const Font& f = fonts[k];
    int h = heights[k];
    std::vector<const Font*> siblings;
    for (int j = 0; j < 3; ++j)
      if (j != k) siblings.push_back(&fonts[j]);
    std::sort(siblings.begin(), siblings.end(), [h](const Font* a, const Font* b) {
      return std::abs(a->height - h) < std::abs(b->height - h);
    });
    std::string missing;
    out += "const uint8_t kFont" + std::to_string(h) + "[256][" + std::to_string(h) + "] = {\n";
    for (int c = 0; c < 256; ++c) {
      std::vector<uint8_t> rows = glyphFor(f, siblings, c, missing);
      out += "  {";
      for (int r = 0; r < h; ++r) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X%s", rows[r], r + 1 < h ? "," : "");
        out += buf;
      }
      out += "},\n";
    }
    out += "};\n";
    if (!missing.empty())
      std::fprintf(stderr, "fontgen: %s: drawn as a box:%s\n", argv[k + 2], missing.c_str());
  }
  out +=
      "}  // namespace\n\n"
      "// Heights other than 8 and 14 get the 16-row font.\n"
      "const uint8_t* fontGlyph(int height, uint8_t ch) {\n"
      "  if (height <= 8) return kFont8[ch];\n"
      "  if (height <= 14) return kFont14[ch];\n"
      "  return kFont16[ch];\n"
      "}\n\n"
      "}  // namespace vpc\n";

  std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* fo = std::fopen(tmp.c_str(), "wb");
  if (!fo) {
    std::perror(tmp.c_str());
    return 1;
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), fo) == out.size();
  ok = std::fclose(fo) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::perror(argv[1]);
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
