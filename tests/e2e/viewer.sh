#!/usr/bin/env bash
# Uses lensview as a person would, in a real window on a virtual X server: it
# checks the window, the console reports of every distance byte for byte, the
# pixels of a screenshot after every drawing, which clicks and keys step the
# distance and which do not, and that closing the window ends the program
# with exit code 0. Prints one line per check; exits non-zero on any failure.
#
# usage: viewer.sh path/to/lensview
#        viewer.sh COMMAND... (wine-run path/to/lensview.exe, say)
# LENS_E2E_BUTTON_FACE is the system's button-face colour as RRGGBB when it
# is not F0F0F0.
set -uo pipefail
(($# > 0)) || { echo "usage: viewer.sh path/to/lensview" >&2; exit 2; }
viewer=("$@")
source "$(dirname "$0")/lib.sh"

start_xvfb
expected_reports

# ------------------------------------------------------------ the program
start_viewer
lines=$(wc -l <"$out")
check "the first report was written before the window appeared" "the console held $lines lines, want 3" \
  test "$lines" -eq 3
focus "$window"

name=$(xdotool getwindowname "$window")
check "window title \"$title\"" "got \"$name\"" test "$name" = "$title"
read -r left top width height < <(window_geometry "$window")
check "client size 602×401" "got $width×$height" test "$width×$height" = "602×401"
check "the whole window lies on the 1024×768 screen" "it is at $left,$top" \
  test $((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768)) -eq 1
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
fixed_size() { grep -q "minimum size: 602 by 401" <<<"$hints" && grep -q "maximum size: 602 by 401" <<<"$hints"; }
check "fixed size: minimum and maximum size 602×401, so no resizing and no maximise" "$hints" fixed_size

# ------------------------------------------------------- reports and pixels
checked=0      # reports checked so far
next=300       # the distance of the next drawing

# Waits for `count` more reports and checks each against the distance cycle.
# Without them the rest would be checked against the wrong distances: stop.
expect_reports() {
  local label=$1 count=$2 k d
  wait_for 10 eval '(( $(reports) >= checked + count ))' \
    || abort "$label: $(( $(reports) - checked )) new report(s) after 10 s, want $count"
  for ((k = 1; k <= count; k++)); do
    d=$next
    next=$(next_distance "$d")
    checked=$((checked + 1))
    sed -n "$((checked * 3 - 2)),$((checked * 3))p" "$out" >"$work/got"
    if cmp -s "$work/got" "$work/report-$d"; then
      pass "$label: report of distance $d"
    else
      fail "$label: report $checked is not that of distance $d"
      echo "  got:"; sed 's/\r/\\r/; s/^/    /' "$work/got"
      echo "  want:"; sed 's/\r/\\r/; s/^/    /' "$work/report-$d"
    fi
  done
}

# Runs xdotool with mouse input at least 0.6 s after the previous one, so SDL
# takes no two presses for a double click unless a test means it to: a
# deliberate pause, longer than the double-click time.
last_mouse=0
mouse() {
  local now=${EPOCHREALTIME//[.,]/}
  local rest=$((last_mouse + 600000 - now))
  ((rest > 0)) && sleep "$(printf '0.%06d' "$rest")"
  xdotool "$@"
  last_mouse=${EPOCHREALTIME//[.,]/}
}

# The colours the picture of distance d has at a few points where the
# geometry leaves no doubt, as "x,y=RRGGBB" words.
probes() {
  local d=$1
  local red=FF0000 lime=00FF00 yellow=FFFF00 white=FFFFFF grey=${LENS_E2E_BUTTON_FACE:-F0F0F0}
  local list="425,200=$lime 1,1=$white 598,1=$white 1,398=$white 598,398=$white 601,200=$grey 300,400=$grey"
  if ((d > 30)); then list+=" 175,200=$red"; else list+=" 175,200=$lime"; fi
  if ((d >= 60 && d <= 240)); then
    list+=" $(python3 -c "print(300 + round((100**2 - 150**2) / (2 * $d)))"),200=$yellow"
  elif ((d <= 30)); then
    list+=" $((300 - d / 2)),200=$yellow"
  else
    list+=" 275,200=$white"  # between the circles
  fi
  echo "$list"
}

# Reads the probed pixels from a screenshot of the window into `seen`.
screenshot_matches() {
  local want=$1 format="%w×%h" probe
  for probe in $want; do format+=" ${probe%%=*}=%[hex:p{${probe%%=*}}]"; done
  import -window "$window" "png:$work/shot.png" 2>/dev/null || return 1
  seen=$(convert "$work/shot.png" -format "$format" info: 2>&1) || return 1
  [[ $seen == "602×401 $want" ]]
}

# The window shows a drawing just after its report is written, so the check
# retries until the picture is there; the limit only ends a hang.
expect_picture() {
  local d=$1 want
  want=$(probes "$d")
  if wait_for 5 screenshot_matches "$want"; then
    pass "picture of distance $d: $want"
  else
    local -a got expected
    local k wrong=""
    read -ra got <<<"$seen"
    read -ra expected <<<"602×401 $want"
    for k in "${!expected[@]}"; do
      [[ ${got[k]:-} == "${expected[k]}" ]] || wrong+=" ${got[k]:-nothing} (want ${expected[k]#*=})"
    done
    fail "picture of distance $d:$wrong"
  fi
}

expect_reports "start" 1
expect_picture 300

# Twelve clicks on the image, at points spread over it.
points=("150 100" "450 300" "300 50" "100 350" "500 80" "30 200")
for ((k = 0; k < 12; k++)); do
  d=$next
  # shellcheck disable=SC2086
  mouse mousemove --window "$window" ${points[k % ${#points[@]}]} click 1
  expect_reports "click $((k + 1))" 1
  expect_picture "$d"
done

# ----------------------------------------------------- which input counts
# Each input is counted by expect_steps (lib.sh), then its reports and the
# space's are checked against the cycle. A wrong count loses the cycle: stop.
expect_drawings() {
  local label=$1 steps=$2
  expect_steps "$@" || abort "$label: the distance cycle is lost"
  ((steps == 0)) || expect_reports "$label" "$steps"
  expect_reports "the space after it" 1
}

for key in a Return Escape BackSpace ctrl+a KP_Enter; do
  expect_drawings "key $key counts once" 1 xdotool key "$key"
done
for key in Tab shift+Tab Right F1 alt+x ctrl+1; do
  expect_drawings "key $key does nothing" 0 xdotool key "$key"
done
expect_drawings "double click counts once" 1 mouse mousemove --window "$window" 300 200 click --repeat 2 --delay 80 1
expect_drawings "triple click counts twice" 2 mouse mousemove --window "$window" 300 200 click --repeat 3 --delay 80 1
expect_drawings "click on the strip right of the image does nothing" 0 mouse mousemove --window "$window" 601 200 click 1
expect_drawings "click on the strip below the image does nothing" 0 mouse mousemove --window "$window" 300 400 click 1
expect_drawings "right click does nothing" 0 mouse mousemove --window "$window" 300 200 click 3
expect_drawings "middle click does nothing" 0 mouse mousemove --window "$window" 300 200 click 2
expect_drawings "press released over the strip does nothing" 0 \
  mouse mousemove --window "$window" 300 200 mousedown 1 mousemove --window "$window" 601 400 mouseup 1
expect_drawings "press released outside the window does nothing" 0 \
  mouse mousemove --window "$window" 300 200 mousedown 1 mousemove 0 0 mouseup 1
expect_drawings "press on the strip released over the image does nothing" 0 \
  mouse mousemove --window "$window" 601 200 mousedown 1 mousemove --window "$window" 300 200 mouseup 1
expect_picture "$((next == 300 ? 0 : next + 30))"

# ------------------------------------------------------------------ closing
check "nothing on standard error" "$(cat "$errors")" test ! -s "$errors"
lines=$(wc -l <"$out")
check "the console holds exactly the $checked reports checked" "it holds $lines lines" \
  test "$lines" -eq $((checked * 3))

close_window "$window" || fail "could not send WM_DELETE_WINDOW"
if wait_for 10 ended; then
  wait "$viewer_pid"
  status=$?
  viewer_pid=""
  check "closing the window ends the program with exit code 0" "exit code $status, $(cat "$errors")" \
    test "$status" -eq 0
else
  fail "the program still runs 10 s after its window was closed"
fi

finish
