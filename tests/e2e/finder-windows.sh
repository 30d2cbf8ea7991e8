#!/usr/bin/env bash
# The Windows finder under wine against the Linux one: on the same input the
# same standard output, byte for byte, the same standard error and the same
# exit code. Only the code address of a runtime error line may differ (the
# two executables hold different code); its number and form may not.
#
# Usage: finder-windows.sh LINUX_LENSFIND WINE_RUN LENSFIND_EXE
set -uo pipefail
source "$(dirname "$0")/lib.sh"

linux=$1 wine_run=$2 exe=$3
[[ -x $linux ]] || abort "no Linux lensfind at $linux: build it first (make build)"
compared=0

# Masks the address of a well-formed runtime error line, and only that.
mask_address() {
  sed -E $'s/(Runtime error [ 0-9]{3} at )[0-9A-F]{8}(\r)$/\\1XXXXXXXX\\2/' "$1"
}

# compare NAME: compares $work/NAME.{lin,win}{,.err,.rc}.
compare() {
  local name=$1 base=$work/$1
  compared=$((compared + 1))
  local lrc wrc
  lrc=$(<"$base.lin.rc") wrc=$(<"$base.win.rc")
  if [[ $lrc != "$wrc" ]]; then
    fail "$name: exit code $wrc under wine, $lrc on Linux"
    echo "  input: $(od -An -c "$base.in" | head -n 2)"
    echo "  wine's output: $(head -c 200 "$base.win" | od -An -c | head -n 4)"
    echo "  wine's errors: $(head -c 400 "$base.win.err")"
  fi
  if ! cmp -s <(mask_address "$base.lin") <(mask_address "$base.win"); then
    fail "$name: standard output differs"
    diff <(od -c "$base.lin") <(od -c "$base.win") | head -n 10
  fi
  if ! cmp -s <(mask_address "$base.lin.err") <(mask_address "$base.win.err"); then
    fail "$name: standard error differs"
    diff <(od -c "$base.lin.err") <(od -c "$base.win.err") | head -n 10
  fi
}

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

# The cases: a name and the input as a printf format.
cases=(
  Worked '70686\n31416\n4974\n'
  WorkedCrLf '70686\r\n31416\r\n4974\r\n'
  WorkedLoneCr '70686\r31416\r4974\r'
  PausesAnswered '70686\n31416\n4974\n\n\n\nx\n'
  NoLineEndAfterLastAnswer '70686\n31416\n4974'
  SmallestTriple '3\n2\n1\n'
  LargestTriple '125662\n125661\n125660\n'
  NotNumbers ' 5\n5 \n+5\n-5\n5.0\nabc\n\t7\n70686\n31416\n4974\n'
  OutOfRange '\n0\n000\n125663\n999999\n70686\n70686\n99999\n0\n31416\n31416\n40000\n4974\n'
  TooFewForTheNextQuestion '1\n2\n3\n2\n1\n'
  HugeAnswersNotWrapped '4294967297\n99999999999999999999\n4294967296\n70686\n31416\n4974\n'
  LeadingZeros '0000070686\n031416\n004974\n'
  CtrlZInAPipeIsAByte '\032\n70686\n\032\n31416\n4974\n'
  NulBytes '70\00086\n70686\n31416\n4974\n'
  EmptyInput ''
  EndAtA1 '70686\n'
  EndAtAO '70686\n31416\n'
  EndAfterRefusal '70686\nabc\n'
  OnlyRefusals 'x\ny\nz\n'
)
for ((k = 0; k < ${#cases[@]}; k += 2)); do
  # shellcheck disable=SC2059
  printf "${cases[k + 1]}" >"$work/${cases[k]}.in"
done
names=()
for ((k = 0; k < ${#cases[@]}; k += 2)); do names+=("${cases[k]}"); done

# A line far longer than any buffer, of digits and then of letters.
head -c 300000 /dev/zero | tr '\0' '7' >"$work/LongNumber.in"
printf '\n70686\n31416\n4974\n' >>"$work/LongNumber.in"
{ head -c 300000 /dev/zero | tr '\0' 'q'; printf '\n3\n2\n1\n'; } >"$work/LongText.in"
names+=(LongNumber LongText)

# Random valid triples 0 < AO < A1 < A2 < 125663, from a fixed seed: half
# spread over the whole range, half among small areas.
RANDOM=20261216
random_below() {  # N: a number in [0, N)
  echo $((((RANDOM << 15) | RANDOM) % $1))
}
for ((k = 0; k < 240; ++k)); do
  if ((k % 2 == 0)); then top=125663; else top=200; fi
  a2=$((3 + $(random_below $((top - 3)))))
  a1=$((2 + $(random_below $((a2 - 2)))))
  ao=$((1 + $(random_below $((a1 - 1)))))
  printf '%d\n%d\n%d\n' "$a2" "$a1" "$ao" >"$work/Random$k.in"
  names+=("Random$k")
done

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
