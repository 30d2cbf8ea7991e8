#!/usr/bin/env bash
# The viewer as a native Wayland client in a nested weston whose output has
# the given scale (1 or 2): the form follows the scale as it follows Xft.dpi
# on X11 (scale 2 is 192 pixels per inch, 1204 × 802 buffer pixels in a
# window of 602 × 401 logical ones), drawn at the output's pixels. Checks the
# reports byte for byte, the picture's pixels, clicks and keys that count and
# ones that do not, the title bar, keys after a click on it, closing by its
# close button (exit code 0) and the error box of a failed report. Prints one line per check; exits
# non-zero on any failure.
#
# usage: wayland-viewer.sh SCALE path/to/lensview
# LENS_E2E_SHOTS names a folder for the screenshot with the title bar.
set -uo pipefail
source "$(dirname "$0")/wayland-lib.sh"
begin_wayland_checks "$@"

# The form's size in buffer pixels; the image, 600 × 400 at 96 pixels per
# inch, grows with the scale and the drawing stays in its middle.
w=$((602 * scale)) h=$((401 * scale))
iw=$((600 * scale)) ih=$((400 * scale))
ox=$(((iw - 600) / 2)) oy=$(((ih - 400) / 2))

start_wayland_client "$viewer"
wayland_find "$title" || abort "no window titled \"$title\": $(cat "$errors")"
read -r _ _ gw gh _ <<<"$wayland_window"
check "the window covers $w × $h output pixels" "$gw × $gh" test "$gw×$gh" = "$w×$h"
# The desktop finds the icon through the app id: the desktop entry's name.
check "the window's app id is lensview, as the desktop entry lensview.desktop" "$(weston_scene | grep -F "'$title'")" \
  eval 'weston_scene | grep -qF "top-level window '"'"'$title'"'"' of lensview,"'

# The pixels of the drawing of distance d, as viewer.sh probes them at 96
# pixels per inch, moved into the middle of the larger image (lib.sh's
# distance_probes).
picture_matches() {
  wayland_screenshot "$work/shot.png" "$title" 2>/dev/null && shot_shows "$work/shot.png" "${w}x$h" "$1"
}
expect_picture() {
  local want
  want=$(distance_probes "$1" "$iw" "$ih")
  wait_for 5 picture_matches "$want" && pass "picture of distance $1 at the output's pixels: $want" \
    || fail "picture of distance $1: $seen"
}
expect_report 1 300
expect_picture 300
check "the outline is one buffer pixel wide, not stretched" "$(viewer_sharp "$work/shot.png" "$scale")" \
  viewer_sharp "$work/shot.png" "$scale"

# libdecor 0.1.1 at scale 2 sometimes updates only the left half of the
# bar (the rest shows what was there before) until the pointer passes over
# it again, as wayland_show_title_bar does for a missing bar: both ends
# must be dark.
whole_bar() {
  wayland_screenshot "$work/titled.png" "$title" 24 \
    && wayland_dark "$work/titled.png" $((8 * scale)) $((12 * scale)) \
    && wayland_dark "$work/titled.png" $((w - 60 * scale)) $((12 * scale))
}
# While the pointer rests on the bar, libdecor may still draw it whole.
for tries in 1 2 3 4 5; do
  wayland_show_title_bar "$title" >/dev/null && whole_bar && break
  xdotool mousemove --window "$weston_window" $((${wayland_window%% *} + w / 2)) $(($(cut -d' ' -f2 <<<"$wayland_window") - 12 * scale))
  wait_for 1 whole_bar && break
done
check "a dark title bar above the content, end to end" \
  "$(wayland_rgb "$work/titled.png" $((8 * scale)) $((12 * scale))), $(wayland_rgb "$work/titled.png" $((w - 60 * scale)) $((12 * scale)))" \
  whole_bar
[[ -n ${LENS_E2E_SHOTS-} ]] && cp "$work/titled.png" "$LENS_E2E_SHOTS/wayland-scale$scale.png"

# Clicks 0.6 s apart, so no two make a double click; the pointer then leaves
# the window, out of the screenshots (the keyboard focus stays).
click() {
  wayland_click "$@"
  xdotool mousemove --window "$weston_window" 0 0
  pause_between_clicks
}
click $((ox + 150)) $((oy + 100))
expect_report 2 270
expect_picture 270
# The image's last column and the strip's first, in output pixels: the
# pointer's logical position maps back to the form's pixels.
click $((iw - 1)) $((ih / 2))
expect_report 3 240
wayland_key a
expect_report 4 210
wayland_key Return
expect_report 5 180
expect_picture 180
# Input that does not count, each followed by a space, which does: exactly
# one report comes.
drawn=5  # reports checked so far (lib.sh's `reports` counts those written)
for what in "key Tab" "click on the strip right of the image" "click on the strip below the image"; do
  case $what in
    key*) wayland_key Tab ;;
    *right*) click $((iw + scale - 1)) $((ih / 2)) ;;
    *below*) click $((iw / 2)) $((ih + scale - 1)) ;;
  esac
  wayland_key space
  n=$((drawn + 1))
  d=$((300 - 30 * drawn))
  expect_report "$n" "$d"
  drawn=$n
  sleep 0.3  # a quiet period, in which a surplus report would arrive
  check "$what does nothing" "$(($(wc -l <"$out") / 3 - n)) report(s) too many" test "$(wc -l <"$out")" -eq $((n * 3))
done

# A click on the title bar: weston 10 gives the keyboard to the bar libdecor
# draws, not the form's surface. Keys still count, those that type a
# character too.
wayland_show_title_bar "$title" >/dev/null
read -r wx wy _ <<<"$wayland_window"
xdotool mousemove --window "$weston_window" $((wx + w / 2)) $((wy - 12 * scale)) click 1
xdotool mousemove --window "$weston_window" 0 0
for key in b 1 Return; do
  wayland_key "$key"
  n=$((drawn + 1))
  expect_report "$n" $((300 - 30 * ((n - 1) % 11)))
  drawn=$n
done

expect_no_errors

# The title bar's close button, at its right end.
wayland_show_title_bar "$title" >/dev/null
wayland_click $((w - 16 * scale)) $((-12 * scale))
ended_with "the title bar's close button" 0

# ------------------------------------------------------------- the error box
# Standard output a pipe whose reader is gone: the first report fails and a
# box says so before the form shows.
# The viewer as a Wayland client, as start_wayland_client starts it.
viewer=(env -u DISPLAY XDG_RUNTIME_DIR="$work/xdg" WAYLAND_DISPLAY="$wayland_socket" "$viewer")
start_failing_viewer
if wayland_find Lensview; then
  read -r _ _ bw bh _ <<<"$wayland_window"
  pass "an error box titled Lensview, ${bw} × ${bh} output pixels"
  # The sign, its cross, the button's frame and the button.
  box_looks_right() {
    wayland_screenshot "$work/box.png" Lensview && shot_shows "$work/box.png" "${bw}x$bh" \
      "$((28 * scale)),$((bh / 2 - 30 * scale))=E81123 $((36 * scale)),$((bh / 2 - 22 * scale))=FFFFFF $((bw - 88 * scale)),$((bh - 22 * scale))=0078D7 $((bw - 70 * scale)),$((bh - 30 * scale))=E1E1E1"
  }
  wait_for 5 box_looks_right && pass "the box's sign and button lie where the scale puts them: $seen" \
    || fail "the box at scale $scale: sign, cross, button frame, button are $seen"
  # A click on the button, in the logical pixels weston reports.
  wayland_click $((bw - 50 * scale)) $((bh - 22 * scale))
  wait_for 10 eval '[[ -z $(wayland_position Lensview) ]]' && pass "a click on its button dismisses the box" \
    || fail "the box stays after a click on its button"
  wayland_find "$title" && pass "the form shows after the box" || fail "no form after the box"
  kill -TERM "$viewer_pid"
  ended_with "SIGTERM" 143
else
  fail "no error box for the failed report: $(cat "$errors")"
fi

finish
