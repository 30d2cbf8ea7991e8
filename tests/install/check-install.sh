#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree as
# a desktop would use it: programs, desktop entry, icons, AppStream metadata,
# manual pages, copyright and changelog.
set -uo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
source "$(dirname "$0")/../e2e/lib.sh"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null || abort "cmake --install"

for file in bin/lensview bin/lensfind share/applications/lensview.desktop \
            share/icons/hicolor/{48x48,128x128,256x256}/apps/lensview.png \
            share/icons/hicolor/scalable/apps/lensview.svg \
            share/metainfo/org.example.lens.lensview.metainfo.xml \
            share/man/man1/lensview.1.gz share/man/man1/lensfind.1.gz \
            share/doc/lens/copyright share/doc/lens/changelog.gz; do
  [[ -f "$prefix/$file" ]] && pass "$file installed" || fail "$file missing"
done
for program in lensview lensfind; do
  [[ -x "$prefix/bin/$program" ]] || fail "bin/$program is not executable"
done

desktop="$prefix/share/applications/lensview.desktop"
if out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z "$out" ]]; then
  pass "desktop entry valid"
else
  fail "desktop entry: $out"
fi
grep -qx 'Terminal=true' "$desktop" && grep -qx 'Exec=lensview' "$desktop" && grep -qx 'Icon=lensview' "$desktop" \
  && pass "desktop entry starts lensview in a terminal with its icon" || fail "desktop entry keys"

for size in 48 128 256; do
  geometry=$(identify -format '%w %h %[channels]' "$prefix/share/icons/hicolor/${size}x$size/apps/lensview.png" 2>/dev/null)
  [[ "$geometry" == "$size $size srgba" ]] && pass "icon is a ${size}x$size PNG with transparency" \
    || fail "${size}x$size icon: '$geometry'"
done
icon="$prefix/share/icons/hicolor/256x256/apps/lensview.png"
# The icon shows the viewer's three colours and a transparent background.
alpha=$(convert "$icon" -format '%[fx:p{0,0}.a]' info: 2>/dev/null)
[[ "$alpha" == "0" ]] && pass "icon background is transparent" || fail "icon pixel 0,0 has alpha '$alpha'"
for probe in "58,128 srgba(255,0,0,1)" "198,128 srgba(0,255,0,1)" \
             "105,128 srgba(255,255,0,1)"; do
  at=${probe%% *} want=${probe#* }
  got=$(convert "$icon" -format "%[pixel:p{$at}]" info: 2>/dev/null)
  [[ "$got" == "$want" ]] && pass "icon pixel $at is $want" || fail "icon pixel $at is '$got', want $want"
done

for page in lensview lensfind; do
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] && pass "$page.1 renders without warnings" || fail "$page.1: $warnings"
  MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^NAME" \
    && pass "$page.1 has a NAME section" || fail "$page.1 does not render"
done

runs_worked_example "$prefix/bin/lensfind" && pass "the installed lensfind runs the worked example" \
  || fail "the installed lensfind: $seen"

finish
