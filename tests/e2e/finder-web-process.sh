#!/usr/bin/env bash
# The web build's finder under node against the Linux one where the process
# meets its surroundings: an output that is full, closed, over the file size
# limit or a pipe whose reader has gone, and signals it was started with
# ignored or not. Both end alike: the same exit code or ending signal, the
# same standard output and the same words on standard error, and those are
# the ones below, so that each case holds what it names on Linux too.
#
# Usage: finder-web-process.sh LINUX_LENSFIND NODE_LENSFIND
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/finder-cases.sh"

linux=$1 web=$2
need_linux_finder "$linux"
compared=0
# bash notes each job that a signal ended, as expected here: the notes go to
# a file of their own.
notes=$work/job-notes
printf '70686\n31416\n4974\n' >"$work/answers"

# The exit code, or the signal that ended the process.
status_name() {
  if [[ $1 =~ ^[0-9]+$ ]] && (($1 > 128)); then echo "SIG$(kill -l "$1")"; else echo "$1"; fi
}

# expect NAME BUILD STATUS ERRORS: checks that the run NAME.BUILD ended with
# STATUS and wrote exactly the line ERRORS (none when empty) to standard
# error, the address of a runtime error masked.
expect() {
  local name=$1 build=$2 want=$3 errors=$4 seen
  seen=$(<"$work/$name.$build.rc")
  [[ $seen == "$want" ]] || fail "$name ($build): ended with $seen, want $want"
  if [[ -n $errors ]]; then errors+=$'\r\n'; fi
  cmp -s <(mask_address "$work/$name.$build.err") <(printf '%s' "$errors") ||
    fail "$name ($build): standard error is \"$(cat -A "$work/$name.$build.err")\", want \"$(printf '%s' "$errors" | cat -A)\""
}

# The finder of a build: lin, the Linux one; web, the one under node.
finder_of() { if [[ $1 == web ]]; then echo "$web"; else echo "$linux"; fi; }

# compare_case NAME RUNNER STATUS ERRORS ARGUMENT...: runs the case NAME
# through RUNNER (with the ARGUMENTs) on both finders, expects STATUS and
# ERRORS of each, and compares their transcripts.
compare_case() {
  local name=$1 runner=$2 want=$3 want_errors=$4 build
  shift 4
  for build in lin web; do
    "$runner" "$name" "$build" "$(finder_of "$build")" "$@" 2>>"$notes"
    expect "$name" "$build" "$want" "$want_errors"
  done
  cp "$work/answers" "$work/$name.in"
  compare_transcripts "$name" lin web "under node"
}

# Each case: its name, where standard output goes (full: /dev/full; closed;
# unread: a pipe whose reader has gone; limited: a file already at the file
# size limit), env's options that set the signals' dispositions at start,
# the argument (none when empty), then how the program ends and the line it
# writes to standard error.
output_cases=(
  VersionFull full '' --version 1 'lensfind: write error: No space left on device'
  HelpFull full '' --help 1 'lensfind: write error: No space left on device'
  DialogueFull full '' '' 28 'Runtime error  28 at XXXXXXXX'
  VersionClosed closed '' --version 1 'lensfind: write error: Bad file descriptor'
  DialogueClosed closed '' '' 9 'Runtime error   9 at XXXXXXXX'
  VersionUnread unread --default-signal=PIPE --version SIGPIPE ''
  HelpUnread unread --default-signal=PIPE --help SIGPIPE ''
  VersionUnreadPipeIgnored unread --ignore-signal=PIPE --version 1 'lensfind: write error: Broken pipe'
  # The dialogue ignores SIGPIPE itself: a closed output is a runtime error.
  DialogueUnread unread --default-signal=PIPE '' 32 'Runtime error  32 at XXXXXXXX'
  VersionTooLarge limited --default-signal=XFSZ --version SIGXFSZ ''
  VersionTooLargeXfszIgnored limited --ignore-signal=XFSZ --version 1 'lensfind: write error: File too large'
  DialogueTooLarge limited --default-signal=XFSZ '' SIGXFSZ ''
)

# run_output_case NAME BUILD PROGRAM OUTPUT SIGNALS ARGUMENT: runs the
# program on the worked example's answers; leaves what it wrote to standard
# output in $work/NAME.BUILD (nothing where that is not a file of its own),
# standard error in .err and how it ended in .rc.
run_output_case() {
  local name=$1 program=$3 output=$4 signals=$5 argument=$6 base=$work/$1.$2
  : >"$base"
  case $output in
    unread) open_unread_pipe ;;
    # The limit is 1024 bytes (ulimit -f 1): the first byte is one too many.
    limited) head -c 1024 /dev/zero >"$work/limited" ;;
  esac
  (
    ulimit -c 0
    case $output in
      full) exec >/dev/full ;;
      closed) exec >&- ;;
      unread) exec >&"$unread_pipe" {unread_pipe}>&- ;;
      limited) ulimit -f 1 && exec >>"$work/limited" ;;
    esac
    # shellcheck disable=SC2086
    exec env $signals "$program" ${argument:+"$argument"}
  ) <"$work/answers" 2>"$base.err" &
  local pid=$!
  [[ $output == unread ]] && exec {unread_pipe}>&-
  collect_status 60 "$pid"
  status_name "$status" >"$base.rc"
}

for ((k = 0; k < ${#output_cases[@]}; k += 6)); do
  compare_case "${output_cases[k]}" run_output_case "${output_cases[k + 4]}" "${output_cases[k + 5]}" \
    "${output_cases[@]:k+1:3}"
done

# Each case: its name, env's option that sets the signal's disposition at
# start, the signal sent once the program asks for A2, and how the program
# ends. One started with a signal ignored keeps it ignored and finishes.
signal_cases=(
  IntIgnored --ignore-signal=INT INT 0
  IntDefault --default-signal=INT INT SIGINT
  TermIgnored --ignore-signal=TERM TERM 0
  TermDefault --default-signal=TERM TERM SIGTERM
  HupIgnored --ignore-signal=HUP HUP 0
  HupDefault --default-signal=HUP HUP SIGHUP
  QuitIgnored --ignore-signal=QUIT QUIT 0
  QuitDefault --default-signal=QUIT QUIT SIGQUIT
)

mkfifo "$work/input"
asked() { [[ -s $1 ]]; }

# run_signal_case NAME BUILD PROGRAM DISPOSITION SIGNAL: starts the program
# on a pipe, sends it SIGNAL once it has asked for A2, then gives it the
# worked example's answers and the end of its input.
run_signal_case() {
  local name=$1 program=$3 disposition=$4 signal=$5 base=$work/$1.$2 input pid
  : >"$base"
  exec {input}<>"$work/input"
  (
    ulimit -c 0
    exec env "$disposition" "$program" {input}>&-
  ) <"$work/input" >"$base" 2>"$base.err" &
  pid=$!
  if wait_for 30 asked "$base"; then
    kill -s "$signal" "$pid"
  else
    fail "$name: the program did not ask for A2"
  fi
  cat "$work/answers" >&"$input"
  exec {input}>&-
  collect_status 60 "$pid"
  status_name "$status" >"$base.rc"
}

for ((k = 0; k < ${#signal_cases[@]}; k += 4)); do
  compare_case "${signal_cases[k]}" run_signal_case "${signal_cases[k + 3]}" '' "${signal_cases[@]:k+1:2}"
done

# A reader that takes one line and goes: whether the rest of the usage text
# was written before it went is a race, so either ending is right, and
# nothing is said.
for build in lin web; do
  program=$(finder_of "$build")
  for run in 1 2 3; do
    compared=$((compared + 1))
    timeout 60 env --default-signal=PIPE "$program" --help 2>"$work/head.err" | head -n 1 >"$work/head.out"
    seen=$(status_name "${PIPESTATUS[0]}")
    [[ $seen == 0 || $seen == SIGPIPE ]] || fail "HelpToHead ($build, run $run): ended with $seen, want 0 or SIGPIPE"
    [[ -s $work/head.err ]] && fail "HelpToHead ($build, run $run): standard error is \"$(cat -A "$work/head.err")\""
    cmp -s "$work/head.out" <(printf 'Usage: lensfind [OPTION]\r\n') ||
      fail "HelpToHead ($build, run $run): the first line is \"$(cat -A "$work/head.out")\""
  done
done

echo "$compared cases compared, $failures failed"
((failures == 0))
