# Shared by the tmux tests: a private tmux server, a scratch directory and
# helpers to read the pane. Set NAME (and PANE) before sourcing; $1 is the
# varnok binary.
VARNOK=${1:?usage: $0 path/to/varnok}
if ! command -v tmux >/dev/null 2>&1; then
  echo "$NAME test skipped: tmux is not installed"
  exit 0
fi
VARNOK=$(cd "$(dirname "$VARNOK")" && pwd)/$(basename "$VARNOK")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/varnok-$NAME.XXXXXX")
SOCK="varnok-$NAME-$$-$RANDOM"
T=(tmux -L "$SOCK" -f /dev/null)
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

# Wait for a file, up to $2 tenths of a second.
wait_file() {
  local i
  for ((i = 0; i < ${2:-100}; i++)); do
    [[ -e $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

# Send keys and wait (up to 2 s) until the screen shows their effect.
act() {
  local before i
  before=$(screen)
  "${T[@]}" send-keys -t "$PANE" "$@"
  for ((i = 0; i < 20; i++)); do
    [[ $(screen) != "$before" ]] && return 0
    sleep 0.1
  done
}

# The cursor waits right after a " COMMAND?" prompt, and has done so for a
# moment (keys typed while a command still runs may be flushed).
at_prompt() {
  local i x y line pos=""
  for ((i = 0; i < 3; i++)); do
    read -r x y < <("${T[@]}" display-message -p -t "$PANE" '#{cursor_x} #{cursor_y}')
    line=$(screen | sed -n "$((y + 1))p")
    [[ $line == " COMMAND?"* && $x == 9 ]] || return 1
    [[ -z $pos || $pos == "$x $y" ]] || return 1
    pos="$x $y"
    sleep 0.1
  done
}
