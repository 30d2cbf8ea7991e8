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
# only the pipe scenarios run. LENS_E2E_CLOSE_KEY names the keys that close
# the window where the close must come in order after the keys before it
# (Alt+F4 under wine). LENS_E2E_CLOSED_PIPE_ERROR is the system's
# error number for a write to a pipe nobody reads when it is not EPIPE (32);
# LENS_E2E_FULL_ERROR and LENS_E2E_CLOSED_ERROR those for a full device and a
# closed output when they are not ENOSPC (28) and EBADF (9).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
begin_viewer_checks "$@"
full_error=${LENS_E2E_FULL_ERROR:-28} closed_error=${LENS_E2E_CLOSED_ERROR:-9}

keys=900
reader_pid=""
# Starts the viewer writing into a pipe whose reader reads nothing until
# $work/go is written to; sets `out`, `errors` and `window`.
start_stalled_viewer() {
  rm -f "$work/pipe" "$work/go"
  mkfifo "$work/pipe" "$work/go"
  { read -r _ <"$work/go"; exec cat; } <"$work/pipe" >"$work/out" &
  reader_pid=$!
  helpers+=("$reader_pid")
  start_viewer "$work/pipe"
  focus "$window"
}
# Opening the FIFO waits for its reader: a reader that is gone fails it.
release_reader() { timeout 5 bash -c 'echo go >"$1"' _ "$work/go"; }
# The reader ends once the viewer has ended and it has read everything; one
# that does not within 10 s is ended.
reader_done() {
  wait_for 10 process_ended "$reader_pid" || fail "the reader still reads 10 s later"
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
  window_shot "$window" && shot_shows "$work/shot.png" 602x401 "175,200=00FF00 190,200=FFFF00"
}
# The same picture shows every 11 keys: only one that no longer changes is
# that of the last key, however slowly the keys are taken (under wine, say).
last_picture_settled() {
  last_picture_shown || return 1
  cp "$work/shot.png" "$work/before.png"
  sleep 1  # a quiet period, in which a picture still changing would change
  last_picture_shown && [[ $(compare -metric AE "$work/before.png" "$work/shot.png" null: 2>&1) == 0 ]]
}

# Closes the window as its user does: it hides at once, whatever the console
# still has to take. $1 names the scenario. The console takes nothing until
# the reader is released, so a program that waited for it would never hide;
# the limit allows for keys still queued before the close, which a loaded
# machine can leave behind the picture that looked settled.
close_hides_window() {
  if [[ -n ${LENS_E2E_CLOSE_KEY-} ]]; then
    xdotool key "$LENS_E2E_CLOSE_KEY" || fail "could not press $LENS_E2E_CLOSE_KEY"
  else
    close_window "$window" || fail "could not send WM_DELETE_WINDOW"
  fi
  wait_for 30 eval '! mapped "$window"' && pass "closing hides the window at once${1:+ ($1)}" \
    || fail "the window stays on screen after the close${1:+ ($1)}"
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
close_hides_window
sleep 0.5  # a quiet period, in which a program that does not wait would end
check "the program waits for the console to take the reports" "it has ended" running
release_reader
ended_with "a reader that takes the reports after the close" 0 30
reader_done
expect_all_reports "$out"
expect_no_errors

# ---------------------- keys, a close, then a reader that goes away
start_stalled_viewer
send_keys
wait_for 60 last_picture_settled || fail "the window does not show the drawing after the last key"
close_hides_window "a reader that goes away after it"
end_processes "$reader_pid"
# Reports lost at the end give the write's error number as exit code.
ended_with "a reader that goes away after the close" "$pipe_error" 30
expect_write_errors "reports lost after the close" 1

# ------------------------------- a reader that goes away while reports wait
start_stalled_viewer
send_keys
wait_for 60 last_picture_shown || fail "the window does not show the drawing after the last key"
end_processes "$reader_pid"
if wait_for "$window_seconds" box_up; then
  pass "a reader that went away gets the error box"
  expect_write_errors "a reader that went away" 1
  focus "$box"
  xdotool key Return
  wait_for 10 box_gone || fail "the box stays after Enter"
  check "the window goes on" "the program ended" running
  close_window "$window" || fail "could not send WM_DELETE_WINDOW"
  ended_with "after reports were lost while the window was open, the close" \
    "$pipe_error" 30
else
  fail "no error box when the reader went away"
fi
stop_viewer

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
  if wait_for 20 box_up; then
    focus "$box"
    xdotool key Return
    wait_for 10 box_gone || fail "the box stays after Enter ($output)"
  else
    fail "no error box for the first drawing ($output): $(cat "$errors")"
  fi
  window=$(find_window "^$title\$" "$viewer_pid") || { fail "no window ($output): $(cat "$errors")"; stop_viewer; continue; }
  close_window "$window" || fail "could not send WM_DELETE_WINDOW"
  ended_with "an output that is $output: the close" "$want" 30
  check "an output that is $output: standard error says why" "$(cat -A "$errors")" \
    test "$(head -n1 "$errors")" = "I/O error $want."$'\r'
done

if [[ -n ${LENS_E2E_NO_TERMINAL-} ]]; then
  echo "skipped: the terminal stopped by Ctrl+S and SIGTERM (no such things here)"
  finish
  exit 0
fi

# ------------------------------------------- a terminal stopped by Ctrl+S
# The viewer's standard output is a terminal whose user pressed Ctrl+S
# before it started and presses Ctrl+Q once $work/tty-go exists
# (terminal.py).
"$python" "$e2e_dir/terminal.py" stopped "$work" "${viewer[@]}" &
terminal_pid=$!
helpers+=("$terminal_pid")
window=$(find_window "^$title\$" "$terminal_pid") || abort "no window on a stopped terminal: $(cat "$work/errors")"
focus "$window"
send_keys
# Settled, not only shown: a close overtakes the keys still queued, and
# those would never be drawn.
wait_for 60 last_picture_settled && pass "the window drew all $keys keys while the terminal was stopped" \
  || fail "the window does not show the drawing after the last key (terminal stopped)"
close_hides_window "terminal stopped"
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
# The viewer runs as a background job of a terminal set with `stty tostop`,
# as `lensview &` from a shell does; once $work/fg-go exists it is brought to
# the foreground (terminal.py).
"$python" "$e2e_dir/terminal.py" background "$work" "${viewer[@]}" &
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
wait_for 10 process_ended "$terminal_pid" || fail "the terminal helper still runs 10 s later"
end_processes "$terminal_pid"

# ---------------------------------------- SIGTERM while reports wait
start_stalled_viewer
send_keys
wait_for 60 last_picture_shown || fail "the window does not show the drawing after the last key"
kill -TERM "$viewer_pid"
ended_with "SIGTERM while reports wait" 143 5
check "no window is left" "$(program_windows)" no_program_window
release_reader
reader_done

finish
