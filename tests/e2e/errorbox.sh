#!/usr/bin/env bash
# The error box a failed drawing shows, on an X server without core fonts
# (built-ins only) and without a window manager: where it lies, what it shows,
# what dismisses it, that it is modal, and that closing the window, SIGTERM
# and Ctrl+C (SIGINT) end the program with a box up, leaving nothing behind.
# Also the messages of a missing display, and of one that dies while the
# window is up. The drawings fail because standard output is a pipe without
# a reader. Prints one line per check; exits non-zero on any failure.
#
# usage: errorbox.sh path/to/lensview
set -uo pipefail
viewer=${1:?usage: errorbox.sh path/to/lensview}
source "$(dirname "$0")/lib.sh"

# The server never resets (lib.sh), so it keeps the resources set for the
# check at 144 pixels per inch when the last client leaves.
start_xvfb -fp built-ins
screen_w=1024 screen_h=768

# The viewer's standard output is a pipe whose reader is gone
# (start_failing_viewer in lib.sh).
# Waits for the box and sets `box` and its geometry bx, by, bw, bh; fails at
# once when the program has ended.
box_or_end() { box_up || ! running; }
find_box() {
  wait_for "$window_seconds" box_or_end && [[ -n $box ]] || return 1
  read -r bx by bw bh < <(window_geometry "$box")
  focus "$box"
  return 0
}
on_screen() { ((bx >= 0 && by >= 0 && bx + bw <= screen_w && by + bh <= screen_h)); }
# Box centres may differ from the target by the rounding of an odd size.
centred_at() { (( ${1} - 1 <= bx + bw / 2 && bx + bw / 2 <= ${1} + 1 && ${2} - 1 <= by + bh / 2 && by + bh / 2 <= ${2} + 1 )); }
errors_count() { grep -c "" "$errors"; }
# The message, sign and button, read from a screenshot of the box into
# $work/box.png. With 3 (halves of the 96-ppi sizes: 144 pixels per inch) every
# position lies 1.5 times as far from the box's left, top, right or bottom
# edge, or from its middle, and the message has more dark pixels than at 96,
# which a call without it notes in `message_pixels`.
box_looks_right() {
  local halves=${1:-2} shot="$work/box.png"
  ((halves == 2)) || shot="$work/box$((96 * halves / 2)).png"
  at() { echo $(($1 * halves / 2)); }
  window_shot "$box" "$shot" || return 1
  local size sign cross border inside text
  # The sign: a disc 20 pixels (at 96) in from the left, a white cross at its centre.
  read -r size sign cross border inside < <(convert "$shot" -format \
    "%wx%h %[hex:p{$(at 28),$((bh / 2 - $(at 30)))}] %[hex:p{$(at 36),$((bh / 2 - $(at 22)))}] %[hex:p{$((bw - $(at 88))),$((bh - $(at 22)))}] %[hex:p{$((bw - $(at 70))),$((bh - $(at 30)))}]" info:)
  # The message: dark pixels right of the sign, none left of it.
  text=$(convert "$shot" -crop "$((bw - $(at 80)))x$(at 40)+$(at 66)+$((bh / 2 - $(at 42)))" -threshold 50% -negate \
    -format "%[fx:mean*w*h]" info:)
  echo "$size sign=$sign cross=$cross button-frame=$border button=$inside message-pixels=${text%.*}" >"$work/box-looks"
  ((halves == 2)) && message_pixels=${text%.*}
  [[ $size == "${bw}x${bh}" && $sign == E81123 && $cross == FFFFFF && $border == 0078D7 && $inside == E1E1E1 ]] \
    || return 1
  if ((halves == 2)); then ((${text%.*} > 50)); else ((${text%.*} * 100 >= message_pixels * 180)); fi
}
# Within 5 % of 1.5 times.
about_half_as_large_again() { (( $1 * 200 >= $2 * 285 && $1 * 200 <= $2 * 315 )); }

# ----------------------------------------------- the first box, no form yet
start_failing_viewer
if find_box; then
  pass "a box titled Lensview on a server with no fonts but its built-ins"
  check "the box lies on the screen (${bw}x${bh} at $bx,$by)" "it does not" on_screen
  check "the box is centred on the screen" "${bw}x${bh} at $bx,$by" centred_at $((screen_w / 2)) $((screen_h / 2))
  box_looks_right && pass "the box shows the sign, the message and the OK button: $(cat "$work/box-looks")" \
    || fail "the box does not look right: $(cat "$work/box-looks")"
  cp "$work/box.png" "${BOX_SCREENSHOT:-/dev/null}" 2>/dev/null
  bw96=$bw bh96=$bh
  xdotool key Escape
  wait_for 10 box_gone && pass "Escape dismisses the box" || fail "the box stays after Escape"
else
  abort "no error box for the first drawing: $(cat "$errors")"
fi
find_viewer_window || abort "no window after the first box"
focus "$window"
read -r wx wy ww wh < <(window_geometry "$window")

# --------------------------------------------------- boxes over the form
# Each click on the image is a drawing whose report fails.
raise_box() {
  xdotool mousemove --window "$window" 300 200 click 1
  pause_between_clicks
  find_box
}
for how in Return space click; do
  raise_box || { fail "no box after a click on the form"; continue; }
  check "the box lies on the screen, over the form ($how)" "${bw}x${bh} at $bx,$by, the form ${ww}x${wh} at $wx,$wy" \
    eval 'on_screen && centred_at $((wx + ww / 2)) $((wy + wh / 2))'
  if [[ $how == click ]]; then
    # A click on the message does nothing; one on the button dismisses.
    xdotool mousemove --window "$box" 100 20 click 1
    sleep 0.3  # a quiet period, in which a wrongly dismissed box would go
    check "a click beside the button leaves the box" "the box went" test -n "$(error_box)"
    xdotool mousemove --window "$box" $((bw - 50)) $((bh - 22)) click 1
  else
    # Modal: a click and a key meant for the form are dropped.
    before=$(errors_count)
    xdotool mousemove --window "$window" 100 100 click 1 key a
    xdotool key "$how"
  fi
  wait_for 10 box_gone && pass "$how dismisses the box" || fail "the box stays after $how"
  if [[ $how != click ]]; then
    sleep 0.5  # a quiet period, in which a surplus drawing would fail
    check "input to the form while the box was up was dropped" "$(($(errors_count) - before)) more error(s)" \
      test "$(errors_count)" -eq "$before"
  fi
done
# Covers the whole screen with a blue window for a moment: without a window
# manager or backing store, what it uncovers shows only what the program
# paints again.
cover_screen() {
  "$python" "$e2e_dir/xlib.py" cover 0.3
}
# The form's image (white, outlines only: the drawing failed), its grey strip,
# and the box's sign after they were uncovered.
repainted() {
  window_shot root "$work/root.png" && shot_shows "$work/root.png" "${screen_w}x$screen_h" \
    "$((wx + 5)),$((wy + 5))=FFFFFF $((wx + 601)),$((wy + 200))=F0F0F0 $((bx + 28)),$((by + bh / 2 - 30))=E81123"
}
if raise_box; then
  cover_screen || fail "could not cover the screen"
  wait_for 5 repainted && pass "the form and the box paint again when uncovered while the box is up" \
    || fail "uncovered with the box up, the form, its strip and the box show: $seen"
  xdotool key Return
  wait_for 10 box_gone || fail "the box stays after Return"
else
  fail "no box after a click on the form"
fi

expect_write_errors "one per drawing" 5

# --------------------------------------- ending the program with a box up
# Ends at once, within 5 s, and leaves nothing on screen.
ended_leaving_nothing() {
  local label=$1
  ended_with "$label" "$2" 5
  wait_for 5 no_program_window && pass "$label leaves no window and no box" || fail "$label left: $(program_windows)"
}
raise_box || fail "no box after a click on the form"
close_window "$window" || fail "could not send WM_DELETE_WINDOW"
# The reports were lost: the exit code says so.
ended_leaving_nothing "closing the window with a box up" 32

start_failing_viewer
find_box || fail "no box for the first drawing"
kill -TERM "$viewer_pid"
ended_leaving_nothing "SIGTERM with a box up" 143

# As from a terminal: this script's background jobs ignore SIGINT, and the
# viewer keeps what it was started with.
start_failing_viewer env --default-signal=INT
find_box || fail "no box for the first drawing"
kill -INT "$viewer_pid"
ended_leaving_nothing "Ctrl+C (SIGINT) with a box up" 130

# --------------------------------------------- the box at 144 pixels per inch
# Desktops set 150 % text in the X resource Xft.dpi; the box follows it as
# the form does, text included.
set_xft_dpi 144 || fail "could not set Xft.dpi"
start_failing_viewer
if find_box; then
  check "at 144 pixels per inch the box is 1.5 times as large (${bw}x${bh}, ${bw96}x${bh96} at 96)" \
    "it is not" eval 'about_half_as_large_again $bw $bw96 && about_half_as_large_again $bh $bh96'
  check "the box lies on the screen at 144 (${bw}x${bh} at $bx,$by)" "it does not" on_screen
  box_looks_right 3 && pass "at 144 the sign, the larger message and the button: $(cat "$work/box-looks")" \
    || fail "the box at 144 does not look right: $(cat "$work/box-looks") (at 96: $message_pixels message pixels)"
  cp "$work/box144.png" "${BOX144_SCREENSHOT:-/dev/null}" 2>/dev/null
else
  fail "no error box at 144 pixels per inch: $(cat "$errors")"
fi
kill -TERM "$viewer_pid"
ended_leaving_nothing "SIGTERM with the box at 144 up" 143
set_xft_dpi || fail "could not clear Xft.dpi"

# ------------------------------------------------- no display, dead display
# Each run is bounded (expect_message in lib.sh).
no_display="no display: neither DISPLAY nor WAYLAND_DISPLAY is set"
expect_message "without a display" "$no_display" env -u DISPLAY -u WAYLAND_DISPLAY "$viewer"
check "without a display: nothing on standard output" "$(cat -A "$work/output")" test ! -s "$work/output"
# Started with no arguments at all, not even its own name (argc 0): the
# message still names the program.
expect_message "started without a name" "$no_display" \
  env -u DISPLAY -u WAYLAND_DISPLAY perl -e 'exec { $ARGV[0] } () or exit 127' "$viewer"
expect_message "with a display that does not answer" "the display :4711 does not answer" \
  env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:4711 "$viewer"

# The X server dies under a running viewer: it ends at once, saying so in
# its own words, not in Xlib's. This kills the server, so it comes last.
start_viewer
stop_xvfb
ended_with "a display that dies" 1 5
check "a display that dies: our one message" "$(cat "$errors")" \
  test "$(cat "$errors")" = "$(basename "$viewer"): lost the display $DISPLAY: the X server closed the connection"$'\r'

finish
