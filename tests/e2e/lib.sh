# Shared by the viewer's end-to-end scripts: a private X server, the expected
# reports worked out independently of the program, and check bookkeeping.
# Source it after setting `viewer` (the command that starts the program); it
# sets `work`, `DISPLAY` and traps EXIT.

title="Circle-Circle Intersection"
# This folder: xlib.py beside this file speaks to the X server for the scripts.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for tool in Xvfb xdpyinfo xdotool xwininfo xprop import convert python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid="" viewer_pid=""
cleanup() {
  # The viewer first: it would complain of a lost X connection otherwise.
  if [[ -n $viewer_pid ]]; then
    kill "$viewer_pid" 2>/dev/null || true
    wait "$viewer_pid" 2>/dev/null || true
  fi
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# check PASS_TEXT FAIL_DETAIL COMMAND...: one check by the command's status.
check() {
  local label=$1 detail=$2; shift 2
  if "$@"; then pass "$label"; else fail "$label: $detail"; fi
}
# Gives up on the checks that depend on one that failed.
abort() { fail "$*"; echo "$failures check(s) failed"; exit 1; }
# The last line of a script.
finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}

# Polls `condition` every 50 ms for at most `seconds`; the limit only ends a hang.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 20))
  until "$@"; do
    ((tries-- > 0)) || return 1
    sleep 0.05
  done
}

# Xvfb picks a free display itself and writes its number once it accepts
# connections, so parallel runs cannot collide.
# Arguments are passed on to Xvfb.
start_xvfb() {
  local display_fd
  exec {display_fd}>"$work/display"
  Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp "$@" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  exec {display_fd}>&-
  wait_for 10 test -s "$work/display" || abort "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
  wait_for 10 xdpyinfo >/dev/null 2>&1 || abort "the X server on $DISPLAY does not answer"
}

# Writes $work/report-D for every distance D of the cycle: the counts of
# lattice points and the calculated areas, worked out here independently of
# the program. Per column the lattice rows inside a circle form one interval,
# and the overlap is the textbook lens formula.
expected_reports() {
  python3 - "$work" <<'PY'
import math
import sys

R1, R2, W, H = 100, 150, 600, 400
YC = H // 2


def rows(dx, r):
    rest = r * r - dx * dx
    if rest < 0:
        return None
    s = math.isqrt(rest)
    return max(0, YC - s), min(H, YC + s)


for d in range(0, 301, 30):
    x1, x2 = W // 2 - d // 2, W // 2 + d // 2
    n1 = n2 = no = 0
    for i in range(W + 1):
        a, b = rows(i - x1, R1), rows(i - x2, R2)
        if a:
            n1 += a[1] - a[0] + 1
        if b:
            n2 += b[1] - b[0] + 1
        if a and b:
            no += max(0, min(a[1], b[1]) - max(a[0], b[0]) + 1)
    c1, c2 = round(math.pi * R1 * R1), round(math.pi * R2 * R2)
    if d >= R1 + R2:
        co = 0
    elif d <= R2 - R1:
        co = c1
    else:
        lens = (R1 * R1 * math.acos((d * d + R1 * R1 - R2 * R2) / (2 * d * R1))
                + R2 * R2 * math.acos((d * d + R2 * R2 - R1 * R1) / (2 * d * R2))
                - 0.5 * math.sqrt((-d + R1 + R2) * (d + R1 - R2) * (d - R1 + R2) * (d + R1 + R2)))
        co = round(lens)
    with open(f"{sys.argv[1]}/report-{d}", "wb") as out:
        out.write(f"{n2:7d}{n1:7d}{no:7d} : A2,A1,AO by counting\r\n"
                  f"{c2:7d}{c1:7d}{co:7d} : A2,A1,AO calculation\r\n\r\n".encode())
PY
  [[ -s "$work/report-300" ]] || abort "could not work out the expected reports"
}

# Starts the viewer with its console in $out and $errors, and finds its window.
start_viewer() {
  out="$work/out" errors="$work/errors"
  "${viewer[@]}" >"$out" 2>"$errors" &
  viewer_pid=$!
  window=$(timeout 10 xdotool search --sync --name "^$title\$" 2>/dev/null | head -n1)
  [[ -n $window ]] || abort "no window titled \"$title\" appeared: $(cat "$errors")"
}

# The distance after d in the cycle 300, 270, ..., 0, 300.
next_distance() { local d=$(($1 - 30)); echo $((d < 0 ? 300 : d)); }

# The error box on screen, found by its caption (xdotool cannot match its
# UTF-8 name), or nothing.
error_box() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ && /"Lensview"/ {print $1; exit}'
}

# Asks the window to close as a window manager does when the user closes it:
# without one nobody turns a close into WM_DELETE_WINDOW, so this sends it.
close_window() {
  python3 "$e2e_dir/xlib.py" close "$1"
}

# Presses keys by X key code through XTest, as a keyboard does, and releases
# them in reverse order: "92 94" holds 92 (ISO_Level3_Shift, AltGr on Xvfb's
# default layout) while 94 (<LSGT>) goes down and up.
xtest_chord() {
  python3 "$e2e_dir/xlib.py" chord "$@"
}

# The X key code that types keysym $1 (a name such as ISO_Level3_Shift) on
# this server's layout, or 0.
keycode_of() {
  python3 "$e2e_dir/xlib.py" keycode "$1"
}
