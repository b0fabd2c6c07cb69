#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/terminal/keys.h"

namespace vpc::term {

namespace {

// Shared with the signal handlers, so plain data only.
int gFd = -1;
struct termios gOriginal;
volatile sig_atomic_t gTaken = 0;  // raw mode and alternate screen are on
struct termios gRaw;               // our settings, to take the terminal again
volatile sig_atomic_t gRawKnown = 0;
volatile sig_atomic_t gChildHasIt = 0;  // given to a child on purpose
volatile sig_atomic_t gStopped = 0;     // given back for a stop (SIGTSTP)
volatile sig_atomic_t gSession = 0;     // a TtySession exists
int gWakePipe[2] = {-1, -1};

// Attributes off, autowrap on, cursor shown, keypad back to normal, main screen.
constexpr char kRestore[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l";
// Alternate screen, no autowrap (the last cell must not scroll), cleared.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J";

void writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pfd{fd, POLLOUT, 0};
        ::poll(&pfd, 1, 1000);
        continue;
      }
      return;
    }
    p += w;
    n -= size_t(w);
  }
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void restoreRaw(int when) {
  if (!gTaken) return;
  gTaken = 0;
  ssize_t ignored = ::write(gFd, kRestore, sizeof kRestore - 1);
  (void)ignored;
  tcsetattr(gFd, when, &gOriginal);
}

void onTerminate(int sig) {
  restoreRaw(TCSANOW);
  _exit(128 + sig);
}

void onFatal(int sig) {
  int saved = errno;
  restoreRaw(TCSANOW);
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved;
}

void wakeForRedraw() {
  char b = 1;
  ssize_t ignored = ::write(gWakePipe[1], &b, 1);
  (void)ignored;
}

void onResize(int) {
  int saved = errno;
  wakeForRedraw();
  errno = saved;
}

void onStop(int);

// Raw mode and the alternate screen again, and a redraw (as after a resize)
// since the screen was cleared. Async-signal-safe.
void retake() {
  tcsetattr(gFd, TCSADRAIN, &gRaw);
  gTaken = 1;
  ssize_t ignored = ::write(gFd, kEnter, sizeof kEnter - 1);
  (void)ignored;
  wakeForRedraw();
}

// SIGTSTP (kill -TSTP, a job-control stop): give the terminal back as it
// was, stop for real, and on waking take it again, as less and vim do.
void onStop(int sig) {
  int saved = errno;
  if (gTaken) gStopped = 1;
  restoreRaw(TCSADRAIN);
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  // Continued: the handler is put back; SIGCONT's own takes the terminal.
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = onStop;
  sigfillset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
  errno = saved;
}

// SIGCONT after any stop (SIGTSTP, or SIGSTOP that gave us no say): the
// shell may have set the terminal its own way meanwhile. Only in the
// foreground, and never while a child has it.
void onContinue(int) {
  int saved = errno;
  bool wasOurs = gTaken || gStopped;
  if (gSession && gRawKnown && !gChildHasIt && wasOurs && tcgetpgrp(gFd) == getpgrp()) {
    gStopped = 0;
    retake();
  }
  errno = saved;
}

constexpr int kTerminateSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kFatalSignals[] = {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction gOld[65];

void install(int sig, void (*fn)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sigfillset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, &gOld[sig]);
}

// SIGTTIN and SIGTTOU stop us with the default action: in the background
// the terminal is not ours to touch, and SIGCONT takes it again.
constexpr int kStopSignals[] = {SIGTSTP};

void installHandlers() {
  for (int s : kTerminateSignals) install(s, onTerminate, 0);
  for (int s : kFatalSignals) install(s, onFatal, SA_NODEFER);
  install(SIGWINCH, onResize, SA_RESTART);
  for (int s : kStopSignals) install(s, onStop, SA_RESTART);
  install(SIGCONT, onContinue, SA_RESTART);
}

void removeHandlers() {
  for (int s : kTerminateSignals) sigaction(s, &gOld[s], nullptr);
  for (int s : kFatalSignals) sigaction(s, &gOld[s], nullptr);
  sigaction(SIGWINCH, &gOld[SIGWINCH], nullptr);
  for (int s : kStopSignals) sigaction(s, &gOld[s], nullptr);
  sigaction(SIGCONT, &gOld[SIGCONT], nullptr);
}

// While a child has the terminal, Ctrl-C and Ctrl-\ are meant for it; they
// reach our whole process group. Caught (not ignored) so the child still gets
// the default action after exec.
void onChildSignal(int) {}

void shieldFromChild(bool on) {
  for (int s : {SIGINT, SIGQUIT}) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on ? onChildSignal : (s == SIGINT ? onTerminate : onFatal);
    sigfillset(&sa.sa_mask);
    sa.sa_flags = on ? SA_RESTART : s == SIGINT ? 0 : SA_NODEFER;
    sigaction(s, &sa, nullptr);
  }
}

void atExitRestore() { restoreRaw(TCSADRAIN); }

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

void restoreTty() { restoreRaw(TCSADRAIN); }

TtySession::TtySession() {
  if (gSession) throw std::runtime_error("the terminal is already in use");
  fd_ = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  ownFd_ = fd_ >= 0;
  if (!ownFd_) {
    if (!isatty(STDIN_FILENO)) throw std::runtime_error("no terminal to run in");
    fd_ = STDIN_FILENO;
  }
  if (tcgetattr(fd_, &gOriginal) != 0) {
    if (ownFd_) ::close(fd_);
    fail("reading the terminal settings");
  }
  if (gWakePipe[0] < 0) {
    if (pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) fail("creating the resize pipe");
  }
  gFd = fd_;
  gSession = true;
  static bool registered = false;
  if (!registered) {
    std::atexit(atExitRestore);
    registered = true;
  }
  installHandlers();
  try {
    enter();
    tk_ = termkey_new(fd_, kTermKeyFlags);
    if (!tk_) throw std::runtime_error("cannot decode keys on this terminal");
  } catch (...) {
    restoreRaw(TCSADRAIN);
    removeHandlers();
    gSession = false;
    if (ownFd_) ::close(fd_);
    throw;
  }
}

TtySession::~TtySession() {
  if (tk_) termkey_destroy(tk_);  // puts the keypad back to normal
  restoreRaw(TCSADRAIN);
  removeHandlers();
  gSession = false;
  if (ownFd_) ::close(fd_);
}

void TtySession::enter() {
  struct termios raw = gOriginal;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  // No ISIG: Ctrl-C is a key the program asks about, not a signal.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  gRaw = raw;
  gRawKnown = 1;
  if (tcsetattr(fd_, TCSADRAIN, &raw) != 0) fail("switching the terminal to raw mode");
  gTaken = 1;
  writeAll(fd_, kEnter, sizeof kEnter - 1);
}

void TtySession::write(const std::string& bytes) {
  if (!bytes.empty()) writeAll(fd_, bytes.data(), bytes.size());
}

void TtySession::size(int& rows, int& cols) const {
  struct winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = 25;
    cols = 80;
  }
}

void TtySession::cellPixels(int& width, int& height) const {
  struct winsize ws{};
  width = height = 0;
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 && ws.ws_xpixel > 0 &&
      ws.ws_ypixel > 0) {
    width = ws.ws_xpixel / ws.ws_col;
    height = ws.ws_ypixel / ws.ws_row;
  }
}

bool TtySession::ask(const std::string& query, const std::function<bool(std::string&)>& takeAnswer,
                     int timeoutMs) {
  if (suspended_) return false;
  write(query);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string bytes;
  bool answered = false;
  while (!answered) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{fd_, POLLIN, 0};
    int n = ::poll(&pfd, 1, int(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buf[256];
    ssize_t got = ::read(fd_, buf, sizeof buf);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    bytes.append(buf, size_t(got));
    answered = takeAnswer(bytes);
  }
  // A late answer reaches the key decoder as a report, which is not a key.
  if (!bytes.empty()) termkey_push_bytes(tk_, bytes.data(), bytes.size());
  return answered;
}

TtySession::Wake TtySession::wait(std::vector<uint16_t>& keys) {
  size_t had = keys.size();
  for (;;) {
    TermKeyKey k;
    TermKeyResult r;
    while ((r = termkey_getkey(tk_, &k)) == TERMKEY_RES_KEY) decodeKey(k, keys);
    if (r == TERMKEY_RES_EOF) throw std::runtime_error("the terminal was closed");
    if (keys.size() > had) return Wake::Keys;
    // A lone Esc (or the start of a sequence) waits a moment for the rest.
    int timeout = r == TERMKEY_RES_AGAIN ? termkey_get_waittime(tk_) : -1;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
    int n = ::poll(fds, 2, timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("waiting for the terminal");
    }
    if (n == 0) {
      if (termkey_getkey_force(tk_, &k) == TERMKEY_RES_KEY) decodeKey(k, keys);
      continue;
    }
    if (fds[1].revents & POLLIN) {
      char buf[64];
      while (::read(gWakePipe[0], buf, sizeof buf) > 0) {
      }
      return Wake::Resize;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (termkey_advisereadable(tk_) == TERMKEY_RES_ERROR) fail("reading the terminal");
    }
  }
}

bool TtySession::poll(std::vector<uint16_t>& keys) {
  if (suspended_) return false;
  bool resized = false;
  pollfd fds[2] = {{fd_, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
  if (::poll(fds, 2, 0) > 0) {
    if (fds[1].revents & POLLIN) {
      char buf[64];
      while (::read(gWakePipe[0], buf, sizeof buf) > 0) {
      }
      resized = true;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (termkey_advisereadable(tk_) == TERMKEY_RES_ERROR) fail("reading the terminal");
    }
  }
  TermKeyKey k;
  // A half-received sequence stays in libtermkey for the next poll or wait.
  while (termkey_getkey(tk_, &k) == TERMKEY_RES_KEY) decodeKey(k, keys);
  return resized;
}

void TtySession::suspend() {
  if (suspended_) return;
  termkey_stop(tk_);
  gChildHasIt = 1;
  restoreRaw(TCSADRAIN);
  shieldFromChild(true);
  suspended_ = true;
}

void TtySession::holdForKey(const std::string& notice) {
  if (!suspended_ || fd_ < 0) return;
  write(notice);
  termios saved{};
  if (tcgetattr(fd_, &saved) != 0) return;
  termios once = saved;
  once.c_lflag &= tcflag_t(~(ICANON | ECHO));
  once.c_cc[VMIN] = 1;
  once.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &once);
  char c = 0;
  while (::read(fd_, &c, 1) < 0 && errno == EINTR) {
  }
  tcsetattr(fd_, TCSANOW, &saved);
  write("\r\n");
}

void TtySession::resume() {
  if (!suspended_) return;
  shieldFromChild(false);
  gStopped = 0;
  enter();
  gChildHasIt = 0;
  termkey_start(tk_);
  suspended_ = false;
}

}  // namespace vpc::term
