# Shared by the end-to-end and install scripts: check bookkeeping, a work
# folder, and the end of everything a script started; for the viewer's
# scripts also a private X server, the expected reports, and what they ask of
# the window. Source it after setting `viewer` (the command that starts the
# program) where there is one; it sets `work` and traps EXIT.
#
# A failed check ends a script within seconds: every wait has a limit, and the
# exit ends what the script started, by process id, with a bounded wait.

title="Circle-Circle Intersection"
# This folder: xlib.py beside this file speaks to the X server for the scripts.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
xvfb_pid="" viewer_pid=""
# Further processes the script started in the background (readers, terminal
# helpers), ended with the viewer.
helpers=()
# Commands run last on exit (removing files outside $work, say).
exit_commands=()
# The wine-run of a wine prefix that this script owns (windows.sh exports
# it): its wine server and services, started with the program, end with the
# script. Prefixes that tests share are not stopped here.
owned_wine=${LENS_E2E_WINE_RUN-}
# Bounds each program that wine-run runs; the scripts' own limits are far
# shorter, so it only ends what a script could not.
export LENS_WINE_TIMEOUT=${LENS_WINE_TIMEOUT:-120}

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

# Microseconds since the epoch.
now_us() { echo "${EPOCHREALTIME//[.,]/}"; }

# Polls `condition` every 50 ms for at most `seconds` (a whole number) of
# wall-clock time, however long each try takes; the limit only ends a hang.
# The condition may name any variable but these.
wait_for() {
  local _wait_until=$(($(now_us) + $1 * 1000000)); shift
  until "$@"; do
    (($(now_us) < _wait_until)) || return 1
    sleep 0.05
  done
}

# Whether process `pid` is a child of this shell: a process that ended may
# have passed its number on, and only what this script started is ended.
child_of_this_shell() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }  # the fields after the command name: state, parent, ...
  [[ ${stat#* } == "$BASHPID "* ]]
}

# Ends the given processes that this script started and that still run:
# SIGTERM, then SIGKILL for any still there after 3 s.
end_processes() {
  local pid
  local -a alive=()
  for pid in "$@"; do
    [[ -n $pid ]] && child_of_this_shell "$pid" && kill "$pid" 2>/dev/null && alive+=("$pid")
  done
  ((${#alive[@]} > 0)) || return 0
  all_gone() {
    local p
    for p in "${alive[@]}"; do kill -0 "$p" 2>/dev/null && return 1; done
    return 0
  }
  wait_for 3 all_gone || kill -KILL "${alive[@]}" 2>/dev/null
  # Each has ended by now; waiting only collects its status.
  for pid in "${alive[@]}"; do wait "$pid" 2>/dev/null || true; done
}

cleanup() {
  # The programs first: they would complain of a lost X connection otherwise.
  end_processes "$viewer_pid" "${helpers[@]}"
  # wine's server and services outlive the program: end this prefix's.
  [[ -n $owned_wine ]] && "$owned_wine" --stop
  end_processes "$xvfb_pid"
  local command
  for command in "${exit_commands[@]}"; do eval "$command"; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# connections, so parallel runs cannot collide. It never resets: by default
# it resets whenever its last client disconnects, refusing whoever connects
# meanwhile and forgetting the resources set on its root window.
# Arguments are passed on to Xvfb.
start_xvfb() {
  local tool display_fd
  for tool in Xvfb xdpyinfo xdotool xwininfo xprop import convert python3; do
    command -v "$tool" >/dev/null || abort "$tool is missing (scripts/install-deps installs it)"
  done
  exec {display_fd}>"$work/display"
  Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp -noreset "$@" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  exec {display_fd}>&-
  wait_for 10 test -s "$work/display" || abort "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
  wait_for 10 eval 'xdpyinfo >/dev/null 2>&1' || abort "the X server on $DISPLAY does not answer"
}

# Writes $work/report-D for every distance D of the cycle, as the tool
# expected_report of the Linux build works it out independently of the
# program (tests/ExpectedReport.h): the unit tests use the same oracle.
# LENS_E2E_EXPECTED_REPORT names the tool; by default it is the one in this
# checkout's build folder.
expected_reports() {
  local tool=${LENS_E2E_EXPECTED_REPORT:-$e2e_dir/../../build/bin/expected_report} d
  [[ -x $tool ]] || abort "no expected_report at $tool: build the Linux tests first (make build)"
  for ((d = 300; d >= 0; d -= 30)); do
    "$tool" "$d" >"$work/report-$d" && [[ -s $work/report-$d ]] \
      || abort "could not work out the expected report of distance $d"
  done
}

# The distance after d in the cycle 300, 270, ..., 0, 300.
next_distance() { local d=$(($1 - 30)); echo $((d < 0 ? 300 : d)); }

# Prints the first `count` reports of the cycle, from 300 on.
cycle_reports() {
  local count=$1 k d=300
  for ((k = 0; k < count; k++)); do
    cat "$work/report-$d"
    d=$(next_distance "$d")
  done
}

# Seconds a program may take to show its window (windows.sh allows wine,
# which boots its services on the display first, more).
window_seconds=${LENS_E2E_WINDOW_SECONDS:-10}

# find_window PATTERN [PID]: prints the first shown window whose name matches
# PATTERN (xdotool's regular expression) once there is one, polling, so a
# search that could not reach the server is simply tried again. Fails after
# $window_seconds, or as soon as process PID (the program) has ended.
find_window() {
  local pattern=$1 pid=${2-} found
  shown_or_ended() {
    found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1)
    [[ -n $found ]] || { [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null; }
  }
  wait_for "$window_seconds" shown_or_ended && [[ -n $found ]] && echo "$found"
}

# Gives a window the keyboard focus; without a window manager a program's
# window mostly has it already, so a failure is not a failed check.
focus() {
  local target=$1
  wait_for 5 eval 'timeout 2 xdotool windowfocus --sync "$target" 2>/dev/null'
}

# Starts the viewer with its console in $out and $errors, and finds its window.
start_viewer() {
  out="$work/out" errors="$work/errors"
  "${viewer[@]}" >"$out" 2>"$errors" &
  viewer_pid=$!
  window=$(find_window "^$title\$" "$viewer_pid") \
    || abort "no window titled \"$title\" appeared: $(cat "$errors")"
}

# Starts the viewer with its standard output a pipe whose reading end was
# closed before it started, and its standard error in $errors. Arguments are
# a command that starts it (env with its options, say).
start_failing_viewer() {
  errors="$work/errors"
  rm -f "$work/pipe"
  mkfifo "$work/pipe"
  local both writer
  exec {both}<>"$work/pipe"
  exec {writer}>"$work/pipe"
  exec {both}>&-
  "$@" "${viewer[@]}" >&"$writer" 2>"$errors" &
  viewer_pid=$!
  exec {writer}>&-
}

running() { kill -0 "$viewer_pid" 2>/dev/null; }
ended() { ! running; }
# The number of reports the console holds.
reports() { echo $(($(wc -l <"$out") / 3)); }

# expect_steps LABEL STEPS COMMAND...: checks that the command draws STEPS
# times. A space, a key that always counts, follows it: once the space's
# report is there, every report of the command stands before it. Fails (and
# returns 1) with the number drawn otherwise.
expect_steps() {
  local label=$1 steps=$2; shift 2
  local before now
  before=$(reports)
  "$@"
  xdotool key space
  wait_for 10 eval '(( $(reports) >= before + steps + 1 ))'
  sleep 0.3  # a quiet period: a surplus report the program was still writing is complete by now
  now=$(reports)
  if ((now == before + steps + 1)); then
    pass "$label: $steps drawing(s)"
  else
    fail "$label: $((now - before - 1)) drawing(s), want $steps"
    return 1
  fi
}

# Whether a window is shown.
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# Prints a window's position and size on the screen: "X Y WIDTH HEIGHT".
window_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print x, y, w, h}'
}

# The error box on screen, found by its caption (xdotool cannot match its
# UTF-8 name), or nothing.
error_box() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ && /"Lensview"/ {print $1; exit}'
}

# The program's windows and boxes still on screen, one line each.
program_windows() { xwininfo -root -children | grep -E "\"($title|Lensview)\""; }
no_program_window() { ! program_windows >/dev/null; }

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
