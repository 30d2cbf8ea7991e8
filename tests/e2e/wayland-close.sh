#!/usr/bin/env bash
# A close overtakes the input waiting before it: the viewer, a native
# Wayland client of a nested weston whose output has the given scale (3,
# where a drawing takes longest), gets a burst of keys and clicks while it
# cannot draw, then a click on its title bar's close button. The window
# goes and the program ends with exit code 0 at once, without drawing what
# was still waiting; the reports it wrote are whole and in the cycle's order.
# Prints one line per check; exits non-zero on any failure.
#
# usage: wayland-close.sh SCALE path/to/lensview
set -uo pipefail
source "$(dirname "$0")/wayland-lib.sh"
begin_wayland_checks "$@"

start_wayland_client "$viewer"
wayland_find "$title" || abort "no window titled \"$title\": $(cat "$errors")"
read -r _ _ w _ <<<"$wayland_window"
# The first picture is on screen.
wayland_first_picture "$title" || abort "no first picture: $(cat "$errors")"
wayland_show_title_bar "$title" >/dev/null || abort "no title bar"

# The viewer draws faster than xdotool types, so it is held (SIGSTOP), as
# a drawing would hold it, while the input comes; weston keeps it in the
# connection. Two keys in turn: weston takes a release and a press of the
# same key at the same time for the keyboard's own repeat, and would pass on
# one long press. Then clicks on the picture, in runs that make double
# clicks too. Few enough: weston ends a client that leaves about 200 of its
# messages unread.
keys=40 clicks=10
mapfile -t burst < <(for ((k = 0; k < keys / 2; k++)); do echo a; echo b; done)
kill -STOP "$viewer_pid"
wayland_key --delay 5 "${burst[@]}"
wayland_click $((300 * scale)) $((200 * scale))
xdotool click --delay 5 --repeat $((clicks - 1)) 1

drawn=$(reports)
((drawn < keys)) || abort "the viewer drew all $drawn before the close: no input waited"
wayland_click $((w - 16 * scale)) $((-12 * scale))
kill -CONT "$viewer_pid"
since=$(now_us)
if collect_status 10; then
  pass "the close button ends the program $((($(now_us) - since) / 1000)) ms after its click"
  check "exit code 0" "exit code $status, $(cat "$errors")" test "$status" -eq 0
else
  abort "the program still runs 10 s after a click on its close button, with $(reports) of $((1 + keys + clicks)) drawings made"
fi
n=$(reports)
check "the input waiting at the close was dropped: $n drawing(s) of $((1 + keys + clicks)), $drawn when the close came" \
  "" test "$n" -lt $((1 + keys))
cycle_reports "$n" >"$work/cycle"
check "the $n report(s) written are whole and in the cycle's order" "$(tail -c 200 "$out" | cat -A)" \
  cmp -s "$work/cycle" "$out"
check "nothing on standard error" "$(cat "$errors")" test ! -s "$errors"

finish
