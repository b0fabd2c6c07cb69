#!/usr/bin/env bash
# The full-screen front-end in a real terminal (tmux): the program's screen
# appears, keys arrive as the BIOS words, and the terminal is given back as it
# was after EXIT, after SIGTERM and after the key test.
set -u

VARNOK=${1:?usage: smoke.sh path/to/varnok}
if ! command -v tmux >/dev/null 2>&1; then
  echo "terminal smoke test skipped: tmux is not installed"
  exit 0
fi
VARNOK=$(cd "$(dirname "$VARNOK")" && pwd)/$(basename "$VARNOK")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/varnok-smoke.XXXXXX")
SOCK="varnok-smoke-$$-$RANDOM"
T=(tmux -L "$SOCK" -f /dev/null)
PANE="smoke:idle.0"
cleanup() {
  "${T[@]}" kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT
unset TMUX

failures=0
fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  "${T[@]}" capture-pane -p -t "$PANE" 2>/dev/null
  echo "--------------"
  failures=$((failures + 1))
}

screen() { "${T[@]}" capture-pane -p -t "$PANE"; }

# Poll the pane for a text, up to $2 tenths of a second.
wait_text() {
  local i
  for ((i = 0; i < ${2:-100}; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

wait_file() {
  local i
  for ((i = 0; i < ${2:-100}; i++)); do
    [[ -e $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

alternate_on() { "${T[@]}" display-message -p -t "$PANE" '#{alternate_on}'; }

mkdir -p "$WORK/home" "$WORK/c"
ENVS="VARNOK_HOME=$(printf %q "$WORK/home") VARNOK_DRIVE_C=$(printf %q "$WORK/c") VARNOK_QUIET=1"

# Each run gets a fresh window with a plain bash that does not read the
# user's files, so that a run that went wrong does not spoil the next.
SHELL_CMD="env TERM=xterm-256color HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"
"${T[@]}" new-session -d -s smoke -n idle -x 100 -y 30 "$SHELL_CMD" || {
  echo "FAIL: cannot start tmux"
  exit 1
}

# Run the program between two `stty -a`, all on one command line so that the
# shell does not touch the terminal settings in between.
start_run() {
  local name=$1
  shift
  local q="$WORK/$name"
  "${T[@]}" new-window -d -t smoke -n "$name" "$SHELL_CMD"
  PANE="smoke:$name.0"
  "${T[@]}" send-keys -t "$PANE" -l \
    "stty -a > $q.before; $ENVS $(printf %q "$VARNOK") $*; echo \$? > $q.status; stty -a > $q.after; touch $q.done"
  "${T[@]}" send-keys -t "$PANE" Enter
}

# The run has ended with the expected status and the terminal is as it was.
check_restored() {
  local name=$1 status=$2
  local q="$WORK/$name"
  if ! wait_file "$q.done" 100; then
    fail "$name: the program did not end"
    return
  fi
  [[ $(cat "$q.status") == "$status" ]] || fail "$name: exit status $(cat "$q.status"), expected $status"
  if ! diff "$q.before" "$q.after" >/dev/null; then
    fail "$name: terminal settings not restored"
    diff "$q.before" "$q.after"
  fi
  [[ $(alternate_on) == 0 ]] || fail "$name: still on the alternate screen"
}

# 1. The program's prompt, an echoed line, EXIT.
start_run exit
if wait_text " COMMAND?" 100; then
  [[ $(alternate_on) == 1 ]] || fail "exit: the program is not on the alternate screen"
  "${T[@]}" send-keys -t "$PANE" -l HELLO
  "${T[@]}" send-keys -t "$PANE" Enter
  wait_text "HELLO" 50 || fail "exit: typed text not shown"
  "${T[@]}" send-keys -t "$PANE" -l EXIT
  "${T[@]}" send-keys -t "$PANE" Enter
  # EXIT may ask for confirmation first.
  for ((i = 0; i < 50; i++)); do
    [[ -e $WORK/exit.done ]] && break
    if screen | grep -qF "PRESS Y OR N"; then
      "${T[@]}" send-keys -t "$PANE" Y
      break
    fi
    sleep 0.1
  done
  check_restored exit 0
else
  fail "exit: no COMMAND? prompt"
fi

# 2. SIGTERM while the program waits for a key.
start_run term
if wait_text " COMMAND?" 100; then
  shell_pid=$("${T[@]}" display-message -p -t "$PANE" '#{pane_pid}')
  pid=$(pgrep -P "$shell_pid" | head -n 1)
  if [[ -n $pid ]]; then
    kill -TERM "$pid"
    check_restored term 143
  else
    fail "term: cannot find the program's process"
  fi
else
  fail "term: no COMMAND? prompt"
fi

# 3. Key decoding: Alt-W, F1, F3, Up, Ctrl-C (a key, not a signal), Enter.
start_run keytest --keytest
if wait_text "KEYTEST" 100; then
  "${T[@]}" send-keys -t "$PANE" M-w F1 F3 Up C-c Enter
  wait_text "KEY 1C0D" 50
  got=$(screen | grep '^KEY ' | tr '\n' ' ')
  want="KEY 1100 KEY 3B00 KEY 3D00 KEY 4800 KEY 2E03 KEY 1C0D "
  [[ $got == "$want" ]] || fail "keytest: got '$got', expected '$want'"
  "${T[@]}" send-keys -t "$PANE" Escape Escape
  check_restored keytest 0
else
  fail "keytest: no KEYTEST screen"
fi

if ((failures)); then
  echo "terminal smoke test: $failures failure(s)"
  exit 1
fi
echo "terminal smoke test passed"
