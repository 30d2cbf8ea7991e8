#!/usr/bin/env bash
# lensfind.exe on a real Windows console (wine's, in a window on a virtual X
# server): Ctrl+Z then Enter ends the input there, as it ends a pipe's. At a
# question the program ends with the read-past-end error; during the search
# it runs to the end without waiting. Prints one line per check.
#
# usage: console-windows.sh WINE_RUN PREFIX path/to/lensfind.exe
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

# session NAME EXIT_CODE ANSWER...: types the answers into a new console,
# checks that the program still waits, then ends the input with Ctrl+Z.
session() {
  local name=$1 code=$2 answer console
  shift 2
  "$wine_run" wineconsole "$finder" >"$work/console.log" 2>&1 &
  viewer_pid=$!
  console=$(timeout 20 xdotool search --sync --name 'lensfind\.exe$' 2>/dev/null | head -n1)
  [[ -n $console ]] || { fail "$name: no console window appeared"; return; }
  timeout 5 xdotool windowfocus --sync "$console" 2>/dev/null
  sleep 0.5
  for answer in "$@"; do
    xdotool type --delay 30 "$answer"
    xdotool key Return
  done
  sleep 1
  check "$name: the program waits for more input" "it ended before Ctrl+Z" running
  xdotool key ctrl+z Return
  if wait_for 15 ended; then
    wait "$viewer_pid"
    local status=$?
    check "$name: Ctrl+Z then Enter ends it with exit code $code" "exit code $status" test "$status" -eq "$code"
  else
    fail "$name: still running 15 s after Ctrl+Z"
  fi
  viewer_pid=""
}

session "at the question for AO" 100 70686 31416
session "at the first pause of the search" 0 70686 31416 4974
session "after answered pauses" 0 70686 31416 4974 "" ""

finish
