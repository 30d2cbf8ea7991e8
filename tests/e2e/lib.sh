# Shared by the end-to-end and install scripts: check bookkeeping, a work
# folder, the tools a script needs, a program's end and exit code, and the end
# of everything a script started; for the viewer's scripts also a private X
# server, the expected reports and pictures, the error box, and what they ask
# of the window; for the Windows ones a wine prefix of their own and its
# console windows. Each idiom the scripts share is written here once. Source
# it first; it sets `work` and traps EXIT. A script that drives the viewer
# then sets `viewer` (the command that starts the program), mostly through
# begin_viewer_checks.
#
# A failed check ends a script within seconds: every wait has a limit, and the
# exit ends what the script started, by process id, with a bounded wait.

title="Circle-Circle Intersection"
# The Python that runs the scripts' helpers: Debian's own where it is. A
# python3 earlier on the PATH may be a version manager's shim, a shell script
# that was seen taking 8 s to start on a loaded machine, longer than a window
# gets to appear.
python=/usr/bin/python3
[[ -x $python ]] || python=python3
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

# What a picture or window showed, for a failed check's message.
seen=""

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

# need_tools TOOL...: stops the script, naming each tool that is not on the
# PATH.
need_tools() {
  local tool missing=0
  for tool; do
    command -v "$tool" >/dev/null || { fail "$tool is missing (scripts/install-deps installs it)"; missing=1; }
  done
  ((missing == 0)) || { echo "$failures check(s) failed"; exit 1; }
}

# need_linux_finder PATH: stops the script unless the Linux build's
# lensfind, the one a script compares with, is at PATH.
need_linux_finder() {
  [[ -x $1 ]] || abort "no Linux lensfind at $1: build it first (make build)"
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

# Whether process $1 has ended (or never was).
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# collect_status SECONDS [PID]: waits at most SECONDS for process PID (by
# default the viewer, which is then forgotten) to end, and sets `status` to
# its exit code. One that still runs then is ended as end_processes ends it,
# and it returns 1.
collect_status() {
  local seconds=$1 pid=${2:-$viewer_pid}
  [[ $pid == "$viewer_pid" ]] && viewer_pid=""
  status="none"
  [[ -n $pid ]] || return 1
  if wait_for "$seconds" process_ended "$pid"; then
    wait "$pid"  # it has ended: this only collects its status
    status=$?
  else
    end_processes "$pid"
    return 1
  fi
}

# ended_with LABEL CODE [SECONDS [PID]]: checks that what LABEL names ends
# process PID (by default the viewer) within SECONDS (10) with exit code
# CODE: one line, which on failure also shows the program's standard error
# ($errors). Returns 1 otherwise.
ended_with() {
  local label=$1 want=$2 seconds=${3:-10} detail
  if collect_status "$seconds" "${4-}"; then detail="exit code $status"; else detail="it still ran $seconds s later"; fi
  [[ -s ${errors-} ]] && detail+="; standard error: $(head -c 500 "$errors")"
  check "$label ends the program with exit code $want" "$detail" test "$status" = "$want"
  [[ $status == "$want" ]]
}

# Ends the viewer if it still runs, and forgets it.
stop_viewer() {
  end_processes "$viewer_pid"
  viewer_pid=""
}

# Ends the X server (see start_xvfb) and everything still on it with it.
stop_xvfb() {
  end_processes "$xvfb_pid"
  xvfb_pid=""
}

# own_wine_prefix WINE_RUN PREFIX: the script runs its Windows programs in
# PREFIX, whose wine server and services belong to this script's display and
# end with it. Servers left from before are stopped, and wine has time to
# boot the services on the display as the first program's window opens.
own_wine_prefix() {
  export LENS_WINE_PREFIX=$2
  owned_wine=$1
  window_seconds=$wine_seconds
  "$owned_wine" --stop
}

# open_console PATTERN ARG...: starts the Windows program ARG... as the
# viewer, in a wine console window of its own in the prefix of
# own_wine_prefix (its output in $work/console.log), finds that window by
# its name (PATTERN), and waits until it has the keyboard: keys typed before
# would go nowhere. Without either it ends what it started, and fails.
open_console() {
  local pattern=$1 console
  shift
  "$owned_wine" wineconsole "$@" >"$work/console.log" 2>&1 &
  viewer_pid=$!
  console=$(find_window "$pattern" "$viewer_pid") || { stop_viewer; return 1; }
  focus "$console"
  wait_for 5 eval '[[ $(xdotool getwindowfocus 2>/dev/null) == "$console" ]]' || { stop_viewer; return 1; }
}

# Types each line and an Enter into the window that has the keyboard, a
# little slower than xdotool can, as a console keeps up with a person.
type_lines() {
  local line
  for line; do
    xdotool type --delay 30 "$line"
    xdotool key Return
  done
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
  local display_fd
  need_tools Xvfb xdpyinfo xdotool xwininfo xprop import convert "$python"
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

# Seconds a program may take to show its window or an error box. wine boots
# its services on the display first, which took more than 20 s with the
# machine at load 14: windows.sh and own_wine_prefix give it wine_seconds.
window_seconds=${LENS_E2E_WINDOW_SECONDS:-10}
wine_seconds=60

# find_window PATTERN [PID]: prints the first shown window whose name matches
# PATTERN (xdotool's regular expression) once there is one, polling, so a
# search that could not reach the server is simply tried again. Fails after
# $window_seconds, or as soon as process PID (the program) has ended.
find_window() {
  local pattern=$1 pid=${2-} found
  shown_or_ended() {
    found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1)
    [[ -n $found ]] || { [[ -n $pid ]] && process_ended "$pid"; }
  }
  wait_for "$window_seconds" shown_or_ended && [[ -n $found ]] && echo "$found"
}

# Gives a window the keyboard focus; without a window manager a program's
# window mostly has it already, so a failure is not a failed check.
focus() {
  local target=$1
  wait_for 5 eval 'timeout 2 xdotool windowfocus --sync "$target" 2>/dev/null'
}

# Starts the viewer with its console in $out and $errors, and finds its
# window; with an argument, its standard output goes there instead (a pipe to
# a reader that writes $out, say).
start_viewer() {
  out="$work/out" errors="$work/errors"
  "${viewer[@]}" >"${1:-$out}" 2>"$errors" &
  viewer_pid=$!
  find_viewer_window || abort "no window titled \"$title\" appeared: $(cat "$errors")"
}

# Sets `window` to the viewer's window once it is shown; fails when there is
# none in time or the program has ended.
find_viewer_window() {
  window=$(find_window "^$title\$" "$viewer_pid")
}

# Opens `unread_pipe`, a file descriptor that writes to a pipe whose reading
# end was closed: every write to it fails, as to a reader that went away.
# The caller closes it (exec {unread_pipe}>&-) once the writer has it.
open_unread_pipe() {
  rm -f "$work/unread-pipe"
  mkfifo "$work/unread-pipe"
  local both
  exec {both}<>"$work/unread-pipe"
  exec {unread_pipe}>"$work/unread-pipe"
  exec {both}>&-
}

# Starts the viewer with its standard output a pipe whose reading end was
# closed before it started, and its standard error in $errors. Arguments are
# a command that starts it (env with its options, say).
start_failing_viewer() {
  errors="$work/errors"
  open_unread_pipe
  "$@" "${viewer[@]}" >&"$unread_pipe" 2>"$errors" &
  viewer_pid=$!
  exec {unread_pipe}>&-
}

# expect_message LABEL MESSAGE COMMAND...: the command, a viewer that cannot
# open its window, ends within 10 s with exit code 1 and writes to standard
# error our one message, "lensview: cannot open a window: MESSAGE" (the
# viewer's file name first). Its standard output is left in $work/output. One
# that opens a window instead fails the check and is ended.
expect_message() {
  local label=$1 want=$2; shift 2
  "$@" >"$work/output" 2>"$work/errors" &
  viewer_pid=$!
  ended_with "$label" 1
  check "$label: our one message" "$(cat -A "$work/errors")" \
    test "$(cat "$work/errors")" = "$(basename "$viewer"): cannot open a window: $want"$'\r'
}

running() { kill -0 "$viewer_pid" 2>/dev/null; }
ended() { ! running; }
# The number of reports the console holds.
reports() { echo $(($(wc -l <"$out") / 3)); }

# Whether the console holds at least $1 reports.
has_reports() { (($(reports) >= $1)); }

# expect_report N D [LABEL]: checks report number N (from 1) of the console
# against the report of distance D, byte for byte, once it is there. One that
# never comes within 10 s stops the script: every later report would be
# checked against the wrong distance. Returns 1 when it differs.
expect_report() {
  local n=$1 d=$2 label=${3:+$3: }
  wait_for 10 has_reports "$n" || abort "${label}report $n never came: $(cat "$errors")"
  sed -n "$((n * 3 - 2)),$((n * 3))p" "$out" >"$work/got"
  if cmp -s "$work/got" "$work/report-$d"; then
    pass "${label}report $n is that of distance $d, byte for byte"
  else
    fail "${label}report $n is not that of distance $d: $(cat -A "$work/got") (want $(cat -A "$work/report-$d"))"
    return 1
  fi
}

# expect_no_errors [LABEL]: checks that the program wrote nothing to
# standard error.
expect_no_errors() {
  check "${1:+$1: }nothing on standard error" "$(cat "$errors")" test ! -s "$errors"
}

# A screenshot of window $1 into the PNG file $2 ($work/shot.png), at 8 bits
# per colour whatever the screen's depth.
window_shot() {
  import -window "$1" -depth 8 "png:${2:-$work/shot.png}" 2>/dev/null
}

# shot_shows FILE WIDTHxHEIGHT PROBES: whether the picture FILE has that size
# and, at each probe's point, its colour: PROBES is a list of "X,Y=RRGGBB".
# What the picture has is left in `seen`, in the same form.
shot_shows() {
  local file=$1 size=$2 probes=$3 format="%wx%h" probe
  for probe in $probes; do format+=" ${probe%%=*}=%[hex:p{${probe%%=*}}]"; done
  seen=$(convert "$file" -depth 8 -format "$format" info: 2>&1) || return 1
  [[ $seen == "$size $probes" ]]
}

# distance_probes D [IMAGE_WIDTH IMAGE_HEIGHT]: the colours that the picture
# of distance D has at points where the geometry leaves no doubt, as probes
# for shot_shows: in an image of 600 × 400 pixels (or larger, the drawing in
# its middle), its corners, and the form's strips right of and below it.
# LENS_E2E_BUTTON_FACE is the system's button-face colour as RRGGBB when it
# is not F0F0F0.
distance_probes() {
  local d=$1 iw=${2:-600} ih=${3:-400}
  local ox=$(((iw - 600) / 2)) oy=$(((ih - 400) / 2))
  local red=FF0000 lime=00FF00 yellow=FFFF00 white=FFFFFF grey=${LENS_E2E_BUTTON_FACE:-F0F0F0}
  local list="$((ox + 425)),$((oy + 200))=$lime"
  if ((d > 30)); then list+=" $((ox + 175)),$((oy + 200))=$red"; else list+=" $((ox + 175)),$((oy + 200))=$lime"; fi
  if ((d >= 60 && d <= 240)); then
    # The chord lies at 300 + (100² - 150²) / (2 d), rounded to the nearest
    # pixel; no distance of the cycle puts it on a half.
    list+=" $((ox + 300 - (12500 + d) / (2 * d))),$((oy + 200))=$yellow"
  elif ((d <= 30)); then
    list+=" $((ox + 300 - d / 2)),$((oy + 200))=$yellow"
  else
    list+=" $((ox + 275)),$((oy + 200))=$white"  # between the circles
  fi
  list+=" 1,1=$white $((iw - 2)),1=$white 1,$((ih - 2))=$white $((iw - 2)),$((ih - 2))=$white"
  list+=" $((iw + 1)),$((ih / 2))=$grey $((iw / 2)),$ih=$grey"
  echo "$list"
}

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

# The error number of a write to a pipe nobody reads: EPIPE (32), or
# LENS_E2E_CLOSED_PIPE_ERROR where the system has another (wine's is 233).
pipe_error=${LENS_E2E_CLOSED_PIPE_ERROR:-32}

# expect_write_errors LABEL COUNT: checks that the program's standard error
# holds "I/O error N." ($pipe_error) COUNT times, and nothing else.
expect_write_errors() {
  local label=$1 count=$2 expected
  expected=$(printf "I/O error $pipe_error.\r\n%.0s" $(seq "$count"))
  check "$label: standard error holds \"I/O error $pipe_error.\" $count time(s), nothing else" "$(cat -A "$errors")" \
    test "$(cat "$errors")" = "$expected"
}

# Whether the error box is on screen; sets `box` to it.
box_up() { box=$(error_box); [[ -n $box ]]; }
box_gone() { [[ -z $(error_box) ]]; }

# The program's windows and boxes still on screen, one line each.
program_windows() { xwininfo -root -children | grep -E "\"($title|Lensview)\""; }
no_program_window() { ! program_windows >/dev/null; }

# Asks the window to close as a window manager does when the user closes it:
# without one nobody turns a close into WM_DELETE_WINDOW, so this sends it.
close_window() {
  "$python" "$e2e_dir/xlib.py" close "$1"
}

# Sets the screen's X resources to Xft.dpi: $1, as desktops set their text
# size (150 % is 144 pixels per inch), or, without an argument, to none.
set_xft_dpi() {
  "$python" "$e2e_dir/xlib.py" resources "${1:+Xft.dpi:	$1}"
}

# set_dpi PPI: sets the screen to PPI pixels per inch for programs started
# afterwards, or stops the script. LENS_E2E_SET_DPI is a shell command that
# does it, given the pixels per inch as its last word, where that is not the
# X resource Xft.dpi (wine's registry, say).
set_dpi() {
  if [[ -n ${LENS_E2E_SET_DPI-} ]]; then
    eval "$LENS_E2E_SET_DPI $1" >"$work/set-dpi.log" 2>&1 </dev/null
  else
    set_xft_dpi "$1" >"$work/set-dpi.log" 2>&1
  fi || abort "could not set the screen to $1 pixels per inch: $(cat "$work/set-dpi.log")"
}

# Presses keys by X key code through XTest, as a keyboard does, and releases
# them in reverse order: "92 94" holds 92 (ISO_Level3_Shift, AltGr on Xvfb's
# default layout) while 94 (<LSGT>) goes down and up.
xtest_chord() {
  "$python" "$e2e_dir/xlib.py" chord "$@"
}

# The X key code that types keysym $1 (a name such as ISO_Level3_Shift) on
# this server's layout, or 0.
keycode_of() {
  "$python" "$e2e_dir/xlib.py" keycode "$1"
}

# A deliberate pause between two clicks, longer than the double-click time
# (500 ms), so that the second is a click of its own.
pause_between_clicks() { sleep 0.6; }

# window_icon_is WINDOW DRAWING.svg SIZE...: whether the window's icons
# (_NET_WM_ICON, as the desktop reads them) are the drawing at exactly these
# sizes (smallest first), pixel for pixel, transparency included. What
# differs is left in `seen`.
window_icon_is() {
  local window=$1 drawing=$2 size sizes
  shift 2
  sizes=$("$python" "$e2e_dir/xlib.py" icon "$window") || { seen="no icon on the window"; return 1; }
  [[ $sizes == "$*" ]] || { seen="the window's icons have the sizes '$sizes', not '$*'"; return 1; }
  for size; do
    rsvg-convert --width="$size" --height="$size" --format=png --output="$work/drawing-$size.png" "$drawing" \
      && convert "$work/drawing-$size.png" -depth 8 "rgba:$work/drawing-$size.rgba" \
      || { seen="could not draw the icon at $size px"; return 1; }
    "$python" "$e2e_dir/xlib.py" icon "$window" "$size" >"$work/icon-$size.rgba" \
      || { seen="could not read the icon of $size px"; return 1; }
    seen=$(cmp "$work/icon-$size.rgba" "$work/drawing-$size.rgba" 2>&1) \
      || { seen="at $size px, RGBA bytes: $seen"; return 1; }
  done
}

# runs_worked_example COMMAND...: whether the command, a finder given the
# worked example's answers, ends with exit code 0 and the documented result
# as its last line. What it ended with is left in `seen`.
runs_worked_example() {
  local last code
  last=$(printf '70686\n31416\n4974\n' | "$@" | tail -n 1; exit "${PIPESTATUS[1]}")
  code=$?
  seen="exit code $code, last line \"${last%$'\r'}\""
  ((code == 0)) && [[ $last == $'End result d =  2.00003615807121E+0002\r' ]]
}

# viewer_from_arguments ARG...: sets `viewer`, the command that starts the
# program, from a script's arguments: the program's path, or a command that
# runs it (wine-run path/to/lensview.exe, say). Without any it is a usage
# error.
viewer_from_arguments() {
  if (($# == 0)); then
    echo "usage: $(basename "$0") path/to/lensview" >&2
    echo "       $(basename "$0") COMMAND... (wine-run path/to/lensview.exe, say)" >&2
    exit 2
  fi
  viewer=("$@")
}

# begin_viewer_checks ARG...: what a script that drives the viewer does
# first: the command from its arguments (viewer_from_arguments), a private X
# server, and the expected reports.
begin_viewer_checks() {
  viewer_from_arguments "$@"
  start_xvfb
  expected_reports
}
