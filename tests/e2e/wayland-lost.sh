#!/usr/bin/env bash
# The compositor going away under the viewer, a native Wayland client of a
# nested weston whose output has the given scale: weston ended by SIGTERM
# (the session's end) while the viewer waits, killed by SIGKILL (a crash)
# while a burst of keys streams in and the viewer draws, stopped in such a
# burst and then killed, and ended while an error box is up. Each time the
# viewer says so in its own words and ends with exit code 1, as when the X
# server goes away; it never spins on the dead connection, and the reports it
# wrote are whole and in the cycle's order. Prints one line per check, with
# how long the viewer took to end; exits non-zero on any failure.
#
# usage: wayland-lost.sh SCALE path/to/lensview
set -uo pipefail
scale=${1:?usage: wayland-lost.sh SCALE path/to/lensview}
viewer=${2:?usage: wayland-lost.sh SCALE path/to/lensview}
source "$(dirname "$0")/wayland-lib.sh"

start_xvfb_for_weston "$scale"
expected_reports
message="lensview: lost the display $wayland_socket: the compositor closed the connection"

# The viewer on a fresh weston, clicked once so that it is the active
# window, which takes the keys; its second report written.
start() {
  start_weston "$scale"
  start_wayland_client "$viewer"
  wayland_find "$title" || abort "no window titled \"$title\": $(cat "$errors")"
  wayland_first_picture "$title" || abort "no first picture: $(cat "$errors")"
  wayland_click $((300 * scale)) $((200 * scale))
  wait_for 10 eval '(($(reports) >= 2))' || abort "a click on the picture drew nothing: $(cat "$errors")"
}

# Ends weston with signal $2 and checks how the viewer takes it; $3 is
# what the viewer wrote on standard error before.
lose() {
  local label=$1 signal=$2 before=${3-} since
  # Its end is expected: bash need not report it.
  disown "$weston_pid"
  kill "-$signal" "$weston_pid"
  since=$(now_us)
  if wait_for 10 ended; then
    local took=$((($(now_us) - since) / 1000))
    collect_status 1
    check "$label: exit code 1, $took ms after the signal" "exit code $status" test "$status" -eq 1
    check "$label: says so on standard error, and nothing else" "$(cat -A "$errors")" \
      test "$(cat "$errors")" = "$before$message"$'\r'
  else
    fail "$label: the viewer still runs 10 s after the signal, $(ps -o pcpu=,rss= -p "$viewer_pid") (CPU %, KiB)"
    stop_viewer
  fi
  # The next weston takes the same socket, which this one removes as it ends.
  wait_for 10 eval '! kill -0 "$weston_pid" 2>/dev/null' || abort "weston still runs 10 s after SIG$signal"
  [[ -f $out ]] || return 0
  local n
  n=$(reports)
  cycle_reports "$n" >"$work/cycle"
  check "$label: the $n report(s) written are whole and in the cycle's order" "$(tail -c 200 "$out" | cat -A)" \
    cmp -s "$work/cycle" "$out"
}

start
lose "weston ended (SIGTERM) while the viewer waits" TERM

# Keys stream in faster than the viewer draws.
burst() {
  xdotool key --delay 1 --repeat 3000 a &
  burst=$!
  helpers+=("$burst")
  wait_for 10 eval '(($(reports) >= 6))' || abort "the burst drew nothing: $(cat "$errors")"
}

# weston dies while they do.
start
burst
lose "weston killed (SIGKILL) in a burst of keys" KILL
end_processes "$burst"

# weston stops in the burst: the viewer draws on until Mesa has no buffer
# left that weston gave back, and waits for one, reading the keys that wait
# in the connection meanwhile into the queue of the viewer's own listeners.
# Then weston dies.
start
burst
kill -STOP "$weston_pid"
drawn=-1
settled() {
  local now
  now=$(reports)
  ((now == drawn)) && [[ $(ps -o stat= -p "$viewer_pid") == S* ]] || { drawn=$now; return 1; }
}
wait_for 10 eval 'sleep 0.2; settled' || fail "the viewer kept drawing while weston was stopped"
lose "weston stopped in a burst of keys, then killed (SIGKILL)" KILL
end_processes "$burst"

# An error box up, before the window: its own wait sees the loss too. The
# first report fails on a pipe whose reader is gone.
start_weston "$scale"
viewer=(env -u DISPLAY XDG_RUNTIME_DIR="$work/xdg" WAYLAND_DISPLAY="$wayland_socket" "$viewer")
start_failing_viewer
wayland_find Lensview || abort "no error box: $(cat "$errors")"
out=/dev/null  # its reports went nowhere
lose "weston ended (SIGTERM) with an error box up" TERM $'I/O error 32.\r\n'

finish
