#!/usr/bin/env bash
# Runs one of the viewer's end-to-end scripts against lensview.exe under
# wine. The program gets a wine prefix of its own: wine's desktop process
# keeps the X display it started on, and each script brings its own X
# server, so the prefix's wine server ends with the script.
#
# usage: [LENS_E2E_LOG_PIXELS=N] windows.sh WINE_RUN PREFIX SCRIPT PROGRAM.exe
set -uo pipefail
wine_run=$1 prefix=$2 script=$3 program=$4
export LENS_WINE_PREFIX=$prefix
export LENS_E2E_WINE_RUN=$wine_run
source "$(dirname "$0")/lib.sh"
# The prefix's wine server and services end with the script (lib.sh), and
# the program has time to boot them on the script's display.
export LENS_E2E_WINDOW_SECONDS=$wine_seconds

# The window's background is the system's button face; wine's differs from
# Windows' own.
face=$("$wine_run" reg query 'HKCU\Control Panel\Colors' /v ButtonFace </dev/null 2>/dev/null |
  tr -d '\r' | awk '$1 == "ButtonFace" {printf "%02X%02X%02X", $3, $4, $5}')
[[ $face =~ ^[0-9A-F]{6}$ ]] || abort "cannot read the button-face colour from wine's registry"
export LENS_E2E_BUTTON_FACE=$face
# Windows calls a write to a pipe nobody reads 232 (the pipe is being
# closed); wine says 233 (no process is on the other end).
export LENS_E2E_CLOSED_PIPE_ERROR=233
# A full device is ERROR_DISK_FULL there, a closed output ERROR_INVALID_HANDLE.
export LENS_E2E_FULL_ERROR=112 LENS_E2E_CLOSED_ERROR=6
# Windows has no terminals and no POSIX signals.
export LENS_E2E_NO_TERMINAL=1
# A Windows user's close (the title bar's button, Alt+F4) is input, taken
# after the keys typed before it. wine turns a window manager's close into a
# message that overtakes input still queued, and the keys behind it are
# dropped: console.sh, which closes behind a flood of keys, presses Alt+F4.
export LENS_E2E_CLOSE_KEY=alt+F4
# The screen's pixels per inch are the registry's LogPixels, which every
# program reads as it starts.
export LENS_E2E_SET_DPI
LENS_E2E_SET_DPI=$(printf '%q ' "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /f /d)
# LENS_E2E_LOG_PIXELS sets the screen to that many pixels per inch before
# the script runs.
if [[ -n ${LENS_E2E_LOG_PIXELS-} ]]; then
  eval "$LENS_E2E_SET_DPI $LENS_E2E_LOG_PIXELS" >/dev/null 2>&1 </dev/null \
    || abort "cannot set LogPixels to $LENS_E2E_LOG_PIXELS"
fi
# The services of this server have no X display: the program's start boots
# new ones on the script's display.
"$wine_run" --stop

bash "$script" "$wine_run" "$program"
