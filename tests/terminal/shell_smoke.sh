#!/usr/bin/env bash
# SHELL in a real terminal (tmux): a typed line runs as typed in a cooked
# terminal off the alternate screen, Ctrl-C there is the command's, the
# interactive interpreter (DOS) comes and goes, and the program gets its
# screen back each time and gives the terminal back as it was at EXIT.
set -u

NAME=shell
PANE="shell:idle.0"
# shellcheck source=tmux_common.sh
source "$(dirname "$0")/tmux_common.sh"
alternate_on() { "${T[@]}" display-message -p -t "$PANE" '#{alternate_on}'; }
type_line() {
  "${T[@]}" send-keys -t "$PANE" -l "$1"
  "${T[@]}" send-keys -t "$PANE" Enter
}

# The alternate screen is on (1) or off (0), within $2 tenths of a second.
wait_alternate() {
  local i
  for ((i = 0; i < ${2:-50}; i++)); do
    [[ $(alternate_on) == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}

# Lines of the program's screen holding the shell prompt.
prompts() { screen | grep -c 'C:\\=>'; }

# Start-up questions, then EXIT > COMMAND to command mode.
reach_prompt() {
  local i s
  for ((i = 0; i < 150; i++)); do
    s=$(screen)
    if at_prompt; then
      return 0
    elif [[ $s == *"FOR COLOR MONITOR"* ]]; then
      act c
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
    else
      sleep 0.1
    fi
  done
  return 1
}

mkdir -p "$WORK/home" "$WORK/c"
C="$WORK/c"
ENVS="VARNOK_HOME=$(printf %q "$WORK/home") VARNOK_DRIVE_C=$(printf %q "$C") VARNOK_QUIET=1 SHELL=/bin/sh"
SHELL_CMD="env TERM=xterm-256color HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"
"${T[@]}" new-session -d -s shell -n idle -x 100 -y 30 "$SHELL_CMD" || {
  echo "FAIL: cannot start tmux"
  exit 1
}
"${T[@]}" new-window -d -t shell -n run "$SHELL_CMD"
PANE="shell:run.0"
"${T[@]}" send-keys -t "$PANE" -l \
  "ulimit -c 0; stty -a > $WORK/before; $ENVS $(printf %q "$VARNOK"); echo \$? > $WORK/status; stty -a > $WORK/after; touch $WORK/done"
"${T[@]}" send-keys -t "$PANE" Enter

if ! reach_prompt; then
  fail "no COMMAND? prompt"
  exit 1
fi

type_line SHELL
for ((i = 0; i < 50; i++)); do
  s=$(screen)
  [[ $s == *"MERIDANE DOS SHELL"* ]] && break
  if [[ $s == *"NOT AVAILABLE YET"* ]]; then
    echo "shell smoke test skipped: SHELL is not run by the command loop yet"
    exit 77
  fi
  sleep 0.1
done
wait_text 'MERIDANE DOS SHELL (Use "EXIT" to return to calling program)' 10 || fail "no shell prompt"
wait_text 'C:\=>' 20 || fail "no drive and directory in the prompt"

# 1. A command line, as typed, in a cooked terminal off the alternate screen;
# Ctrl-C ends the command, not the program.
type_line 'stty -a > child.stty; echo $((6*7)) > child.out; sleep 30'
if wait_file "$C/child.out" 50; then
  [[ $(cat "$C/child.out") == 42 ]] || fail "the line was not run as typed: $(cat "$C/child.out")"
  grep -qE '(^| )icanon( |$)' "$C/child.stty" || fail "the command did not get a cooked terminal"
  grep -qE '(^| )isig( |$)' "$C/child.stty" || fail "the command did not get terminal signals"
  wait_alternate 0 || fail "still on the alternate screen while the command runs"
  "${T[@]}" send-keys -t "$PANE" C-c
  # The command's output stays readable until a key is pressed.
  wait_text '[Press any key to return to VARNOK]' 30 || fail "no pause after the command"
  [[ $(alternate_on) == 0 ]] || fail "the full screen came back before the key"
  "${T[@]}" send-keys -t "$PANE" Space
  wait_alternate 1 || fail "the screen did not come back after Ctrl-C"
  wait_text 'C:\=>' 20 && (($(prompts) >= 2)) || fail "no shell prompt after the command"
else
  fail "the command did not run"
fi

# 2. DOS after blanks: the interpreter on its own, until it is left.
type_line '   dos'
if wait_alternate 0; then
  sleep 0.3
  type_line 'echo inner > inner.txt'
  wait_file "$C/inner.txt" 50 || fail "the interactive interpreter did not run a command"
  type_line 'exit'
  wait_alternate 1 || fail "the screen did not come back after the interpreter"
  wait_text 'C:\=>' 20 && (($(prompts) >= 3)) || fail "no shell prompt after the interpreter"
else
  fail "DOS did not hand the terminal to the interpreter"
fi

# 3. Back to the program, then out, with the terminal as it was.
type_line exit
for ((i = 0; i < 30; i++)); do at_prompt && break; sleep 0.1; done
at_prompt || fail "exit did not return to the COMMAND? prompt"
type_line EXIT
for ((i = 0; i < 50; i++)); do
  [[ -e $WORK/done ]] && break
  if screen | grep -qF "PRESS Y OR N"; then
    "${T[@]}" send-keys -t "$PANE" Y
    break
  fi
  sleep 0.1
done
if wait_file "$WORK/done" 100; then
  [[ $(cat "$WORK/status") == 0 ]] || fail "exit status $(cat "$WORK/status"), expected 0"
  diff "$WORK/before" "$WORK/after" >/dev/null || fail "terminal settings not restored"
  [[ $(alternate_on) == 0 ]] || fail "still on the alternate screen after EXIT"
else
  fail "the program did not end"
fi

if ((failures)); then
  echo "shell smoke test: $failures failure(s)"
  exit 1
fi
echo "shell smoke test passed"
