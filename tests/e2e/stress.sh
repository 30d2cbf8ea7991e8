#!/usr/bin/env bash
# Floods the viewer with input in a real window on a virtual X server and
# runs it with its standard output closed: every key and click gives exactly
# one report in cycle order, the window stays responsive, and failed writes
# are reported in the error box and on standard error while the window goes
# on. Prints one line per check; exits non-zero on any failure.
#
# usage: stress.sh path/to/lensview
#        stress.sh COMMAND... (wine-run path/to/lensview.exe, say)
# LENS_E2E_CLOSED_PIPE_ERROR is the system's error number for a write to a
# pipe nobody reads when it is not EPIPE (32).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
begin_viewer_checks "$@"

# ------------------------------------------------------------------- floods
start_viewer
wait_for 10 has_reports 1 || abort "no first report"

# Checks that the console holds exactly `count` reports, in cycle order from
# 300 on; waits for them first, then a little longer for any surplus.
expect_cycle() {
  local label=$1 count=$2
  wait_for 60 has_reports "$count"
  sleep 0.5  # a quiet period, in which a surplus report would arrive
  local lines
  lines=$(wc -l <"$out")
  ((lines == count * 3)) || { fail "$label: $((lines / 3)) reports, want $count"; return; }
  cycle_reports "$count" >"$work/want"
  cmp -s "$out" "$work/want" && pass "$label: $count reports, in cycle order" \
    || fail "$label: the reports are not the cycle's ($(cmp "$out" "$work/want" 2>&1))"
}

keys=()
for ((k = 0; k < 200; k++)); do keys+=(a); done
xdotool key --delay 0 "${keys[@]}"
expect_cycle "200 key presses sent at once" 201

# Presses more than the double-click radius apart are single clicks however
# fast they come, so alternate between two far points of the image.
for ((k = 0; k < 50; k++)); do
  if ((k % 2 == 0)); then xdotool mousemove --window "$window" 60 60 click 1
  else xdotool mousemove --window "$window" 540 340 click 1; fi
done
expect_cycle "50 single clicks after them" 251

# Still responsive: one more key is answered at once.
xdotool key b
expect_cycle "a key after the floods" 252
expect_no_errors
stop_viewer

# ---------------------------------------------------- closed standard output
# Every write fails (EPIPE on Linux) from the first report on.
start_failing_viewer

# Dismisses the error box that a failed drawing shows, after checking it.
expect_error_box() {
  local label=$1 box
  if wait_for "$window_seconds" box_up; then
    pass "$label: an error box titled Lensview"
    xdotool key --window "$box" Return
    wait_for 10 box_gone && pass "$label: Enter dismisses the box" \
      || fail "$label: the box stays after Enter"
  else
    fail "$label: no error box"
  fi
}

expect_error_box "first drawing at start"
# The window may take over the box's X id, so it is found by name once shown
# (input reaches it only then).
find_viewer_window && pass "the window opens after the error" \
  || abort "no window after the first error"
focus "$window"
for k in 1 2 3; do
  xdotool mousemove --window "$window" 300 200 click 1
  expect_error_box "click $k"
  pause_between_clicks
done
expect_write_errors "one per drawing" 4
# The drawing stops at the failed write: outlines, but no fills.
window_shot "$window" && shot_shows "$work/shot.png" 602x401 "175,200=FFFFFF" \
  && pass "the drawing stopped before its fills" || fail "the picture is $seen, want white at 175,200"
check "the window goes on" "the program ended" running

finish
