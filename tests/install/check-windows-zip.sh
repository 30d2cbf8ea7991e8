#!/usr/bin/env bash
# Packs the Windows build into its zip and checks what a Windows user gets:
# the programs and the text on running them, programs that import only
# system DLLs, and a packed (stripped) finder that still runs.
# Usage: check-windows-zip.sh BUILD_DIR WINE_RUN PROGRAM...
set -uo pipefail
build=$1 wine_run=$2
shift 2
source "$(dirname "$0")/../e2e/lib.sh"
out=$work

(cd "$build" && cpack -G ZIP -B "$out" >/dev/null) || abort "cpack -G ZIP"
zips=("$out"/*.zip)
[[ -f ${zips[0]} ]] || abort "no zip made"
(cd "$out" && cmake -E tar xf "${zips[0]}") || abort "the zip does not unpack"
top=$(basename "${zips[0]}" .zip)
pass "$top.zip made"

for file in README.txt "$@"; do
  [[ -f $out/$top/$file ]] && pass "$file in the zip" || fail "$file missing from the zip"
done
grep -q $'\r$' "$out/$top/README.txt" && ! grep -qv $'\r$' "$out/$top/README.txt" \
  && pass "README.txt has CR LF line ends" || fail "README.txt needs CR LF line ends for Notepad"

# Only what every Windows has: anything else would have to ship beside it.
for program in "$@"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$out/$top/$program" | sed -n 's/^\s*DLL Name: //p' | sort -u | tr '\n' ' ')
  extra=$(tr ' ' '\n' <<<"$dlls" | grep -vixE 'KERNEL32\.dll|msvcrt\.dll|USER32\.dll|GDI32\.dll|' || true)
  [[ -z $extra ]] && pass "$program imports only $dlls" || fail "$program imports $extra"
  x86_64-w64-mingw32-objdump -f "$out/$top/$program" | grep -q 'pei-x86-64' \
    && pass "$program is 64-bit" || fail "$program is not a 64-bit program"
done

# The viewer declares itself aware of each monitor's DPI in its manifest, or
# Windows would stretch the window it has scaled itself. Wine treats every
# process as aware, so a run cannot show it: the packed file's manifest does,
# and no call in the code says otherwise.
if [[ " $* " == *" lensview.exe "* ]]; then
  manifest=$(wrestool -x --raw --type=24 "$out/$top/lensview.exe" 2>/dev/null)
  [[ $manifest == *'>PerMonitorV2, PerMonitor</dpiAwareness>'* ]] \
    && pass "lensview.exe declares per-monitor DPI awareness in its manifest" \
    || fail "lensview.exe has no manifest declaring PerMonitorV2"
  imports=$(x86_64-w64-mingw32-objdump -p "$out/$top/lensview.exe")
  [[ $imports != *SetProcessDPIAware* && $imports != *SetProcessDpiAwareness* ]] \
    && pass "lensview.exe sets no DPI awareness in code" || fail "lensview.exe still sets its DPI awareness in code"
fi

if [[ " $* " == *" lensfind.exe "* ]]; then
  runs_worked_example "$wine_run" "$out/$top/lensfind.exe" \
    && pass "the packed lensfind.exe runs the worked example" || fail "the packed lensfind.exe: $seen"
fi

finish
