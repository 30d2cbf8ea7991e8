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
# This prefix's wine server and services belong to this script's display.
"$wine_run" --stop
trap '"$wine_run" --stop; cleanup' EXIT

start_xvfb

running() { kill -0 "$viewer_pid" 2>/dev/null; }
ended() { ! running; }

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
# window and gives that window the keyboard.
open_console() {
  local pattern=$1 console
  shift
  "$wine_run" wineconsole "$@" >"$work/console.log" 2>&1 &
  viewer_pid=$!
  console=$(timeout 20 xdotool search --sync --name "$pattern" 2>/dev/null | head -n1)
  [[ -n $console ]] || return 1
  timeout 5 xdotool windowfocus --sync "$console" 2>/dev/null
  sleep 0.5
}

# Its own console: the program is the console's only process.
if open_console 'lensfind\.exe$' "$finder"; then
  answer_worked_example
  sleep 2
  check "a console of its own: after the result the program waits for Enter" "it ended without waiting" running
  xdotool key Return
  if wait_for 15 ended; then
    wait "$viewer_pid"
    status=$?
    check "a console of its own: Enter ends it with exit code 0" "exit code $status" test "$status" -eq 0
  else
    fail "a console of its own: still running 15 s after Enter"
  fi
else
  fail "a console of its own: no console window appeared"
fi
viewer_pid=""

# A console shared with the shell that started the program: it ends with
# the result, and the shell with it.
# wine's Z: drive is the root of the file system.
if open_console 'cmd\.exe$' cmd /c "Z:${finder//\//\\}"; then
  answer_worked_example
  if wait_for 15 ended; then
    wait "$viewer_pid"
    status=$?
    check "a console shared with cmd: the program ends with its result" "exit code $status" test "$status" -eq 0
  else
    fail "a console shared with cmd: still running after the result"
  fi
else
  fail "a console shared with cmd: no console window appeared"
fi
viewer_pid=""

finish
