"""Runs a program on a pseudo-terminal for the end-to-end scripts, as a
person's terminal would hold it (raw: no line end translation):

  terminal.py stopped WORK COMMAND...
      the user pressed Ctrl+S before the program started, and presses Ctrl+Q
      once WORK/tty-go exists (or the program has ended); the terminal's text
      goes to WORK/tty-out and the exit code to WORK/tty-status
  terminal.py background WORK COMMAND...
      the program runs as a background job of a terminal set with
      `stty tostop` (a session of its own), as `COMMAND &` from a shell does,
      and is brought to the foreground once WORK/fg-go exists; its process
      id goes to WORK/fg-pid, the terminal's text to WORK/fg-out and its exit
      code to WORK/fg-status
  terminal.py loop WORK COMMAND
      a shell runs COMMAND three times in a loop, in a session of its own, as
      a user's shell does (SIGINT not ignored); once WORK/ctrl-c exists the
      user presses Ctrl+C. The terminal's text goes to WORK/loop-out and how
      the shell ended ("signal N", "exit N") to WORK/loop-end. A loop that
      goes on to a further round is ended there and then, one that still
      runs 10 s after Ctrl+C (or 30 s without it) too.

The program's standard error goes to WORK/errors. Each status file appears
whole or not at all: the scripts read it as soon as it exists. Ended by
SIGTERM, the helper ends the program first, and exits 1."""
import os
import pty
import select
import signal
import subprocess
import sys
import termios
import time
import tty


def raw(fd, iflag=0, lflag=0):
    """Makes the terminal raw, with these input and local modes on."""
    tty.setraw(fd)
    attributes = termios.tcgetattr(fd)
    attributes[0] |= iflag
    attributes[3] |= lflag
    termios.tcsetattr(fd, termios.TCSANOW, attributes)


def write_whole(path, text):
    """Writes the file under another name first, then renames it."""
    with open(f"{path}.part", "w") as out:
        out.write(text)
    os.replace(f"{path}.part", path)


def stopped(work, command):
    program = None

    def end(signum, frame):
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        sys.exit(1)

    signal.signal(signal.SIGTERM, end)
    master, slave = os.openpty()
    raw(slave, iflag=termios.IXON)  # Ctrl+S and Ctrl+Q stop and restart output
    os.write(master, b"\x13")
    with open(f"{work}/errors", "wb") as errors:
        program = subprocess.Popen(command, stdout=slave, stderr=errors)
    os.close(slave)
    while not os.path.exists(f"{work}/tty-go") and program.poll() is None:
        time.sleep(0.05)
    os.write(master, b"\x11")
    text = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # EIO: the program has closed the terminal
            break
        if not chunk:
            break
        text += chunk
    with open(f"{work}/tty-out", "wb") as out:
        out.write(text)
    write_whole(f"{work}/tty-status", str(program.wait()))


def background(work, command):
    deadline = time.monotonic() + 60
    master, slave = os.openpty()
    name = os.ttyname(slave)
    session = os.fork()
    if session == 0:
        os.setsid()
        terminal = os.open(name, os.O_RDWR)  # the session's controlling terminal
        raw(terminal, lflag=termios.TOSTOP)
        with open(f"{work}/errors", "wb") as errors:
            job = subprocess.Popen(command, stdout=terminal, stderr=errors, process_group=0)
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
        write_whole(f"{work}/fg-status", str(status))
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


def loop(work, command):
    rounds = 'for i in 1 2 3; do "$@"; echo "round $i status $?"; done; echo "loop over"'
    shell, master = pty.fork()
    if shell == 0:
        # As a terminal starts a user's shell: the scripts' background jobs
        # ignore SIGINT, a login's do not.
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        os.execvp("bash", ["bash", "-c", rounds, "loop", *command])

    def end_session():
        # The session's one process group: the shell and what it runs.
        try:
            os.killpg(shell, signal.SIGKILL)
        except OSError:
            pass

    def end(signum, frame):
        end_session()
        sys.exit(1)

    signal.signal(signal.SIGTERM, end)
    deadline = time.monotonic() + 30
    text, pressed, ending = b"", False, None
    while ending is None and time.monotonic() < deadline:
        if not pressed and os.path.exists(f"{work}/ctrl-c"):
            os.write(master, b"\x03")
            pressed = True
            deadline = time.monotonic() + 10
        if select.select([master], [], [], 0.05)[0]:
            try:
                text += os.read(master, 65536)
            except OSError:  # EIO: the session has closed the terminal
                pass
        if b"round" in text:
            end_session()
        done, status = os.waitpid(shell, os.WNOHANG)
        if done:
            ending = f"signal {os.WTERMSIG(status)}" if os.WIFSIGNALED(status) else f"exit {os.WEXITSTATUS(status)}"
    if ending is None:
        end_session()
        os.waitpid(shell, 0)
        ending = "still running 10 s after Ctrl+C" if pressed else "still running after 30 s"
    with open(f"{work}/loop-out", "wb") as out:
        out.write(text)
    write_whole(f"{work}/loop-end", ending)


def main():
    ways = {"stopped": stopped, "background": background, "loop": loop}
    if len(sys.argv) < 4 or sys.argv[1] not in ways:
        sys.exit(__doc__)
    ways[sys.argv[1]](sys.argv[2], sys.argv[3:])


main()
