#!/usr/bin/env bash
# lensfind.exe in a console of its own (wine's console window on a virtual X
# server, as Explorer or a shortcut gives it one): after the result it waits
# for Enter before its console closes. In a console shared with a shell it
# ends with the result, as before. Prints one line per check.
#
# usage: own-console-windows.sh WINE_RUN PREFIX path/to/lensfind.exe
set -uo pipefail
wine_run=$1 prefix=$2 finder=$3
viewer=unused
source "$(dirname "$0")/lib.sh"
export LENS_WINE_PREFIX=$prefix
# This prefix's wine server and services belong to this script's display,
# and end with it; wine boots them before the console opens.
owned_wine=$wine_run
window_seconds=20
"$wine_run" --stop

start_xvfb

# The worked example: three answers and an Enter for each of its 16 steps.
answer_worked_example() {
  local step
  for answer in 70686 31416 4974; do
    xdotool type --delay 30 "$answer"
    xdotool key Return
  done
  for step in $(seq 16); do
    xdotool key --delay 50 Return
  done
}

# open_console NAME_PATTERN COMMAND...: starts COMMAND in a new console
# window and gives that window the keyboard; without either it ends what it
# started and fails.
open_console() {
  local pattern=$1 console
  shift
  "$wine_run" wineconsole "$@" >"$work/console.log" 2>&1 &
  viewer_pid=$!
  console=$(find_window "$pattern" "$viewer_pid") || { close_console; return 1; }
  focus "$console"
  # Keys typed before the console has the focus would go nowhere.
  wait_for 5 eval '[[ $(xdotool getwindowfocus 2>/dev/null) == "$console" ]]' || { close_console; return 1; }
}
# Ends the console's program if it still runs.
close_console() {
  end_processes "$viewer_pid"
  viewer_pid=""
}

# Its own console: the program is the console's only process.
if open_console 'lensfind\.exe$' "$finder"; then
  answer_worked_example
  sleep 2  # a quiet period, in which a program that does not wait would end
  check "a console of its own: after the result the program waits for Enter" "it ended without waiting" running
  xdotool key Return
  if wait_for 15 ended; then
    wait "$viewer_pid"  # it has ended: this only collects its status
    status=$?
    check "a console of its own: Enter ends it with exit code 0" "exit code $status" test "$status" -eq 0
  else
    fail "a console of its own: still running 15 s after Enter"
  fi
else
  fail "a console of its own: no console window with the keyboard focus appeared: $(cat "$work/console.log")"
fi
close_console

# A console shared with the shell that started the program: it ends with
# the result, and the shell with it.
# wine's Z: drive is the root of the file system.
if open_console 'cmd\.exe$' cmd /c "Z:${finder//\//\\}"; then
  answer_worked_example
  if wait_for 15 ended; then
    wait "$viewer_pid"  # it has ended: this only collects its status
    status=$?
    check "a console shared with cmd: the program ends with its result" "exit code $status" test "$status" -eq 0
  else
    fail "a console shared with cmd: still running after the result"
  fi
else
  fail "a console shared with cmd: no console window with the keyboard focus appeared: $(cat "$work/console.log")"
fi
close_console

finish
