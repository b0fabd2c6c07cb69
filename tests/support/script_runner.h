// Runs the varnok binary headless on a key script, in a scratch directory
// that serves as drive C: and VARNOK_HOME, and collects the snapshots.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
};

// Extra environment as NAME=value strings; files placed on drive C: first.
// With timeoutSeconds, a run still going then is killed (status 128 + SIGALRM).
ScriptRun runScript(const std::string& keys, const std::vector<std::string>& env = {},
                    const std::map<std::string, std::string>& files = {}, int timeoutSeconds = 0);
constexpr int kKilledByTimeout = 128 + 14;
