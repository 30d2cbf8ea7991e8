#!/usr/bin/env bash
# The viewer on a desktop of two outputs, of scale 1 and of the given scale
# side by side, as a laptop with a monitor: it opens on the output the
# pointer is on (weston's rule), whole and sharp at that output's scale,
# though it learnt the higher scale at its start; dragged by its title bar to
# the other output it is drawn again at that output's scale, whole and
# sharp, at once; a click then draws the next distance there, and back on
# the first output the picture is whole and sharp again. Prints one line per
# check; exits non-zero on any failure.
#
# usage: wayland-outputs.sh SCALE path/to/lensview
set -uo pipefail
big=${1:?usage: wayland-outputs.sh SCALE path/to/lensview}
viewer=${2:?usage: wayland-outputs.sh SCALE path/to/lensview}
source "$(dirname "$0")/wayland-lib.sh"

start_xvfb_for_weston 1 "$big"
start_weston 1 "$big"
expected_reports

# The window's place: corners in logical pixels and the outputs it shows on.
place() { read -ra at <<<"$(wayland_position "$title")"; }

# Whether the picture of distance $1 is whole and sharp on output $2, where
# the window lies wholly; `seen` says what it showed.
shows() {
  local d=$1 k=$2 s=${weston_scales[$2]}
  place
  [[ ${#at[@]} == 5 && ${at[4]} == "$k" ]] && wayland_find "$title" \
    || { seen="the window is not on output $k alone: ${at[*]}"; return 1; }
  wayland_screenshot "$work/shot.png" "$title" 2>/dev/null || return 1
  shot_shows "$work/shot.png" "$((602 * s))x$((401 * s))" "$(distance_probes "$d" $((600 * s)) $((400 * s)))" || return 1
  seen+=", outline $(viewer_sharp "$work/shot.png" "$s" "$d")"
  viewer_sharp "$work/shot.png" "$s" "$d" >/dev/null
}
expect_shown() {
  local label=$1 d=$2 k=$3
  wait_for 5 shows "$d" "$k" && pass "$label: the picture of distance $d, whole and sharp at scale ${weston_scales[k]}" \
    || fail "$label: $seen"
}

# Drags the window by the part of its title bar on output $1 so that its
# left edge goes to $2 (logical pixels), in steps; weston keeps the pointer
# on the output where a drag began, so a drag stops at that output's edge.
# Then waits until the window shows on the outputs $3 (as "0 1"). libdecor
# sometimes leaves the bar undrawn after a change of scale, until the pointer
# passes over it: a drag that moved nothing is tried again.
drag() {
  local k=$1 to=$2 outputs=$3 s=${weston_scales[$1]} left=${weston_lefts[$1]} x y by step tries from jiggle=0
  # The pointer to step $1 of 10 of the way, and $2 more pixels.
  drag_step() {
    local on=$((x + by * $1 / 10 - left + ${2:-0}))
    on=$((on < 0 ? 0 : on > weston_width - 1 ? weston_width - 1 : on))
    xdotool mousemove --window "${weston_windows[k]}" $((on * s)) $((y * s))
  }
  # The window moves only once the client has answered the press (libdecor
  # asks weston to move it), which a loaded machine delays: motion before
  # that moves nothing, and a release before it ends the drag before it
  # began. So the first step is taken again, a pixel to and fro, until the
  # window follows.
  followed() { jiggle=$((1 - jiggle)); drag_step 1 "$jiggle"; place; ((at[0] != from)); }
  for tries in 1 2 3; do
    place
    # The bar's part on this output begins at x; the pointer takes it near
    # its start, clear of the buttons at the bar's right end.
    local right=$((left + weston_width))
    x=$((at[0] > left ? at[0] : left))
    right=$((at[2] < right ? at[2] : right))
    x=$((x + ((right - x) / 2 < 40 ? (right - x) / 2 : 40))) y=$((at[1] - 12)) by=$((to - at[0])) from=${at[0]}
    xdotool mousemove --window "${weston_windows[k]}" $(((x - left) * s)) $((y * s)) mousedown 1
    if wait_for 5 followed; then
      for step in 2 3 4 5 6 7 8 9 10; do drag_step "$step"; done
    fi
    xdotool mouseup 1
    xdotool mousemove --window "${weston_windows[k]}" 0 0
    wait_for 2 eval 'place; [[ ${at[*]:4} == "$outputs" ]]' && return
  done
  abort "a drag on output $k to $to left the window at ${at[*]}, not on output(s) $outputs"
}

# weston opens a window on the output the pointer is on: the first.
xdotool mousemove --window "${weston_windows[0]}" 400 300
start_wayland_client "$viewer"
wayland_find "$title" || abort "no window titled \"$title\": $(cat "$errors")"
wait_for 10 eval '(($(reports) >= 1))' || abort "no first report: $(cat "$errors")"
expect_shown "opened on the output of scale 1" 300 0

# To the other output: to the first one's edge, then from the part of the
# bar on the second to a place wholly on it.
drag 0 $((weston_lefts[1] - 200)) "0 1"
drag 1 $((weston_lefts[1] + 100)) 1
expect_shown "moved to the output of scale $big" 300 1

wayland_click $((300 * big)) $((200 * big))
wait_for 10 eval '(($(reports) >= 2))' || abort "a click on the picture there drew nothing: $(cat "$errors")"
expect_shown "clicked there" 270 1

drag 1 100 "0 1"
drag 0 100 0
expect_shown "back on the output of scale 1" 270 0

cycle_reports 2 >"$work/cycle"
check "two reports, byte for byte: one per drawing, none for a move" "$(cat -A "$out")" cmp -s "$work/cycle" "$out"
check "nothing on standard error" "$(cat "$errors")" test ! -s "$errors"

finish
