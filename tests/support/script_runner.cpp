/*
 * Prepares a scratch tree with the input files and key script, forks, and execs the varnok binary
 * in the child while the parent waits for it to end. The exit status and captured stderr are
 * stored in the result at once. Screens, attributes, pictures and files stay on disk and are read
 * afresh on each accessor call, so the tree must still exist then.
 */
#include "support/script_runner.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

static std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return "";
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string ScriptRun::screen(const std::string& name) const { return slurp(snaps / (name + ".txt")); }
std::string ScriptRun::attrs(const std::string& name) const { return slurp(snaps / (name + ".attr")); }
std::string ScriptRun::meta(const std::string& name) const { return slurp(snaps / (name + ".meta")); }
std::string ScriptRun::file(const std::string& relative) const { return slurp(dir / relative); }

Picture readPicture(const fs::path& file) {
  Picture pic;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return pic;
  // Set after the header is read, since that call fills in the file's own format; the buffer size
  // follows from it, so 640 x 350 needs 672000 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return pic;
  }
  pic.width = int(image.width);
  pic.height = int(image.height);
  pic.rgb = std::move(rgb);
  return pic;
}

Picture ScriptRun::picture(const std::string& name) const { return readPicture(snaps / (name + ".png")); }

std::string ScriptRun::row(int r, const std::string& name) const {
  std::istringstream ss(screen(name));
  std::string line;
  for (int i = 0; std::getline(ss, line); ++i)
    if (i == r) return line;
  return "";
}

ScriptRun runScript(const std::string& keys, const std::vector<std::string>& env,
                    const std::map<std::string, std::string>& files, int timeoutSeconds) {
  // Together with the process id this keeps runs apart, both within one test program and between
  // programs running in parallel.
  static std::atomic<int> counter{0};
  ScriptRun run;
  fs::path base = fs::temp_directory_path() /
                  ("varnok-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(base);
  run.dir = base / "c";
  run.snaps = base / "snaps";
  fs::create_directories(run.dir);
  fs::create_directories(base / "home");
  for (const auto& [name, body] : files) {
    fs::path p = run.dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << body;
  }
  std::ofstream(base / "keys", std::ios::binary) << keys;
  fs::path errFile = base / "stderr";

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(run.dir.c_str()) != 0) _exit(127);
    setenv("VARNOK_HOME", (base / "home").c_str(), 1);
    setenv("VARNOK_DRIVE_C", run.dir.c_str(), 1);
    setenv("VARNOK_QUIET", "1", 1);
    unsetenv("VARNOK_MEMORY_KB");
    // Applied after the defaults above, so an entry can override them. The split is at the first
    // equals sign: "A=b=c" sets A to "b=c", and an entry without one is skipped.
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    // The alarm outlives exec and ends a program that hangs.
    if (timeoutSeconds > 0) alarm(unsigned(timeoutSeconds));
    std::FILE* err = std::freopen(errFile.c_str(), "w", stderr);
    (void)err;
    execl(VARNOK_BINARY, VARNOK_BINARY, "--headless", "--keys", (base / "keys").c_str(), "--snapshots",
          run.snaps.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails; _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  // A death by signal maps above 128, as in shells: SIGALRM, 14, gives 142.
  run.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  run.stderrText = slurp(errFile);
  return run;
}
