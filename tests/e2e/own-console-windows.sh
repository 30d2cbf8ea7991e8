#!/usr/bin/env bash
# lensfind.exe in a console of its own (wine's console window on a virtual X
# server, as Explorer or a shortcut gives it one): after the result it waits
# for Enter before its console closes. In a console shared with a shell it
# ends with the result, as before. Prints one line per check.
#
# usage: own-console-windows.sh WINE_RUN PREFIX path/to/lensfind.exe
set -uo pipefail
wine_run=$1 prefix=$2 finder=$3
source "$(dirname "$0")/lib.sh"
# wine boots the prefix's services on this script's display before the
# console opens.
own_wine_prefix "$wine_run" "$prefix"

start_xvfb

# The worked example: three answers and an Enter for each of its 16 steps.
answer_worked_example() {
  local step
  type_lines 70686 31416 4974
  for step in $(seq 16); do
    xdotool key --delay 50 Return
  done
}

# Its own console: the program is the console's only process.
if open_console 'lensfind\.exe$' "$finder"; then
  answer_worked_example
  sleep 2  # a quiet period, in which a program that does not wait would end
  check "a console of its own: after the result the program waits for Enter" "it ended without waiting" running
  xdotool key Return
  ended_with "a console of its own: Enter after the result" 0 15
else
  fail "a console of its own: no console window with the keyboard focus appeared: $(cat "$work/console.log")"
fi
stop_viewer

# A console shared with the shell that started the program: it ends with
# the result, and the shell with it.
# wine's Z: drive is the root of the file system.
if open_console 'cmd\.exe$' cmd /c "Z:${finder//\//\\}"; then
  answer_worked_example
  ended_with "a console shared with cmd: the result" 0 15
else
  fail "a console shared with cmd: no console window with the keyboard focus appeared: $(cat "$work/console.log")"
fi
stop_viewer

finish
