#!/usr/bin/env bash
# The Windows finder under wine against the Linux one: on the same input the
# same standard output, byte for byte, the same standard error and the same
# exit code. Only the code address of a runtime error line may differ (the
# two executables hold different code); its number and form may not.
#
# Usage: finder-windows.sh LINUX_LENSFIND WINE_RUN LENSFIND_EXE
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/finder-cases.sh"

linux=$1 wine_run=$2 exe=$3
need_linux_finder "$linux"
compared=0

compare() { compare_transcripts "$1" lin win "under wine"; }

run_linux() {  # NAME
  "$linux" <"$work/$1.in" >"$work/$1.lin" 2>"$work/$1.lin.err"
  echo $? >"$work/$1.lin.rc"
}

run_windows() {  # NAME
  "$wine_run" "$exe" <"$work/$1.in" >"$work/$1.win" 2>"$work/$1.win.err"
  echo $? >"$work/$1.win.rc"
}
export -f run_windows
export work wine_run exe

finder_cases

for name in "${names[@]}"; do run_linux "$name"; done
# wine starts a program in about a tenth of a second: keep a few running.
printf '%s\n' "${names[@]}" | xargs -P 4 -I{} bash -c 'run_windows "$1"' _ {}
for name in "${names[@]}"; do compare "$name"; done

# The worked example ends as the documentation shows, on both.
for build in lin win; do
  head -c 22 "$work/Worked.$build" | cmp -s - <(printf 'A2 := A1 := AO := OK\r\n') ||
    fail "Worked ($build): the dialogue does not start as documented"
  tail -n 1 "$work/Worked.$build" | cmp -s - <(printf 'End result d =  2.00003615807121E+0002\r\n') ||
    fail "Worked ($build): the result line is not the documented one"
done

# Runtime errors: the number is the system's own, and so is the line.
error_line=$'^Runtime error [ 0-9]{3} at [0-9A-F]{8}\r$'
expect_error() {  # NAME FILE CODE RC
  local name=$1 file=$2 code=$3 rc=$4
  compared=$((compared + 1))
  [[ $rc == "$code" ]] || fail "$name: exit code $rc, expected $code"
  local lines
  lines=$(wc -l <"$file")
  if [[ $lines != 1 ]] || ! grep -qE "$error_line" "$file" ||
     [[ $(tr -d '\r' <"$file") != "Runtime error $(printf '%3d' "$code") at "* ]]; then
    fail "$name: expected one line 'Runtime error $code at ...', got: $(od -c "$file" | head -n 3)"
  fi
}

# Standard output closed: the line goes to standard error, with Windows'
# number for an invalid handle.
printf '70686\n31416\n4974\n' | "$wine_run" "$exe" >&- 2>"$work/closed.err"
expect_error ClosedOutput "$work/closed.err" 6 $?

# Standard output a pipe nobody reads: Windows reports the pipe as closing
# (232) or, under wine, as not connected (233).
open_unread_pipe
printf '70686\n31416\n4974\n' | "$wine_run" "$exe" >&"$unread_pipe" 2>"$work/pipe.err"
rc=$?
exec {unread_pipe}>&-
case $rc in
  232 | 233) expect_error ClosedPipe "$work/pipe.err" "$rc" "$rc" ;;
  *) fail "ClosedPipe: exit code $rc, expected 232 or 233 ($(head -c 80 "$work/pipe.err"))" ;;
esac

# An answer to --help or --version that cannot be written: one line in the
# system's words and exit code 1, as on Linux. These are wine's texts for a
# full device (112) and an invalid handle (6); Windows' own read "There is not
# enough space on the disk" and "The handle is invalid".
for option in --help --version; do
  for output in "/dev/full:Disk full" "closed:Invalid handle"; do
    if [[ ${output%%:*} == closed ]]; then
      "$wine_run" "$exe" "$option" </dev/null >&- 2>"$work/answer.err"
    else
      "$wine_run" "$exe" "$option" </dev/null >"${output%%:*}" 2>"$work/answer.err"
    fi
    rc=$?
    compared=$((compared + 1))
    want="lensfind: write error: ${output#*:}"$'\r'
    [[ $rc == 1 && $(<"$work/answer.err") == "$want" ]] ||
      fail "$option to ${output%%:*}: exit code $rc and '$(od -c "$work/answer.err" | head -n 2)', want 1 and '$want'"
  done
done

# Ctrl+C at a prompt (SIGINT, which wine turns into the console's Ctrl+C)
# ends both at once with 130, what a shell reports for SIGINT.
interrupt() {  # NAME COMMAND...: runs the command at a prompt that waits for ever
  local name=$1
  shift
  rm -f "$work/wait"
  mkfifo "$work/wait"
  exec 6<>"$work/wait"
  # A script's background jobs ignore SIGINT unless told otherwise.
  env --default-signal=INT "$@" <"$work/wait" >"$work/$name" 2>&1 &
  local pid=$!
  wait_for 10 test -s "$work/$name"
  kill -INT "$pid"
  collect_status 10 "$pid" || status="none (still running 10 s after Ctrl+C)"
  echo "$status" >"$work/$name.rc"
  exec 6>&-
}
interrupt Interrupt.lin "$linux"
interrupt Interrupt.win "$wine_run" "$exe"
compared=$((compared + 1))
[[ $(<"$work/Interrupt.lin.rc") == 130 && $(<"$work/Interrupt.win.rc") == 130 ]] ||
  fail "Interrupt: exit codes $(<"$work/Interrupt.lin.rc") on Linux and $(<"$work/Interrupt.win.rc") under wine, want 130"
cmp -s "$work/Interrupt.lin" "$work/Interrupt.win" || fail "Interrupt: the output before Ctrl+C differs"

echo "$compared cases compared"
finish
