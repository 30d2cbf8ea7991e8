#!/usr/bin/env bash
# The viewer on displays that differ from the usual 24-bit X server, and on
# ones that refuse it: every visual SDL can draw on shows the picture (30-bit
# through a renderer, since SDL's window surface knows no 10-bit pixels), one
# it cannot draw on gets a message saying so; a server without RANDR is no
# error; a server that refuses the connection is named with its reason; a
# Wayland display without XDG_RUNTIME_DIR is not tried, and X11 is used where
# the session has it. Standard error carries the program's own words only.
# Also the window's icon on X11 against the drawing it comes from.
# Prints one line per check; exits non-zero on any failure.
#
# usage: displays.sh path/to/lensview path/to/lensview.svg
set -uo pipefail
viewer=${1:?usage: displays.sh path/to/lensview path/to/lensview.svg}
drawing=${2:?usage: displays.sh path/to/lensview path/to/lensview.svg}
source "$(dirname "$0")/lib.sh"
need_tools rsvg-convert
expected_reports

# A new X server with these arguments for the next scenario, after the
# viewer and the server before it (lib.sh's bounded end).
new_xvfb() {
  stop_viewer
  stop_xvfb
  start_xvfb "$@"
}
# The picture of distance 300, read at 8 bits per colour.
first_picture() {
  window_shot "$window" && shot_shows "$work/shot.png" 602x401 "$(distance_probes 300)"
}
# The viewer on a display that is not the usual one draws and reports as on
# that one: the first report, its picture, what `more` checks (a command),
# closing ends it with 0, nothing on standard error.
expect_usual_viewer() {
  local label=$1 more=${2:-}
  start_viewer
  expect_report 1 300 "$label"
  wait_for 5 first_picture && pass "$label: the picture" || fail "$label: the picture is $seen"
  [[ -z $more ]] || $more
  close_window "$window" || fail "$label: could not send WM_DELETE_WINDOW"
  ended_with "$label: closing the window" 0
  expect_no_errors "$label"
}

# ------------------------------------------- 24 bits: the icon on X11
start_xvfb
start_viewer
window_icon_is "$window" "$drawing" 64 && pass "the window's icon (_NET_WM_ICON) is the drawing at 64 × 64, pixel for pixel" \
  || fail "the window's icon (_NET_WM_ICON) is not the drawing at 64 × 64: $seen"

# ---------------------------------------- a session with Wayland and X11
# opens_on_x11 LABEL COMMAND...: the command, the viewer with a Wayland
# display it cannot use, opens its window on X11.
opens_on_x11() {
  local label=$1; shift
  stop_viewer
  out="$work/out" errors="$work/errors"
  "$@" >"$out" 2>"$errors" &
  viewer_pid=$!
  find_viewer_window
  check "$label: the window opens on X11" "$(cat "$errors")" test -n "$window"
}
# WAYLAND_DISPLAY without XDG_RUNTIME_DIR: Wayland is not tried (libwayland
# would complain in its own words), X11 is.
opens_on_x11 "Wayland named but not reachable" env -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 "$viewer"
# A Wayland display that does not answer: X11 is used.
mkdir -m 0700 "$work/xdg"
opens_on_x11 "a Wayland display that does not answer" \
  env XDG_RUNTIME_DIR="$work/xdg" WAYLAND_DISPLAY=nobody-here "$viewer"
if [[ -n $window ]]; then
  close_window "$window" || fail "could not send WM_DELETE_WINDOW"
  ended_with "a Wayland display that does not answer: closing the window" 0
fi
expect_no_errors
stop_viewer

# Wayland only: the messages (expect_message in lib.sh).
expect_message "Wayland without XDG_RUNTIME_DIR" \
  "the Wayland display wayland-0 cannot be found: XDG_RUNTIME_DIR is not set" \
  env -u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 "$viewer"
expect_message "SDL_VIDEODRIVER=wayland without XDG_RUNTIME_DIR" \
  "the Wayland display wayland-0 cannot be found: XDG_RUNTIME_DIR is not set" \
  env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY SDL_VIDEODRIVER=wayland "$viewer"
expect_message "a Wayland display that does not answer" "the display nobody-here does not answer" \
  env -u DISPLAY XDG_RUNTIME_DIR="$work/xdg" WAYLAND_DISPLAY=nobody-here "$viewer"
# A socket path longer than a socket address holds: not tried, or libwayland
# would write its own line first.
long=$(printf 'w%.0s' {1..120})
expect_message "a Wayland display whose socket path is too long" \
  "the Wayland display $long cannot be found: the path of its socket is longer than 107 bytes" \
  env -u DISPLAY XDG_RUNTIME_DIR="$work/xdg" WAYLAND_DISPLAY="$long" "$viewer"

# The user's choice of driver: x11 needs DISPLAY; drivers that show nothing
# are refused, though the X display is there.
expect_message "SDL_VIDEODRIVER=x11 without DISPLAY" "no display: DISPLAY is not set" \
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$viewer"
for driver in dummy offscreen evdev; do
  expect_message "SDL_VIDEODRIVER=$driver" "the video driver $driver (SDL_VIDEODRIVER) shows no window" \
    env SDL_VIDEODRIVER=$driver "$viewer"
done

# ---------------------------------------- a server that refuses us
# 64 connections, the server's limit, held open by a helper that ends
# with the script.
new_xvfb -maxclients 64
"$python" - "${DISPLAY#:}" >"$work/holder" <<'PY' &
import socket, struct, sys, time
held = []
for _ in range(64):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(f"/tmp/.X11-unix/X{sys.argv[1]}")
    # The setup request's prefix, little-endian, protocol 11.0, no authorisation.
    s.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
    held.append(s)
print("held", flush=True)
time.sleep(60)
PY
holder=$!
helpers+=("$holder")
wait_for 10 grep -q held "$work/holder" || fail "could not fill the server's connections"
expect_message "a server that refuses the connection" \
  "the display $DISPLAY refused the connection: Maximum number of clients reached" "$viewer"
end_processes "$holder"

# --------------------------------------------------- no RANDR extension
new_xvfb -extension RANDR
expect_usual_viewer "without RANDR"

# ------------------------------------------------------- 30-bit colour
a_click_counts() {
  xdotool mousemove --window "$window" 150 100 click 1
  expect_report 2 270 "30-bit: after a click"
}
new_xvfb -screen 0 1024x768x30
expect_usual_viewer "30-bit" a_click_counts

# ---------------------------------------------------- 8-bit PseudoColor
# SDL draws neither in its pixels nor (without OpenGL there) with a renderer.
new_xvfb -screen 0 1024x768x8
expect_message "8-bit PseudoColor" "SDL cannot draw on this display's 8-bit PseudoColor visual" "$viewer"
check "8-bit PseudoColor: the first report came before" "$(cat -A "$work/output")" cmp -s "$work/output" "$work/report-300"

finish
