#!/usr/bin/env bash
# Makes the Debian package from a build, as `cpack -G DEB` does for a user,
# and judges it as Debian's tools and software centres do: lintian with its
# pedantic tags, appstreamcli on the AppStream metadata and on the unpacked
# tree, desktop-file-validate on the desktop entry. Then checks what the
# package's fields promise. appstreamcli runs without the network: the
# project's home and its screenshot are not published yet.
set -uo pipefail
build=${1:?usage: check-package.sh BUILD_DIR}
# A work folder and the check bookkeeping.
source "$(dirname "$0")/../e2e/lib.sh"
need_tools cpack dpkg-deb lintian appstreamcli desktop-file-validate

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || abort "cpack: $(tail -n 5 "$work/cpack.log")"
debs=("$work"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || abort "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Lintian's own verdict: nothing at error, warning or pedantic level (it
# warns on standard error that it runs as root in a container).
report=$(lintian --pedantic --fail-on error,warning,pedantic "$deb" 2>"$work/lintian.err")
status=$?
flagged=$(grep -E '^[EWP]: ' <<<"$report")
[[ $status -eq 0 && -z $flagged ]] && pass "lintian --pedantic finds nothing" \
  || fail "lintian (exit $status): $flagged $(grep -v 'root privileges' "$work/lintian.err")"
[[ -n $report ]] && echo "$report"

root="$work/root"
dpkg-deb -x "$deb" "$root" || abort "dpkg-deb -x"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
if [[ ${#metainfo[@]} -eq 1 && -f ${metainfo[0]} ]]; then
  out=$(appstreamcli validate --pedantic --no-net "${metainfo[0]}" 2>&1) && pass "appstreamcli validate: $out" \
    || fail "appstreamcli validate: $out"
  out=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1) && pass "appstreamcli validate-tree: $out" \
    || fail "appstreamcli validate-tree: $out"
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "${metainfo[0]}")
  [[ -n $launchable && -f $root/usr/share/applications/$launchable ]] \
    && pass "the metadata launches the packaged desktop entry $launchable" || fail "launchable '$launchable'"
  grep -q '<screenshot type="default">' "${metainfo[0]}" && pass "the metadata has a screenshot" \
    || fail "no default screenshot"
else
  fail "not one AppStream metadata file: ${metainfo[*]}"
fi

desktop="$root/usr/share/applications/lensview.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $out ]] && pass "desktop-file-validate finds nothing" \
  || fail "desktop-file-validate: $out"

# The fields, the changelog and the metadata name one version.
version=$(dpkg-deb -f "$deb" Version)
[[ $(zcat "$root/usr/share/doc/lens/changelog.gz" | head -n1) == "lens ($version) "* ]] \
  && pass "the changelog's latest entry is version $version" || fail "changelog does not start with $version"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "${metainfo[0]}" \
  && pass "the metadata's release is $version" || fail "no release $version with a date in the metadata"
# Title bars on Wayland come from libdecor's plugin, which libdecor opens
# itself; windows there are drawn in shared memory, without EGL or Mesa.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ ", $recommends," == *", libdecor-0-plugin-1-cairo,"* ]] && pass "recommends libdecor-0-plugin-1-cairo" \
  || fail "Recommends: $recommends"
[[ $recommends != *egl* && $recommends != *mesa* ]] && pass "recommends neither EGL nor Mesa" \
  || fail "Recommends: $recommends"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libsdl2-2.0-0* ]] && pass "depends on SDL2" || fail "Depends: $depends"
for size in 48x48 128x128 256x256 scalable; do
  ls "$root/usr/share/icons/hicolor/$size/apps/lensview".* >/dev/null 2>&1 \
    && pass "icon $size packaged" || fail "no $size icon"
done

finish
