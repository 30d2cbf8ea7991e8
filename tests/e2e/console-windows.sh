#!/usr/bin/env bash
# lensfind.exe on a real Windows console (wine's, in a window on a virtual X
# server): Ctrl+Z then Enter ends the input there, as it ends a pipe's. At a
# question the program ends with the read-past-end error; during the search
# it runs to the end without waiting. Prints one line per check.
#
# usage: console-windows.sh WINE_RUN PREFIX path/to/lensfind.exe
set -uo pipefail
wine_run=$1 prefix=$2 finder=$3
source "$(dirname "$0")/lib.sh"
# wine boots the prefix's services on this script's display before the
# console opens.
own_wine_prefix "$wine_run" "$prefix"

start_xvfb

# session NAME EXIT_CODE ANSWER...: types the answers into a new console,
# checks that the program still waits, then ends the input with Ctrl+Z.
# Without a console window the other sessions cannot run either: stop.
session() {
  local name=$1 code=$2
  shift 2
  open_console 'lensfind\.exe$' "$finder" \
    || abort "$name: no console window with the keyboard focus appeared: $(cat "$work/console.log")"
  type_lines "$@"
  sleep 1  # a quiet period, in which a program that does not wait would end
  check "$name: the program waits for more input" "it ended before Ctrl+Z" running
  xdotool key ctrl+z Return
  ended_with "$name: Ctrl+Z then Enter" "$code" 15
}

session "at the question for AO" 100 70686 31416
session "at the first pause of the search" 0 70686 31416 4974
session "after answered pauses" 0 70686 31416 4974 "" ""

finish
