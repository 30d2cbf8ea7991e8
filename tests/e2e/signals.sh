#!/usr/bin/env bash
# How the viewer ends on Ctrl+C and SIGTERM: at once, by the signal itself,
# so that whoever started it sees the signal. A shell loop on a terminal
# stops at the first Ctrl+C, as it does for any program; a parent's wait
# finds the viewer killed by SIGTERM, not exited with a code. Started with
# both signals ignored (as a script's background job is, or after
# `trap "" INT TERM`), it keeps them ignored and ends when its window is
# closed. Prints one line per check; exits non-zero on any failure.
#
# usage: signals.sh path/to/lensview
set -uo pipefail
viewer=${1:?usage: signals.sh path/to/lensview}
source "$(dirname "$0")/lib.sh"

start_xvfb

# ------------------------------------------- Ctrl+C in a shell loop
# A loop that runs the viewer three times on a pseudo-terminal, as a user's
# shell runs it (terminal.py loop); the user presses Ctrl+C once
# $work/ctrl-c exists.
"$python" "$e2e_dir/terminal.py" loop "$work" "$viewer" &
terminal_pid=$!
helpers+=("$terminal_pid")
if window=$(find_window "^$title\$" "$terminal_pid"); then
  touch "$work/ctrl-c"
  wait_for 15 test -e "$work/loop-end" || abort "the terminal helper did not report 15 s after Ctrl+C"
  loop_text=$(tr -d '\r' <"$work/loop-out" 2>/dev/null | grep -E 'round|loop')
  check "Ctrl+C ends the shell loop at once: its shell ends by SIGINT" \
    "it ended with '$(cat "$work/loop-end")' (${loop_text:-no round})" test "$(cat "$work/loop-end")" = "signal 2"
  check "no further round runs after Ctrl+C" "the loop wrote: $loop_text" test -z "$loop_text"
  wait_for 5 no_program_window && pass "Ctrl+C leaves no window" || fail "Ctrl+C left: $(program_windows)"
else
  fail "no window from the viewer in a shell loop on a terminal"
fi
end_processes "$terminal_pid"

# ----------------------------------------------- endings seen by a parent
# watched NAME COMMAND...: runs COMMAND in the background under a parent
# that writes its process id to $work/NAME.pid and, once it has ended, how
# ("signal N", "exit N") to $work/NAME.end. Its reports go to $out. Ended by
# SIGTERM, the parent ends the command first.
watched() {
  local name=$1; shift
  out="$work/out" errors="$work/errors"
  "$python" - "$work/$name" "$@" >"$out" 2>"$errors" <<'PY' &
import os
import signal
import subprocess
import sys

base, command = sys.argv[1], sys.argv[2:]
child = subprocess.Popen(command)


def end(signum, frame):
    child.kill()
    child.wait()
    sys.exit(1)


signal.signal(signal.SIGTERM, end)
with open(f"{base}.pid", "w") as out:
    out.write(str(child.pid))
status = child.wait()
with open(f"{base}.end.part", "w") as out:
    out.write(f"signal {-status}" if status < 0 else f"exit {status}")
os.replace(f"{base}.end.part", f"{base}.end")
PY
  helpers+=($!)
  wait_for 10 test -s "$work/$name.pid" || abort "the parent of $name did not start it"
  window=$(find_window "^$title\$" "$(cat "$work/$name.pid")") \
    || abort "no window titled \"$title\" appeared ($name): $(cat "$errors")"
}
# ended_as NAME LABEL WANT: checks how the watched command ended.
ended_as() {
  local name=$1 label=$2 want=$3
  if wait_for 5 test -e "$work/$name.end"; then
    check "$label: its parent finds it ended by '$want'" "it ended by '$(cat "$work/$name.end")'" \
      test "$(cat "$work/$name.end")" = "$want"
    wait_for 5 no_program_window && pass "$label leaves no window" || fail "$label left: $(program_windows)"
  else
    fail "the program still runs 5 s after $label"
  fi
}

# SIGTERM (what kill and a session's end send) ends it by the signal.
watched term "$viewer"
kill -TERM "$(cat "$work/term.pid")"
ended_as term "SIGTERM" "signal 15"

# Ctrl+C from outside: SIGINT with its default action, as on a terminal.
watched int env --default-signal=INT "$viewer"
kill -INT "$(cat "$work/int.pid")"
ended_as int "SIGINT" "signal 2"

# -------------------------------------------- started with them ignored
# Ignored dispositions pass on through exec: the shell's trap is the
# viewer's from its first instruction.
watched ignored bash -c 'trap "" INT TERM; exec "$0"' "$viewer"
pid=$(cat "$work/ignored.pid")
# The kernel's own record of the dispositions: bit N-1 stands for signal N.
ignored_mask=$(awk '/^SigIgn:/ {print $2}' "/proc/$pid/status")
check "SIGINT and SIGTERM stay ignored (SigIgn $ignored_mask)" "they are not" \
  test $((0x$ignored_mask >> 1 & 1)) -eq 1 -a $((0x$ignored_mask >> 14 & 1)) -eq 1
kill -INT "$pid"
kill -TERM "$pid"
# An ignored signal is dropped as it is sent: the window still answers.
focus "$window"
expect_steps "after SIGINT and SIGTERM a key still draws" 1 xdotool key a
close_window "$window" || fail "could not send WM_DELETE_WINDOW"
ended_as ignored "closing the window" "exit 0"

finish
