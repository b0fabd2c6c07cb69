#include "console/break.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/terminal/terminal.h"

bool breakBusy = false;

namespace {

bool installed = false;

void onQuietBreak(int) {}

void setHandler(void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // No deferral: a second break must be able to arrive while the first is
  // still being handled. Interrupted reads carry on.
  sa.sa_flags = SA_NODEFER | SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

void breakHandler(int) {
  static_assert(std::atomic_ref<bool>::is_always_lock_free);
  std::atomic_ref<bool> busy(breakBusy);
  if (busy.exchange(true)) {
    // Async-signal-safe: write(2) and tcsetattr(3) only.
    vpc::restoreTerminal();
    _exit(128 + SIGINT);
  }
  busy.store(false);
}

void installBreakHandler() {
  breakBusy = false;
  setHandler(breakHandler);
  installed = true;
}

bool breakHandlerInstalled() { return installed; }

void installQuietBreakHandler() { setHandler(onQuietBreak); }
