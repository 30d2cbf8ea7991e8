#!/usr/bin/env bash
# Installs the Windows programs with their installer, silently, into a folder
# of the wine prefix on a virtual X server, and checks what a Windows user
# meets: the installer's own icon and version, the installed programs, the
# Start-menu entries, the uninstall entry in the registry, folders it cannot
# use (refused, installing nothing), an upgrade over a
# running viewer (refused, changing nothing, until the viewer is closed), the
# icon of the installed viewer's window, and an uninstall that leaves nothing.
# Usage: check-windows-installer.sh INSTALLER WINE_RUN WINE_PREFIX VERSION ICON_SVG
set -uo pipefail
installer=$1 wine_run=$2 prefix=$3 version=$4 svg=$5
source "$(dirname "$0")/../e2e/lib.sh"
# wine boots the prefix's services on this script's display before the
# viewer's window opens.
own_wine_prefix "$wine_run" "$prefix"
name=lens-check-$$
folder=$prefix/drive_c/$name
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Lens"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lens'
exit_commands+=('rm -rf "$folder"')

[[ -f $installer ]] || abort "no installer at $installer"
x86_64-w64-mingw32-objdump -f "$installer" | grep -q 'pei-x86-64' \
  && pass "the installer is a 64-bit program" || fail "the installer is not a 64-bit program"

# The installer's own icon (the programs' one) and version information.
wrestool -x --type=14 "$installer" -o "$work/installer.ico" 2>/dev/null
sizes=$(icotool -l "$work/installer.ico" 2>/dev/null | sed -nE 's/.*--width=([0-9]+) --height=([0-9]+).*/\1/p' | tr '\n' ' ')
[[ $sizes == "16 24 32 48 256 " ]] && pass "the installer's icon has the sizes $sizes" \
  || fail "the installer's icon has the sizes '$sizes', not the programs' icon"
info=$(wrestool -x --raw --type=16 "$installer" 2>/dev/null | strings -el | tr '\n' '|')
for pair in "ProductName|Lens" "ProductVersion|$version" "FileVersion|$version" "CompanyName|Lens developers"; do
  [[ $info == *"|$pair|"* ]] && pass "installer version information: ${pair/|/ = }" \
    || fail "installer version information lacks ${pair/|/ = }: $info"
done

start_xvfb

# A folder the installer cannot use: NSIS would put its default folder in
# its place without a word. Refused with exit code 4, nothing installed, in a
# silent run and, in a box, in an interactive one. A path with a space gets
# quotes from wine, which NSIS does not take for /D.
installed_state() {
  local key
  for key in "$uninstall_key" 'HKLM\Software\Lens'; do
    "$wine_run" reg query "$key" </dev/null >/dev/null 2>&1 && echo "registry: $key"
  done
  ls -d "$prefix/drive_c/Program Files/Lens" "$prefix/drive_c/Lens" "$menu" "$prefix/drive_c/$name"* 2>/dev/null
}
before=$(installed_state)
[[ -e $prefix/dosdevices/q: ]] && fail "the prefix has a drive Q:, which the refusals take to be missing"
for folder_given in 'relative\Lens' 'Q:\Lens' '\\server\share\Lens' 'C:\windows\win.ini\Lens' \
  "C:\\$name|pipe" 'C:/Lens' 'C:\' 'Z:\proc\lens-check\Lens' "C:\\$name spaced"; do
  "$wine_run" "$installer" /S "/D=$folder_given" </dev/null >"$work/refused.log" 2>&1
  status=$?
  check "silent, /D=$folder_given: refused with exit code 4" "exit code $status: $(cat "$work/refused.log")" \
    test "$status" = 4
done
"$wine_run" "$installer" '/D=relative\Lens' </dev/null >/dev/null 2>&1 &
viewer_pid=$!
if box=$(find_window "^Lens $version Setup\$" "$viewer_pid"); then
  pass "interactive, /D=relative\\Lens: a box says so"
  xdotool key --window "$box" Return 2>/dev/null
  ended_with "interactive: OK in its box" 4 15
else
  fail "interactive, /D=relative\\Lens: no box appeared"
fi
end_processes "$viewer_pid"
viewer_pid=""
after=$(installed_state)
check "the refused folders installed nothing" "now there is: $after" test "$after" = "$before"

install() { "$wine_run" "$installer" /S "/D=C:\\$name" </dev/null >"$work/install.log" 2>&1; }
install
status=$?
[[ $status == 0 ]] && pass "silent install" || fail "the installer ended with exit code $status: $(cat "$work/install.log")"
for file in lensview.exe lensfind.exe README.txt uninstall.exe; do
  [[ -f $folder/$file ]] && pass "$file installed" || fail "$file not installed"
done
for link in Lensview.lnk Lensfind.lnk "Read me.lnk"; do
  [[ -f $menu/$link ]] && pass "Start menu: Lens\\$link" || fail "no Start-menu entry Lens\\$link"
done
# A shortcut to a program shows that program's icon.
for program in lensview lensfind; do
  link="$menu/${program^}.lnk"
  [[ -f $link && $(strings -el "$link" | tr '\n' '|') == *"C:\\$name\\$program.exe|"* ]] \
    && pass "the shortcut ${program^}.lnk takes its icon from $program.exe" \
    || fail "the shortcut ${program^}.lnk names no icon of $program.exe"
done
runs_worked_example "$wine_run" "C:\\$name\\lensfind.exe" \
  && pass "the installed lensfind.exe runs the worked example" || fail "the installed lensfind.exe: $seen"

# The uninstall entry the Apps list shows.
"$wine_run" reg query "$uninstall_key" </dev/null 2>/dev/null | tr -d '\r' >"$work/entry"
value() { awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print; exit }' "$work/entry"; }
size_kib=$(( ($(find "$folder" -type f -printf '%s+' 2>/dev/null)0 + 1023) / 1024 ))
estimated=$(value EstimatedSize)
expect_value() {  # NAME EXPECTED
  [[ $(value "$1") == "$2" ]] && pass "uninstall entry: $1 = $2" || fail "uninstall entry: $1 is '$(value "$1")', not '$2'"
}
expect_value DisplayName "Lens"
expect_value DisplayVersion "$version"
expect_value Publisher "Lens developers"
expect_value DisplayIcon "C:\\$name\\lensview.exe,0"
expect_value InstallLocation "C:\\$name"
expect_value UninstallString "\"C:\\$name\\uninstall.exe\""
expect_value QuietUninstallString "\"C:\\$name\\uninstall.exe\" /S"
[[ $estimated =~ ^0x[0-9a-f]+$ ]] && ((estimated >= size_kib - 4 && estimated <= size_kib + 4)) \
  && pass "uninstall entry: EstimatedSize = $((estimated)) KiB (the files take $size_kib KiB)" \
  || fail "uninstall entry: EstimatedSize is '$estimated', the files take $size_kib KiB"

# An upgrade while the installed viewer runs: refused with its exit code,
# nothing replaced (the marked README stays); once the viewer is closed it
# goes through.
"$wine_run" "C:\\$name\\lensview.exe" >/dev/null 2>&1 &
viewer_pid=$!
window=$(find_window "^$title\$" "$viewer_pid")
if [[ -z $window ]]; then
  fail "the installed viewer showed no window"
else
  # The window class's icons, big and small, as wine hands them to the X
  # server: the drawing's own pixels at 32 and 16 px.
  window_icon_is "$window" "$svg" 16 32 && pass "the viewer's window shows the icon at 16 and 32 px, pixel for pixel" \
    || fail "the viewer's window does not show the program's icon: $seen"
  echo marker >>"$folder/README.txt"
  install
  status=$?
  [[ $status == 3 ]] && pass "a silent upgrade over the running viewer is refused with exit code 3" \
    || fail "a silent upgrade over the running viewer ended with exit code $status"
  [[ $(tail -n 1 "$folder/README.txt") == marker ]] && pass "the refused upgrade replaced nothing" \
    || fail "the refused upgrade replaced files while the viewer ran"
  "$wine_run" "C:\\$name\\uninstall.exe" /S "_?=C:\\$name" </dev/null >/dev/null 2>&1
  status=$?
  [[ $status == 3 && -f $folder/lensview.exe && -f $menu/Lensview.lnk ]] \
    && pass "a silent uninstall while the viewer runs is refused with exit code 3, removing nothing" \
    || fail "a silent uninstall while the viewer runs ended with exit code $status"
  close_window "$window"
  ended_with "closing the installed viewer's window" 0 15
  install
  status=$?
  [[ $status == 0 && $(tail -n 1 "$folder/README.txt") != marker ]] \
    && pass "with the viewer closed the upgrade goes through" \
    || fail "with the viewer closed the upgrade ended with exit code $status"
fi

# The uninstaller copies itself away and removes everything, itself
# included.
"$wine_run" "C:\\$name\\uninstall.exe" /S </dev/null >/dev/null 2>&1
gone() { [[ ! -e $folder && ! -e $menu ]]; }
wait_for 30 gone && pass "the uninstaller removes the folder and the Start-menu folder" \
  || fail "left after uninstalling: $(ls "$folder" "$menu" 2>&1 | tr '\n' ' ')"
for key in "$uninstall_key" 'HKLM\Software\Lens'; do
  ! "$wine_run" reg query "$key" </dev/null >/dev/null 2>&1 \
    && pass "the uninstaller removes $key" || fail "$key is left after uninstalling"
done

finish
