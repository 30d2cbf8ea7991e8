#!/usr/bin/env bash
# The web build's finder under node against the Linux one: on the same input
# the same standard output, byte for byte, the same standard error and the
# same exit code. Only the code address of a runtime error line may differ.
#
# Usage: finder-web.sh LINUX_LENSFIND NODE_LENSFIND
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/finder-cases.sh"

linux=$1 web=$2
need_linux_finder "$linux"
compared=0

run() {  # NAME SUFFIX PROGRAM [ARGUMENT...]
  local name=$1 suffix=$2
  shift 2
  timeout 60 "$@" <"$work/$name.in" >"$work/$name.$suffix" 2>"$work/$name.$suffix.err"
  echo $? >"$work/$name.$suffix.rc"
}
export -f run
export work web

finder_cases

for name in "${names[@]}"; do run "$name" lin "$linux"; done
# node starts a program in about a tenth of a second: keep two running.
printf '%s\n' "${names[@]}" | xargs -P 2 -I{} bash -c 'run "$1" web "$web"' _ {}
for name in "${names[@]}"; do compare_transcripts "$name" lin web "under node"; done

head -c 22 "$work/Worked.web" | cmp -s - <(printf 'A2 := A1 := AO := OK\r\n') ||
  fail "Worked: the dialogue does not start as documented"
tail -n 1 "$work/Worked.web" | cmp -s - <(printf 'End result d =  2.00003615807121E+0002\r\n') ||
  fail "Worked: the result line is not the documented one"

# The command line: the same answers, the same exit codes.
: >"$work/none.in"
for option in --help --version --bogus; do
  name=option${option//-/_}
  cp "$work/none.in" "$work/$name.in"
  run "$name" lin "$linux" "$option"
  run "$name" web "$web" "$option"
  compare_transcripts "$name" lin web "under node"
done

# Standard output a pipe nobody reads: the write fails with EPIPE on both.
for build in lin web; do
  program=$linux
  [[ $build == web ]] && program=$web
  open_unread_pipe
  printf '70686\n31416\n4974\n' | timeout 60 "$program" >&"$unread_pipe" 2>"$work/pipe.$build"
  echo $? >"$work/pipe.$build.rc"
  exec {unread_pipe}>&-
done
compared=$((compared + 1))
[[ $(<"$work/pipe.web.rc") == 32 && $(<"$work/pipe.lin.rc") == 32 ]] ||
  fail "ClosedPipe: exit codes $(<"$work/pipe.lin.rc") on Linux and $(<"$work/pipe.web.rc") under node, want 32"
cmp -s <(mask_address "$work/pipe.lin") <(mask_address "$work/pipe.web") ||
  fail "ClosedPipe: the error lines differ: $(od -c "$work/pipe.web" | head -n 2)"

echo "$compared cases compared, $failures failed"
((failures == 0))
