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
command -v rsvg-convert >/dev/null || { echo "FAIL: rsvg-convert is missing (scripts/install-deps installs it)"; exit 1; }
program=$(basename "$viewer")
expected_reports

# Ends the viewer, or the X server with everything on it, before the next
# scenario (lib.sh's bounded end; the exit ends whatever is left).
stop_viewer() {
  end_processes "$viewer_pid"
  viewer_pid=""
}
stop_xvfb() {
  stop_viewer
  end_processes "$xvfb_pid"
  xvfb_pid=""
}
first_report() {
  wait_for 10 eval '(( $(wc -l <"$out") >= 3 ))' && cmp -s <(head -n3 "$out") "$work/report-300"
}
# The picture of distance 300 at a few points, read at 8 bits per colour.
picture_right() {
  import -window "$window" -depth 8 "png:$work/shot.png" 2>/dev/null || return 1
  seen=$(convert "$work/shot.png" -depth 8 -format \
    "%[hex:p{175,200}] %[hex:p{425,200}] %[hex:p{275,200}] %[hex:p{1,1}] %[hex:p{601,200}]" info:)
  [[ $seen == "FF0000 00FF00 FFFFFF FFFFFF F0F0F0" ]]
}
# Closes the window as a window manager would; the program ends with 0.
close_ends_with_0() {
  close_window "$window" || return 1
  wait_for 10 ended || return 1
  wait "$viewer_pid"  # it has ended: this only collects its status
  local status=$?
  viewer_pid=""
  return "$status"
}

# ------------------------------------------- 24 bits: the icon on X11
start_xvfb
start_viewer
# _NET_WM_ICON: width, height, then one ARGB word per pixel, row by row.
xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //; s/, /\n/g' >"$work/icon-words"
rsvg-convert --width=64 --height=64 --output="$work/drawn.png" "$drawing"
python3 - "$work/drawn.png" "$work/drawn-words" <<'PY' || fail "could not read the drawn icon"
import subprocess, sys
raw = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
words = ["64", "64"] + [str(raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]) for i in range(0, len(raw), 4)]
open(sys.argv[2], "w").write("\n".join(words) + "\n")
PY
check "the window's icon (_NET_WM_ICON) is the drawing at 64 × 64, pixel for pixel" \
  "$(head -c 80 "$work/icon-words" | tr '\n' ' ')" cmp -s "$work/icon-words" "$work/drawn-words"

# ---------------------------------------- a session with Wayland and X11
# WAYLAND_DISPLAY without XDG_RUNTIME_DIR: Wayland is not tried (libwayland
# would complain in its own words), X11 is.
stop_viewer
out="$work/out" errors="$work/errors"
env -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 "$viewer" >"$out" 2>"$errors" &
viewer_pid=$!
window=$(find_window "^$title\$" "$viewer_pid")
check "Wayland named but not reachable: the window opens on X11" "$(cat "$errors")" test -n "$window"
# A Wayland display that does not answer: X11 is used.
stop_viewer
mkdir -m 0700 "$work/xdg"
XDG_RUNTIME_DIR="$work/xdg" WAYLAND_DISPLAY=nobody-here "$viewer" >"$out" 2>"$errors" &
viewer_pid=$!
window=$(find_window "^$title\$" "$viewer_pid")
check "a Wayland display that does not answer: the window opens on X11" "$(cat "$errors")" test -n "$window"
[[ -n $window ]] && close_ends_with_0
check "nothing on standard error" "$(cat "$errors")" test ! -s "$errors"
stop_viewer

# Wayland only: the messages.
# expect_message LABEL MESSAGE COMMAND...: the command, a viewer that cannot
# open its window, ends at once with exit code 1 and our one message. One
# that opens a window instead fails the check after 10 s and is ended.
expect_message() {
  local label=$1 want=$2 status; shift 2
  "$@" >"$work/output" 2>"$work/errors" &
  viewer_pid=$!
  if wait_for 10 ended; then
    wait "$viewer_pid"  # it has ended: this only collects its status
    status=$?
  else
    status="none: still running after 10 s"
    stop_viewer
  fi
  viewer_pid=""
  check "$label: exit code 1" "exit code $status" test "$status" = 1
  check "$label: our one message" "$(cat -A "$work/errors")" test "$(cat "$work/errors")" = "$program: cannot open a window: $want"$'\r'
}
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
stop_xvfb
start_xvfb -maxclients 64
python3 - "${DISPLAY#:}" >"$work/holder" <<'PY' &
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
stop_xvfb
start_xvfb -extension RANDR
start_viewer
first_report && pass "without RANDR: the first report" || fail "without RANDR: no first report"
wait_for 5 picture_right && pass "without RANDR: the picture" || fail "without RANDR: the picture is $seen"
close_ends_with_0 && pass "without RANDR: closing ends the program with exit code 0" || fail "without RANDR: closing"
check "without RANDR: nothing on standard error" "$(cat "$errors")" test ! -s "$errors"

# ------------------------------------------------------- 30-bit colour
stop_xvfb
start_xvfb -screen 0 1024x768x30
start_viewer
first_report && pass "30-bit: the first report" || fail "30-bit: no first report"
wait_for 5 picture_right && pass "30-bit: the picture" || fail "30-bit: the picture is $seen"
xdotool mousemove --window "$window" 150 100 click 1
wait_for 10 eval '(( $(wc -l <"$out") >= 6 ))' && cmp -s <(sed -n 4,6p "$out") "$work/report-270" \
  && pass "30-bit: a click counts" || fail "30-bit: no report after a click"
close_ends_with_0 && pass "30-bit: closing ends the program with exit code 0" || fail "30-bit: closing"
check "30-bit: nothing on standard error" "$(cat "$errors")" test ! -s "$errors"

# ---------------------------------------------------- 8-bit PseudoColor
# SDL draws neither in its pixels nor (without OpenGL there) with a renderer.
stop_xvfb
start_xvfb -screen 0 1024x768x8
expect_message "8-bit PseudoColor" "SDL cannot draw on this display's 8-bit PseudoColor visual" "$viewer"
check "8-bit PseudoColor: the first report came before" "$(cat -A "$work/output")" cmp -s "$work/output" "$work/report-300"

finish
