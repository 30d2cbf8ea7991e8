#!/usr/bin/env bash
# Installs the Windows programs with their installer, silently, into a folder
# of the wine prefix, checks the installed programs and the Start-menu
# entries, runs the installed finder, and uninstalls again.
# Usage: check-windows-installer.sh INSTALLER WINE_RUN WINE_PREFIX
set -uo pipefail
installer=$1 wine_run=$2 prefix=$3
source "$(dirname "$0")/../e2e/lib.sh"

[[ -f $installer ]] || { echo "FAIL: no installer at $installer"; exit 1; }
x86_64-w64-mingw32-objdump -f "$installer" | grep -q 'pei-x86-64' \
  && pass "the installer is a 64-bit program" || fail "the installer is not a 64-bit program"

name=lens-check-$$
folder=$prefix/drive_c/$name
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Lens"
exit_commands+=('rm -rf "$folder"')

"$wine_run" "$installer" /S "/D=C:\\$name" </dev/null >/dev/null 2>&1
status=$?
[[ $status == 0 ]] && pass "silent install" || fail "the installer ended with exit code $status"
for file in lensview.exe lensfind.exe README.txt uninstall.exe; do
  [[ -f $folder/$file ]] && pass "$file installed" || fail "$file not installed"
done
for link in Lensview.lnk Lensfind.lnk "Read me.lnk"; do
  [[ -f $menu/$link ]] && pass "Start menu: Lens\\$link" || fail "no Start-menu entry Lens\\$link"
done
result=$(printf '70686\n31416\n4974\n' | "$wine_run" "C:\\$name\\lensfind.exe" | tail -n 1)
[[ $result == $'End result d =  2.00003615807121E+0002\r' ]] \
  && pass "the installed lensfind.exe runs the worked example" || fail "installed lensfind.exe printed: $result"

# _?= makes the uninstaller run in place and wait; it cannot remove itself then.
"$wine_run" "C:\\$name\\uninstall.exe" /S "_?=C:\\$name" </dev/null >/dev/null 2>&1
[[ ! -e $folder/lensview.exe && ! -e $folder/lensfind.exe && ! -e $menu ]] \
  && pass "the uninstaller removes the programs and the Start-menu folder" \
  || fail "left after uninstalling: $(ls "$folder" "$menu" 2>&1 | tr '\n' ' ')"

((failures == 0))
