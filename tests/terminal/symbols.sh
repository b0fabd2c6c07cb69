#!/usr/bin/env bash
# Plots in symbols mode in a real terminal (tmux), on every screen card: the
# program's own text on the plot screens comes through as characters in its
# own rows, and a plot's labels (caption, tick numbers, axis titles) as
# characters at their places.
set -u

NAME=symbols
PANE="symbols:0.0"
# shellcheck source=tmux_common.sh
source "$(dirname "$0")/tmux_common.sh"

"${T[@]}" new-session -d -s symbols -x 80 -y 25 "sleep 600" || {
  echo "FAIL: cannot start tmux"
  exit 1
}

# Start-up: colour screen, a key after the version screen, the default
# drive, then EXIT > COMMAND and a key for its box: the COMMAND? prompt.
to_prompt() {
  act c
  act Space
  act Enter
  act Left
  act Enter
  act Space
  wait_text " COMMAND?" 50
}

# Column $2 of the capture read down from row $3, $4 characters.
column_text() {
  screen | awk -v c="$1" 'NR > '"$2"' && NR <= '"$2 + $3"' { printf "%s", substr($0 " ", c + 1, 1) }'
}

# Keys that answer the card question (and what follows it) for each card.
declare -A CARD=([1]="1" [2]="2" [3]="3" [4]="4" [5]="5" [6]="6" [7]="7 Space" [8]="8 8" [8E]="8 E Enter"
  [8S]="8 S Enter")

for card in 1 2 3 4 5 6 7 8 8E 8S; do
  home="$WORK/home-$card"
  mkdir -p "$home" "$WORK/c"
  "${T[@]}" respawn-pane -k -t "$PANE" "env TERM=xterm-256color VARNOK_HOME=$home VARNOK_DRIVE_C=$WORK/c VARNOK_QUIET=1 $VARNOK --graphics symbols; sleep 600"
  sleep 0.3
  if ! to_prompt; then
    fail "card $card: no COMMAND? prompt"
    continue
  fi
  "${T[@]}" send-keys -t "$PANE" -l view
  act Enter
  # shellcheck disable=SC2086
  for k in ${CARD[$card]}; do act "$k"; done
  if ! wait_text "Time (seconds)" 100; then
    fail "card $card: VIEW shows no \"Time (seconds)\""
    continue
  fi
  s=$(screen)
  for want in DEFAULT " 0.1" " 10 " " 100" "Time (seconds)"; do
    grep -qF -- "$want" <<<"$s" || fail "card $card: VIEW shows no \"$want\""
  done
  # The vertical title reads down a column.
  found=0
  for ((c = 0; c < 12; c++)); do
    [[ $(column_text "$c" 0 25) == *"Head (m)"* ]] && found=1
  done
  ((found)) || fail "card $card: no \"Head (m)\" down a column"

  act Space
  wait_text " COMMAND?" 50 || fail "card $card: VIEW does not return to the prompt"
  "${T[@]}" send-keys -t "$PANE" -l interpret
  act Enter
  act Enter
  if ! wait_text "<Q> --> Quit" 100; then
    fail "card $card: INTERPRET shows no menu"
    continue
  fi
  sleep 0.3
  s=$(screen)
  # Whole lines as the program wrote them: nothing of the picture between
  # the words, nothing of one line lost to the next.
  for want in \
    "      <E> --> Edit model parameters <F> --> Fix model parameters" \
    "      <I> --> Invert                <P> --> Replot" \
    "      <W> --> Window                <D> --> Delete Window" \
    "      <Q> --> Quit"; do
    grep -qxF -- "$want" <<<"$s" || fail "card $card: INTERPRET line \"$want\" not shown as written"
  done
  grep -qE '^ {20}DEFAULT {3}FIT: +[0-9.]+$' <<<"$s" || fail "card $card: INTERPRET header row garbled"
  grep -qxF "                       STORAGE COEFF:3.900E-5" <<<"$s" || fail "card $card: STORAGE COEFF row garbled"
  [[ $(sed -n 22p <<<"$s") == "      <E> --> Edit model parameters"* ]] ||
    fail "card $card: the <E> line is not on row 21"
  [[ $(sed -n 25p <<<"$s") == "      <Q> --> Quit" ]] || fail "card $card: the <Q> line is not on row 24"
done

# VIEW PLATE on 80 x 25: the title block's lines set out whole, each on a
# row of its own between the block's sides, in the plate's order.
home="$WORK/home-plate"
mkdir -p "$home" "$WORK/c"
"${T[@]}" respawn-pane -k -t "$PANE" "env TERM=xterm-256color VARNOK_HOME=$home VARNOK_DRIVE_C=$WORK/c VARNOK_QUIET=1 $VARNOK --graphics symbols; sleep 600"
sleep 0.3
if to_prompt; then
  "${T[@]}" send-keys -t "$PANE" -l "view plate"
  act Enter
  act End
  act Space
  act 3
  if wait_text "DEPTH:" 100; then
    sleep 0.3
    s=$(screen)
    last=0
    for want in "MODEL TYPE: COOPER et al." "TRANSMISSIVITY: " "STORATIVITY: " "INITIAL HEAD: " "Data Set: DEFAULT" \
      "for:" "by:" "WELL DATA: Units: m" "AQUIFER: Endless" "THICKNESS: " "SCREEN:  top: " "DIAMETER:  casing: " \
      "DEPTH:  Water Table: " "Well Slug Test Data" "Well: R75-A" "Dawsonville, GA" "Macon"; do
      row=$(grep -nF -- "│ $want" <<<"$s" | head -1 | cut -d: -f1)
      if [[ -z $row ]]; then
        fail "VIEW PLATE: \"$want\" not on a row of the title block"
        continue
      fi
      grep -F -- "│ $want" <<<"$s" | grep -qE '│ [ -~]+ │$' || fail "VIEW PLATE: \"$want\" not whole between the block's sides"
      ((row > last)) || fail "VIEW PLATE: \"$want\" out of order"
      last=$row
    done
  else
    fail "VIEW PLATE shows no title block"
  fi
else
  fail "plate: no COMMAND? prompt"
fi

if ((failures)); then
  echo "symbols test: $failures failure(s)"
  exit 1
fi
echo "symbols test passed"
