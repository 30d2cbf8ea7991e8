#!/usr/bin/env bash
# Runs a Windows test program that needs a window under wine, on a virtual X
# server of its own; its output and exit code are the test's.
#
# usage: x11-windows.sh WINE_RUN PROGRAM.exe (run through windows.sh)
set -uo pipefail
wine_run=$1 program=$2
source "$(dirname "$0")/lib.sh"
start_xvfb
"$wine_run" "$program"
status=$?
((status == 0)) && pass "$(basename "$program")" || fail "$(basename "$program") ended with exit code $status"
finish
