#!/usr/bin/env bash
# The Wayland harness itself (wayland-lib.sh), with a small SDL2 client in a
# nested weston at the given output scale: the client learns the scale before
# its window shows, its picture reaches the screenshot pixel for pixel, its
# title bar is there, and clicks and keys sent into weston's X window reach it
# at the right place. Prints one line per check and what each stage cost;
# exits non-zero on any failure.
#
# usage: wayland-harness.sh SCALE path/to/wayland_client
set -uo pipefail
scale=${1:?usage: wayland-harness.sh SCALE path/to/wayland_client}
client=${2:?usage: wayland-harness.sh SCALE path/to/wayland_client}
source "$(dirname "$0")/wayland-lib.sh"
title="Wayland probe"

took() { echo "time: $1 $((($(now_us) - $2) / 1000)) ms"; }

t0=$(now_us)
start_xvfb_for_weston "$scale"
took "Xvfb" "$t0"
t0=$(now_us)
start_weston "$scale"
took "weston up, background drawn" "$t0"

lines() { grep -c "^$1" "$out"; }
t0=$(now_us)
start_wayland_client "$client"
drew() { (($(lines drawn) >= 1)); }
# Gives up at once when the client has ended.
wait_for 10 eval 'drew || ended' && drew || abort "the client drew nothing: $(cat "$errors")"
wayland_find "$title" || abort "no window titled \"$title\": $(cat "$errors")"
took "client start to its first picture on weston" "$t0"

w=$((602 * scale)) h=$((401 * scale))
check "the client knew its $w × $h pixels before showing its window" "$(grep '^pixels' "$out")" \
  grep -qx "pixels $w $h" "$out"
read -r _ _ gw gh _ <<<"$wayland_window"
check "the window covers $w × $h output pixels" "$gw × $gh" test "$gw×$gh" = "$w×$h"

shot() { wayland_screenshot "$work/shot.png" "$title" "$@"; }
middle() { wayland_rgb "$work/shot.png" $((w / 2)) $((h / 2)); }
# Waits until the picture's middle has colour $1 ("R G B").
expect_colour() {
  local want=$1
  wait_for 5 eval 'shot && [[ $(middle) == "$want" ]]'
  check "the picture is rgb $want" "it is $(middle)" test "$(middle)" = "$want"
}
expect_colour "255 0 0"
# The corner's checkerboard, read from a fresh screenshot until it settles:
# while the window enters a scaled output, a frame of the old scale may show.
checker() { for xy in "0 0" "1 0" "0 1" "1 1" "19 19" "20 19"; do wayland_rgb "$work/shot.png" $xy; echo -n ","; done; }
sharp="255 255 255,0 0 0,0 0 0,255 255 255,255 255 255,255 0 0,"
wait_for 5 eval 'shot && [[ $(checker) == "$sharp" ]]'
check "single buffer pixels stay single on screen" "$(checker)" test "$(checker)" = "$sharp"

t0=$(now_us)
wayland_show_title_bar "$title" || fail "no title bar appeared"
took "title bar shown" "$t0"
shot 24
check "a dark title bar above the content" "$(wayland_rgb "$work/shot.png" $((8 * scale)) $((12 * scale)))" \
  wayland_dark "$work/shot.png" $((8 * scale)) $((12 * scale))
cp "$work/shot.png" "${LENS_E2E_SHOTS:-$work}/wayland-scale$scale.png" 2>/dev/null

t0=$(now_us)
wayland_click $((100 * scale)) $((50 * scale))
wait_for 5 eval '(( $(lines click) >= 1 ))'
took "click to the client" "$t0"
check "the click arrived at logical 100, 50" "$(grep '^click' "$out")" grep -qx "click 1 100 50" "$out"
expect_colour "0 255 0"

t0=$(now_us)
wayland_key a
wait_for 5 eval '(( $(lines key) >= 1 ))'
took "key to the client" "$t0"
check "the key a arrived" "$(grep '^key' "$out")" grep -qx "key A" "$out"
expect_colour "0 0 255"

expect_no_errors "the client"
finish
