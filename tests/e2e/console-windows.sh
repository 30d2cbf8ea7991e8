#!/usr/bin/env bash
# lensfind.exe on a real Windows console (wine's, in a window on a virtual X
# server): Ctrl+Z then Enter ends the input there, as it ends a pipe's. At a
# question the program ends with the read-past-end error; during the search
# it runs to the end without waiting. Prints one line per check.
#
# usage: console-windows.sh WINE_RUN PREFIX path/to/lensfind.exe
set -uo pipefail
wine_run=$1 prefix=$2 finder=$3
export LENS_WINE_PREFIX=$prefix
source "$(dirname "$0")/lib.sh"
# This prefix's wine server and services belong to this script's display,
# and end with it; wine boots them before the console opens.
owned_wine=$wine_run
window_seconds=20
"$wine_run" --stop

start_xvfb

# session NAME EXIT_CODE ANSWER...: types the answers into a new console,
# checks that the program still waits, then ends the input with Ctrl+Z.
# Without a console window the other sessions cannot run either: stop.
session() {
  local name=$1 code=$2 answer console
  shift 2
  "$wine_run" wineconsole "$finder" >"$work/console.log" 2>&1 &
  viewer_pid=$!
  console=$(find_window 'lensfind\.exe$' "$viewer_pid") \
    || abort "$name: no console window appeared: $(cat "$work/console.log")"
  focus "$console"
  # Keys typed before the console has the focus would go nowhere.
  wait_for 5 eval '[[ $(xdotool getwindowfocus 2>/dev/null) == "$console" ]]' \
    || abort "$name: the console never gets the keyboard focus"
  for answer in "$@"; do
    xdotool type --delay 30 "$answer"
    xdotool key Return
  done
  sleep 1  # a quiet period, in which a program that does not wait would end
  check "$name: the program waits for more input" "it ended before Ctrl+Z" running
  xdotool key ctrl+z Return
  if wait_for 15 ended; then
    wait "$viewer_pid"
    local status=$?
    check "$name: Ctrl+Z then Enter ends it with exit code $code" "exit code $status" test "$status" -eq "$code"
  else
    fail "$name: still running 15 s after Ctrl+Z"
    end_processes "$viewer_pid"
  fi
  viewer_pid=""
}

session "at the question for AO" 100 70686 31416
session "at the first pause of the search" 0 70686 31416 4974
session "after answered pauses" 0 70686 31416 4974 "" ""

finish
