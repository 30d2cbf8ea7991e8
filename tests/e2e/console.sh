#!/usr/bin/env bash
# A console that takes nothing for a while never stops the window: with a
# reader that does not read, or a terminal stopped by Ctrl+S, while 900 keys
# arrive (more reports than a pipe holds), the window still draws every key,
# closes at once, and the program ends once the console has taken every
# report, in order. A background job on a terminal with tostop is not stopped
# by its reports. SIGTERM ends it at once while reports wait; a reader that
# goes away while they wait gets the error box, and one that goes away after
# the close, or any time before, makes the exit code the write's error
# number; so does an output that fails from the start (a full device, a
# closed output). Prints one line per
# check; exits non-zero on any failure.
#
# usage: console.sh path/to/lensview
#        console.sh COMMAND... (wine-run path/to/lensview.exe, say)
# LENS_E2E_NO_TERMINAL set: the system has no terminals and no signals (Windows);
# only the pipe scenarios run. LENS_E2E_CLOSED_PIPE_ERROR is the system's
# error number for a write to a pipe nobody reads when it is not EPIPE (32);
# LENS_E2E_FULL_ERROR and LENS_E2E_CLOSED_ERROR those for a full device and a
# closed output when they are not ENOSPC (28) and EBADF (9).
set -uo pipefail
(($# > 0)) || { echo "usage: console.sh path/to/lensview" >&2; exit 2; }
viewer=("$@")
pipe_error=${LENS_E2E_CLOSED_PIPE_ERROR:-32}
# The system's error numbers for a write to a full device and to a closed
# standard output.
full_error=${LENS_E2E_FULL_ERROR:-28} closed_error=${LENS_E2E_CLOSED_ERROR:-9}
source "$(dirname "$0")/lib.sh"

start_xvfb
expected_reports

keys=900
reader_pid=""
# Starts the viewer writing into a pipe whose reader reads nothing until
# $work/go is written to; sets `out`, `errors` and `window`.
start_stalled_viewer() {
  out="$work/out" errors="$work/errors"
  rm -f "$work/pipe" "$work/go"
  mkfifo "$work/pipe" "$work/go"
  { read -r _ <"$work/go"; exec cat; } <"$work/pipe" >"$out" &
  reader_pid=$!
  helpers+=("$reader_pid")
  "${viewer[@]}" >"$work/pipe" 2>"$errors" &
  viewer_pid=$!
  window=$(find_window "^$title\$" "$viewer_pid") \
    || abort "no window titled \"$title\" appeared: $(cat "$errors")"
  focus "$window"
}
# Opening the FIFO waits for its reader: a reader that is gone fails it.
release_reader() { timeout 5 bash -c 'echo go >"$1"' _ "$work/go"; }
# The reader ends once the viewer has ended and it has read everything; one
# that does not within 10 s is ended.
reader_done() {
  wait_for 10 eval '! kill -0 "$reader_pid" 2>/dev/null' || fail "the reader still reads 10 s later"
  end_processes "$reader_pid"
}

# Sends the keys in a few bursts, as fast as xdotool can.
send_keys() {
  local -a burst=()
  local k
  for ((k = 0; k < 300; k++)); do burst+=(a); done
  for ((k = 0; k < keys / 300; k++)); do xdotool key --delay 0 "${burst[@]}"; done
}

# The picture of the drawing after the 900th key: distance 30 (the cycle has
# 11 distances and starts at 300). Only there is (175, 200) green while
# (190, 200) lies in the yellow overlap.
last_picture_shown() {
  import -window "$window" "png:$work/shot.png" 2>/dev/null || return 1
  [[ $(convert "$work/shot.png" -format '%[hex:p{175,200}] %[hex:p{190,200}]' info: 2>/dev/null) == "00FF00 FFFF00" ]]
}
# The same picture shows every 11 keys: only one that no longer changes is
# that of the last key, however slowly the keys are taken (under wine, say).
last_picture_settled() {
  last_picture_shown || return 1
  cp "$work/shot.png" "$work/before.png"
  sleep 1  # a quiet period, in which a picture still changing would change
  last_picture_shown && [[ $(compare -metric AE "$work/before.png" "$work/shot.png" null: 2>&1) == 0 ]]
}

# Expects the console's text to be the first 901 reports of the cycle.
expect_all_reports() {
  local got=$1
  cycle_reports $((keys + 1)) >"$work/want"
  cmp -s "$got" "$work/want" && pass "all $((keys + 1)) reports arrived, in cycle order" \
    || fail "the reports are not the cycle's: $(($(wc -l <"$got") / 3)) reports, $(cmp "$got" "$work/want" 2>&1)"
}

# ------------------------------------------------- keys, then a close
start_stalled_viewer
send_keys
wait_for 60 last_picture_settled && pass "the window drew all $keys keys while the console took nothing" \
  || fail "the window does not show the drawing after the last key"
check "the reader has taken nothing yet" "it holds $(wc -c <"$out") bytes" test ! -s "$out"
close_window "$window" || fail "could not send WM_DELETE_WINDOW"
wait_for 5 eval '! mapped "$window"' && pass "closing hides the window at once" \
  || fail "the window stays on screen after the close"
sleep 0.5  # a quiet period, in which a program that does not wait would end
check "the program waits for the console to take the reports" "it has ended" running
release_reader
if wait_for 30 eval '! running'; then
  wait "$viewer_pid"
  status=$?
  viewer_pid=""
  check "the program ends with exit code 0 once the reports are out" "exit code $status" test "$status" -eq 0
else
  fail "the program still runs 30 s after the reader started reading"
fi
reader_done
expect_all_reports "$out"
check "nothing on standard error" "$(cat "$errors")" test ! -s "$errors"

# ---------------------- keys, a close, then a reader that goes away
start_stalled_viewer
send_keys
wait_for 60 last_picture_settled || fail "the window does not show the drawing after the last key"
close_window "$window" || fail "could not send WM_DELETE_WINDOW"
wait_for 5 eval '! mapped "$window"' || fail "the window stays on screen after the close"
end_processes "$reader_pid"
if wait_for 30 eval '! running'; then
  wait "$viewer_pid"
  status=$?
  viewer_pid=""
  check "reports lost at the end give the write's error number as exit code" "exit code $status" \
    test "$status" -eq "$pipe_error"
  check "standard error says so once" "$(cat -A "$errors")" test "$(cat "$errors")" = "I/O error $pipe_error."$'\r'
else
  fail "the program still runs 30 s after its reader went away"
fi

# ------------------------------- a reader that goes away while reports wait
start_stalled_viewer
send_keys
wait_for 60 last_picture_shown || fail "the window does not show the drawing after the last key"
end_processes "$reader_pid"
if wait_for 10 eval 'box=$(error_box); [[ -n $box ]]'; then
  pass "a reader that went away gets the error box"
  check "standard error says so" "$(cat -A "$errors")" test "$(cat "$errors")" = "I/O error $pipe_error."$'\r'
  focus "$box"
  xdotool key Return
  wait_for 10 eval '[[ -z $(error_box) ]]' || fail "the box stays after Enter"
  check "the window goes on" "the program ended" running
  close_window "$window" || fail "could not send WM_DELETE_WINDOW"
  if wait_for 30 ended; then
    wait "$viewer_pid"
    status=$?
    viewer_pid=""
    check "reports lost while the window was open give the write's error number as exit code" "exit code $status" \
      test "$status" -eq "$pipe_error"
  else
    fail "the program still runs 30 s after the close"
  fi
else
  fail "no error box when the reader went away"
fi
end_processes "$viewer_pid"
viewer_pid=""

# ----------------------------- an output that fails from the first report
# A full device and a closed standard output: each drawing shows the error,
# and the end says in the exit code that the reports were lost.
for output in full closed; do
  errors="$work/errors"
  if [[ $output == full ]]; then
    "${viewer[@]}" >/dev/full 2>"$errors" &
    want=$full_error
  else
    "${viewer[@]}" >&- 2>"$errors" &
    want=$closed_error
  fi
  viewer_pid=$!
  if wait_for 20 eval 'box=$(error_box); [[ -n $box ]]'; then
    focus "$box"
    xdotool key Return
    wait_for 10 eval '[[ -z $(error_box) ]]' || fail "the box stays after Enter ($output)"
  else
    fail "no error box for the first drawing ($output): $(cat "$errors")"
  fi
  window=$(find_window "^$title\$" "$viewer_pid") || { fail "no window ($output): $(cat "$errors")"; continue; }
  close_window "$window" || fail "could not send WM_DELETE_WINDOW"
  if wait_for 30 ended; then
    wait "$viewer_pid"
    status=$?
    viewer_pid=""
    check "an output that is $output: exit code $want" "exit code $status" test "$status" -eq "$want"
    check "an output that is $output: standard error says why" "$(cat -A "$errors")" \
      test "$(head -n1 "$errors")" = "I/O error $want."$'\r'
  else
    fail "the program still runs 30 s after the close ($output)"
  fi
done

if [[ -n ${LENS_E2E_NO_TERMINAL-} ]]; then
  echo "skipped: the terminal stopped by Ctrl+S and SIGTERM (no such things here)"
  finish
  exit 0
fi

# ------------------------------------------- a terminal stopped by Ctrl+S
# The viewer's standard output is a terminal (a pseudo-terminal without line
# end translation) whose user pressed Ctrl+S before it started and presses
# Ctrl+Q once $work/tty-go exists; then the terminal's text goes to
# $work/tty-out and the exit code to $work/tty-status.
# Ended by SIGTERM, it ends the viewer first; it stops waiting for tty-go
# when the viewer ends by itself.
python3 - "$work" "${viewer[@]}" <<'PY' &
import os
import signal
import subprocess
import sys
import termios
import time
import tty

work, viewer = sys.argv[1], sys.argv[2:]
viewer_process = None


def end(signum, frame):
    if viewer_process is not None and viewer_process.poll() is None:
        viewer_process.kill()
        viewer_process.wait()
    sys.exit(1)


signal.signal(signal.SIGTERM, end)
master, slave = os.openpty()
tty.setraw(slave)
attributes = termios.tcgetattr(slave)
attributes[0] |= termios.IXON  # Ctrl+S and Ctrl+Q stop and restart output
termios.tcsetattr(slave, termios.TCSANOW, attributes)
os.write(master, b"\x13")
with open(f"{work}/errors", "wb") as errors:
    viewer_process = subprocess.Popen(viewer, stdout=slave, stderr=errors)
os.close(slave)
while not os.path.exists(f"{work}/tty-go") and viewer_process.poll() is None:
    time.sleep(0.05)
os.write(master, b"\x11")
text = b""
while True:
    try:
        chunk = os.read(master, 65536)
    except OSError:  # EIO: the viewer has closed the terminal
        break
    if not chunk:
        break
    text += chunk
with open(f"{work}/tty-out", "wb") as out:
    out.write(text)
# Whole or not at all: the script reads it as soon as it exists.
with open(f"{work}/tty-status.part", "w") as status:
    status.write(str(viewer_process.wait()))
os.replace(f"{work}/tty-status.part", f"{work}/tty-status")
PY
terminal_pid=$!
helpers+=("$terminal_pid")
window=$(find_window "^$title\$" "$terminal_pid") || abort "no window on a stopped terminal: $(cat "$work/errors")"
focus "$window"
send_keys
wait_for 60 last_picture_shown && pass "the window drew all $keys keys while the terminal was stopped" \
  || fail "the window does not show the drawing after the last key (terminal stopped)"
close_window "$window" || fail "could not send WM_DELETE_WINDOW"
wait_for 5 eval '! mapped "$window"' && pass "closing hides the window at once (terminal stopped)" \
  || fail "the window stays on screen after the close (terminal stopped)"
sleep 0.5  # a quiet period, in which a program that does not wait would end
check "the program waits for the terminal to take the reports" "it has ended" test ! -e "$work/tty-status"
touch "$work/tty-go"
if wait_for 30 test -e "$work/tty-status"; then
  check "after Ctrl+Q the program ends with exit code 0" "exit code $(cat "$work/tty-status")" \
    test "$(cat "$work/tty-status")" = 0
  expect_all_reports "$work/tty-out"
else
  fail "the program still runs 30 s after Ctrl+Q"
fi
end_processes "$terminal_pid"

# ------------------------------- a background job on a terminal with tostop
# The viewer runs in a background process group of a terminal set with
# `stty tostop` (a session of its own on a pseudo-terminal without line end
# translation), as `lensview &` from a shell does; once $work/fg-go exists
# it is brought to the foreground. Its process id goes to $work/fg-pid, the
# terminal's text to $work/fg-out and its exit code to $work/fg-status.
# Ended by SIGTERM, it ends the job and its session first.
python3 - "$work" "${viewer[@]}" <<'PY' &
import os
import select
import signal
import subprocess
import sys
import termios
import time
import tty

work, viewer = sys.argv[1], sys.argv[2:]
deadline = time.monotonic() + 60
master, slave = os.openpty()
name = os.ttyname(slave)
session = os.fork()
if session == 0:
    os.setsid()
    terminal = os.open(name, os.O_RDWR)  # the session's controlling terminal
    tty.setraw(terminal)
    attributes = termios.tcgetattr(terminal)
    attributes[3] |= termios.TOSTOP
    termios.tcsetattr(terminal, termios.TCSANOW, attributes)
    with open(f"{work}/errors", "wb") as errors:
        job = subprocess.Popen(viewer, stdout=terminal, stderr=errors, process_group=0)
    with open(f"{work}/fg-pid", "w") as out:
        out.write(str(job.pid))
    while not os.path.exists(f"{work}/fg-go") and time.monotonic() < deadline:
        time.sleep(0.05)
    os.tcsetpgrp(terminal, job.pid)
    try:
        status = job.wait(timeout=max(1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        job.kill()
        status = "still running"
    # Whole or not at all: the script reads it as soon as it exists.
    with open(f"{work}/fg-status.part", "w") as out:
        out.write(str(status))
    os.replace(f"{work}/fg-status.part", f"{work}/fg-status")
    os._exit(0)


def end(signum, frame):
    try:
        with open(f"{work}/fg-pid") as pid:
            os.kill(int(pid.read()), signal.SIGKILL)
    except (OSError, ValueError):
        pass
    os.kill(session, signal.SIGKILL)
    os.waitpid(session, 0)
    sys.exit(1)


signal.signal(signal.SIGTERM, end)
text = b""
open(f"{work}/fg-out", "wb").close()
while not os.path.exists(f"{work}/fg-status") and time.monotonic() < deadline + 5:
    if select.select([master], [], [], 0.05)[0]:
        text += os.read(master, 65536)
        with open(f"{work}/fg-out", "wb") as out:
            out.write(text)
os.waitpid(session, 0)
PY
terminal_pid=$!
helpers+=("$terminal_pid")
wait_for 10 test -s "$work/fg-pid" || abort "the background job did not start"
# The job is not this shell's child: the terminal helper ends it.
job_pid=$(cat "$work/fg-pid")
if window=$(find_window "^$title\$" "$job_pid"); then
  pass "a background job on a terminal with tostop opens its window"
  check "its first report waits for the foreground" "the terminal holds $(wc -c <"$work/fg-out") bytes" \
    test ! -s "$work/fg-out"
  touch "$work/fg-go"
  wait_for 10 cmp -s "$work/fg-out" "$work/report-300" && pass "in the foreground the report is written" \
    || fail "in the foreground the terminal holds $(wc -c <"$work/fg-out") bytes, not the first report"
  close_window "$window" || fail "could not send WM_DELETE_WINDOW"
  wait_for 10 test -s "$work/fg-status" || fail "the program still runs 10 s after the close"
  check "it ends with exit code 0" "exit code $(cat "$work/fg-status")" test "$(cat "$work/fg-status")" = 0
else
  fail "no window from a background job on a terminal with tostop: state $(ps -o stat= -p "$job_pid")"
fi
wait_for 10 eval '! kill -0 "$terminal_pid" 2>/dev/null' || fail "the terminal helper still runs 10 s later"
end_processes "$terminal_pid"

# ---------------------------------------- SIGTERM while reports wait
start_stalled_viewer
send_keys
wait_for 60 last_picture_shown || fail "the window does not show the drawing after the last key"
kill -TERM "$viewer_pid"
if wait_for 5 eval '! running'; then
  wait "$viewer_pid"
  status=$?
  viewer_pid=""
  check "SIGTERM ends the program at once with exit code 143" "exit code $status" test "$status" -eq 143
else
  fail "the program still runs 5 s after SIGTERM"
fi
check "no window is left" "$(program_windows)" no_program_window
release_reader
reader_done

finish
