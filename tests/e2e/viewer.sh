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
source "$(dirname "$0")/lib.sh"
begin_viewer_checks "$@"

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
  wait_for 10 has_reports $((checked + count)) \
    || abort "$label: $(( $(reports) - checked )) new report(s) after 10 s, want $count"
  for ((k = 1; k <= count; k++)); do
    d=$next
    next=$(next_distance "$d")
    checked=$((checked + 1))
    expect_report "$checked" "$d" "$label"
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

# Reads the probed pixels (lib.sh's distance_probes) from a screenshot of
# the window into `seen`.
screenshot_matches() {
  window_shot "$window" && shot_shows "$work/shot.png" 602x401 "$1"
}

# The window shows a drawing just after its report is written, so the check
# retries until the picture is there; the limit only ends a hang.
expect_picture() {
  local d=$1 want
  want=$(distance_probes "$d")
  if wait_for 5 screenshot_matches "$want"; then
    pass "picture of distance $d: $want"
  else
    local -a got expected
    local k wrong=""
    read -ra got <<<"$seen"
    read -ra expected <<<"602x401 $want"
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
expect_no_errors
lines=$(wc -l <"$out")
check "the console holds exactly the $checked reports checked" "it holds $lines lines" \
  test "$lines" -eq $((checked * 3))

close_window "$window" || fail "could not send WM_DELETE_WINDOW"
ended_with "closing the window" 0

finish
