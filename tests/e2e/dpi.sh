#!/usr/bin/env bash
# The viewer on a screen set to 144 pixels per inch (the X resource Xft.dpi,
# as desktops set it for 150 % text): the window and its image are scaled by
# 144/96, the reports stay byte for byte those at 96, the drawing lies in the
# middle of the larger image, and clicks and keys still step the distance.
# Prints one line per check; exits non-zero on any failure.
#
# usage: dpi.sh path/to/lensview
#        dpi.sh COMMAND... (wine-run path/to/lensview.exe, say)
# LENS_E2E_SET_DPI: as lib.sh's set_dpi uses it.
# LENS_E2E_BUTTON_FACE is the system's button-face colour as RRGGBB when it
# is not F0F0F0.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
begin_viewer_checks "$@"

set_dpi 144

start_viewer
focus "$window"
read -r _ _ width height < <(window_geometry "$window")
check "client size 903×602 at 144 pixels per inch" "got $width×$height" test "$width×$height" = "903×602"

# The picture of distance 300 in a 900 × 600 image: the centres on row 300,
# 150 apart about column 450; the fills start 125 to either side of it.
probes=$(distance_probes 300 900 600)
picture_matches() {
  window_shot "$window" && shot_shows "$work/shot.png" 903x602 "$probes"
}
expect_report 1 300
wait_for 5 picture_matches && pass "the drawing lies in the middle of the larger image: $probes" \
  || fail "the picture at 144: $seen"
cp "$work/shot.png" "${DPI_SCREENSHOT:-/dev/null}" 2>/dev/null

xdotool mousemove --window "$window" 450 300 click 1
expect_report 2 270
xdotool mousemove --window "$window" 890 590 click 1
expect_report 3 240
xdotool key a
expect_report 4 210
expect_no_errors

finish
