// Runs the varnok binary headless on a key script, in a scratch directory
// that serves as drive C: and VARNOK_HOME, and collects the snapshots.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A PNG snapshot as RGB pixels, row by row (empty when missing or unreadable).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // 0xRRGGBB of a pixel.
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};
Picture readPicture(const std::filesystem::path& png);

struct ScriptRun {
  int status = -1;                       // exit status of varnok
  std::filesystem::path dir;             // scratch dir (drive C:)
  std::filesystem::path snaps;           // snapshot dir
  std::string stderrText;
  // NAME.txt of a snapshot ("final" for the last screen); "" when missing.
  std::string screen(const std::string& name = "final") const;
  std::string attrs(const std::string& name = "final") const;
  std::string meta(const std::string& name = "final") const;
  // Line r (0-based) of a snapshot's text.
  std::string row(int r, const std::string& name = "final") const;
  std::string file(const std::string& relative) const;  // a file on drive C:
  Picture picture(const std::string& name = "final") const;  // NAME.png
};

// Extra environment as NAME=value strings; files placed on drive C: first.
// With timeoutSeconds, a run still going then is killed (status 128 + SIGALRM).
ScriptRun runScript(const std::string& keys, const std::vector<std::string>& env = {},
                    const std::map<std::string, std::string>& files = {}, int timeoutSeconds = 0);
constexpr int kKilledByTimeout = 128 + 14;
