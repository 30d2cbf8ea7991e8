#!/usr/bin/env bash
# build-windows/wine-run as a person uses it: from a script on a terminal (a
# pseudo-terminal here), lensfind.exe reads the terminal in its foreground
# and runs the worked example to its end. Without LENS_WINE_TIMEOUT nothing
# limits the run (no timeout process in the terminal's session); with it,
# the limited run still has the terminal. Prints one line per check.
#
# usage: wine-run-terminal.sh WINE_RUN LENSFIND_EXE
set -uo pipefail
wine_run=$1 finder=$2
# What the caller set, before lib.sh sets its own limit.
limit=${LENS_WINE_TIMEOUT:-120}
source "$(dirname "$0")/lib.sh"
for mode in unlimited limited; do
  if [[ $mode == unlimited ]]; then
    env=(env -u LENS_WINE_TIMEOUT)
  else
    env=(env LENS_WINE_TIMEOUT="$limit")
  fi
  # A script on the terminal: bash without job control, which runs the
  # wrapper as its child and goes on after it.
  timeout -k 5 $((limit + 30)) "$python" - "$mode" "${env[@]}" \
    bash -c "\"$wine_run\" \"$finder\"; status=\$?; exit \$status" <<'PY'
import os
import pty
import select
import subprocess
import sys
import time

mode, command = sys.argv[1], sys.argv[2:]
pid, fd = pty.fork()
if pid == 0:
    os.execvp(command[0], command)
seen = b""


def read_until(marker, seconds):
    """Reads the terminal until `marker` appears; False after `seconds`."""
    global seen
    end = time.monotonic() + seconds
    while marker not in seen:
        left = end - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                return False
            if not data:
                return False
            seen += data
    return True


def session_commands():
    out = subprocess.run(["ps", "-o", "comm=", "-s", str(os.getsid(pid))], capture_output=True, text=True)
    return out.stdout.split()


failures = 0


def check(ok, text, detail):
    global failures
    print(("ok: " if ok else "FAIL: ") + f"{mode}: {text}" + ("" if ok else f": {detail}"))
    failures += not ok


asked = read_until(b"A2 :=", 60)
check(asked, "lensfind.exe asks its first question on the terminal", repr(seen[-200:]))
if asked:
    commands = session_commands()
    if mode == "unlimited":
        check("timeout" not in commands, "no time limit on the run", f"the session runs {commands}")
    for answer in (b"70686\r", b"31416\r", b"4974\r"):
        os.write(fd, answer)
    # An Enter for every step, one more for the console of its own that
    # wine gives the program on a terminal.
    for _ in range(17):
        os.write(fd, b"\r")
    check(read_until(b"End result d =  2.00003615807121E+0002", 30), "the worked example runs to its end",
          repr(seen[-200:]))
end = time.monotonic() + 30
status = None
while time.monotonic() < end:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        break
    read_until(b"\0", 0.1)
else:
    os.kill(pid, 9)
    os.waitpid(pid, 0)
check(status is not None and os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, "the run ends with exit code 0",
      f"status {status}")
sys.exit(1 if failures else 0)
PY
  (($? == 0)) || failures=$((failures + 1))
done
finish
