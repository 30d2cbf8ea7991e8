#!/usr/bin/env bash
# A screen whose text size would make the window larger than the screen
# (192 pixels per inch on 1024 × 768 would be 1204 × 802): the form is scaled
# only as far as it fits, so the whole window and its whole picture lie on
# the screen, and the reports stay byte for byte those at 96. At 480 pixels
# per inch the error box of a failed drawing lies on the screen too, and
# its button dismisses it. Prints one line per check; exits non-zero on any
# failure.
#
# usage: oversized.sh path/to/lensview
#        oversized.sh COMMAND... (wine-run path/to/lensview.exe, say)
# LENS_E2E_SET_DPI: as lib.sh's set_dpi uses it. LENS_E2E_SYSTEM_BOX=1 when the error box
# is the system's (Windows), which sizes itself.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
begin_viewer_checks "$@"
screen_w=1024 screen_h=768

# Whether x y w h lie wholly on the screen.
on_screen() { (($1 >= 0 && $2 >= 0 && $1 + $3 <= screen_w && $2 + $4 <= screen_h)); }

# ------------------------------------------------------------ the window
set_dpi 192
start_viewer
read -r x y width height < <(window_geometry "$window")
check "at 192 pixels per inch the window fits the 1024×768 screen" "${width}×${height} at $x,$y" \
  on_screen "$x" "$y" "$width" "$height"
check "... and is scaled as far as it fits" "${width}×${height}" test "$width" -ge 1000

expect_report 1 300
# The picture of distance 300 in the middle of the image, which fills the
# window but for its right and bottom strips: red and lime 125 to either
# side of the middle, white between and in the corners.
picture_whole() {
  window_shot "$window" || return 1
  local iw=$((width * 600 / 602)) ih=$((height * 400 / 401))
  local mx=$((iw / 2)) my=$((ih / 2))
  seen=$(convert "$work/shot.png" -format \
    "%[hex:p{$((mx - 125)),$my}] %[hex:p{$((mx + 125)),$my}] %[hex:p{$((mx - 25)),$my}] %[hex:p{2,2}] %[hex:p{$((iw - 3)),$((ih - 3))}]" \
    info: 2>&1)
  [[ $seen == "FF0000 00FF00 FFFFFF FFFFFF FFFFFF" ]]
}
wait_for 5 picture_whole && pass "the whole picture shows: red, lime, white between and in the corners" \
  || fail "the picture at 192 on 1024×768: $seen"
xdotool mousemove --window "$window" $((width / 2)) $((height / 2)) click 1
expect_report 2 270 "a click"
stop_viewer

# ------------------------------------------------------- the error box
if [[ -z ${LENS_E2E_SYSTEM_BOX-} ]]; then
  set_dpi 480
  start_failing_viewer
  box_or_end() { box_up || ended; }
  if wait_for "$window_seconds" box_or_end && [[ -n $box ]]; then
    read -r bx by bw bh < <(window_geometry "$box")
    check "at 480 pixels per inch the error box fits the screen" "${bw}×${bh} at $bx,$by" on_screen "$bx" "$by" "$bw" "$bh"
    # The OK button's centre lies 50 and 22 designed pixels in from the box's
    # right and bottom edges; the box is 116 designed pixels high.
    xdotool mousemove --window "$box" $((bw - 50 * bh / 116)) $((bh - 22 * bh / 116)) mousedown 1 mouseup 1
    wait_for 10 box_gone && pass "its OK button dismisses it" || fail "the box is still there after a click on OK"
  else
    fail "no error box appeared: $(cat "$errors")"
  fi
fi

finish
