#!/usr/bin/env bash
# The full-screen front-end in a real terminal (tmux): the program's screen
# appears, keys arrive as the BIOS words, a small window gets a notice, the
# terminal is given back as it was after EXIT, SIGTERM, SIGSEGV and the key
# test, and around a stop by SIGTSTP.
set -u

NAME=smoke
PANE="smoke:idle.0"
# shellcheck source=tmux_common.sh
source "$(dirname "$0")/tmux_common.sh"

# Bring the program to its " COMMAND?" prompt: answer the start-up drive
# question and key pauses, and leave the menu through EXIT > COMMAND
# (revert to command mode).
reach_prompt() {
  local i s idle=0 last=""
  for ((i = 0; i < 150; i++)); do
    s=$(screen)
    if at_prompt; then
      return 0
    elif [[ $s == *"OPTIONS FOR CATEGORY EXIT"* && $s == *"COMMAND: COMMAND"* ]]; then
      act Enter
    elif [[ $s == *"OPTIONS FOR CATEGORY EXIT"* ]]; then
      act Up
    elif [[ $s == *"OPTIONS FOR CATEGORY"* ]]; then
      act Left
    elif [[ $s == *"JUST PRESS <RETURN>"* ]]; then
      act Enter
    elif [[ $s == *"PRESS ANY KEY"* ]]; then
      act Space
    elif [[ $s == "$last" && -n ${s//[[:space:]]/} ]] && ((++idle >= 20 && idle <= 60 && idle % 20 == 0)); then
      # Some other screen that waits for a key; a blank is harmless at a prompt.
      act Space
    else
      [[ $s == "$last" ]] || idle=0
      sleep 0.1
    fi
    last=$s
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
    "ulimit -c 0; stty -a > $q.before; $ENVS $(printf %q "$VARNOK") $*; echo \$? > $q.status; stty -a > $q.after; touch $q.done"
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
if reach_prompt; then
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
if reach_prompt; then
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

# 3. A window too small for the screen gets a notice, the picture comes back
# when it is large enough again, and a fatal signal still restores the terminal.
start_run fatal
if reach_prompt; then
  "${T[@]}" resize-window -t "$PANE" -x 60 -y 20
  wait_text "60x20. Please enlarge it." 50 || fail "fatal: no notice in a small window"
  "${T[@]}" resize-window -t "$PANE" -x 100 -y 30
  wait_text " COMMAND?" 50 || fail "fatal: screen not redrawn after enlarging"
  at_prompt || fail "fatal: cursor not back at the prompt after enlarging"
  shell_pid=$("${T[@]}" display-message -p -t "$PANE" '#{pane_pid}')
  pid=$(pgrep -P "$shell_pid" | head -n 1)
  if [[ -n $pid ]]; then
    kill -SEGV "$pid"
    check_restored fatal 139
  else
    fail "fatal: cannot find the program's process"
  fi
else
  fail "fatal: no COMMAND? prompt"
fi

# 4. Key decoding: Alt-W, F1, F3, Up, Ctrl-C (a key, not a signal), Enter.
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

# 5. Suspended by SIGTSTP: the shell gets its terminal back as it was (cooked,
# main screen); after fg the program takes it again and redraws its screen.
"${T[@]}" new-window -d -t smoke -n suspend "$SHELL_CMD"
PANE="smoke:suspend.0"
"${T[@]}" send-keys -t "$PANE" -l "stty -a > $WORK/suspend.before; $ENVS $(printf %q "$VARNOK")"
"${T[@]}" send-keys -t "$PANE" Enter
if reach_prompt; then
  "${T[@]}" send-keys -t "$PANE" -l BEFORE
  wait_text "BEFORE" 50 || fail "suspend: typed text not shown"
  shell_pid=$("${T[@]}" display-message -p -t "$PANE" '#{pane_pid}')
  pid=$(pgrep -P "$shell_pid" | head -n 1)
  if [[ -n $pid ]]; then
    kill -TSTP "$pid"
    wait_text "Stopped" 50 || fail "suspend: the shell did not see the program stop"
    [[ $(alternate_on) == 0 ]] || fail "suspend: still on the alternate screen while stopped"
    "${T[@]}" send-keys -t "$PANE" -l "stty -a > $WORK/suspend.stopped"
    "${T[@]}" send-keys -t "$PANE" Enter
    wait_file "$WORK/suspend.stopped" 50
    sleep 0.2
    diff "$WORK/suspend.before" "$WORK/suspend.stopped" >/dev/null ||
      fail "suspend: terminal settings not given back while stopped"
    "${T[@]}" send-keys -t "$PANE" -l "fg"
    "${T[@]}" send-keys -t "$PANE" Enter
    wait_text " COMMAND?BEFORE" 50 || fail "suspend: screen not redrawn after fg"
    [[ $(alternate_on) == 1 ]] || fail "suspend: not on the alternate screen after fg"
    # Raw again: a key is the program's at once, not the line discipline's.
    "${T[@]}" send-keys -t "$PANE" -l "X"
    wait_text " COMMAND?BEFOREX" 50 || fail "suspend: keys not taken one by one after fg"
    kill -TERM "$pid"
  else
    fail "suspend: cannot find the program's process"
  fi
else
  fail "suspend: no COMMAND? prompt"
fi

if ((failures)); then
  echo "terminal smoke test: $failures failure(s)"
  exit 1
fi
echo "terminal smoke test passed"
