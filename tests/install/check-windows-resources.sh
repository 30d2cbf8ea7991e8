#!/usr/bin/env bash
# Reads the resources of the built Windows programs back from their files and
# checks what Windows shows of them: the icon in every size, each the drawing
# of ICON_SVG; the version information; and the manifest's declarations.
# Usage: check-windows-resources.sh ICON_SVG VERSION PROGRAM.exe...
set -uo pipefail
svg=$1 version=$2
shift 2
# A work folder and the check bookkeeping.
source "$(dirname "$0")/../e2e/lib.sh"
need_tools wrestool icotool rsvg-convert compare "$python"

for program in "$@"; do
  name=$(basename "$program")
  dir=$work/${name%.exe}
  mkdir -p "$dir"

  # The icon group Explorer shows: exactly these sizes, each pixel as the
  # drawing gives it at that size.
  if wrestool -x --type=14 "$program" -o "$dir/icon.ico" 2>/dev/null && [[ -s $dir/icon.ico ]]; then
    sizes=$(icotool -l "$dir/icon.ico" | sed -nE 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=32.*/\1x\2/p' | tr '\n' ' ')
    [[ $sizes == "16x16 24x24 32x32 48x48 256x256 " ]] \
      && pass "$name: icon in the sizes $sizes(32 bits)" || fail "$name: icon sizes $sizes"
    (cd "$dir" && icotool -x icon.ico)
    for size in 16 24 32 48 256; do
      extracted=$(ls "$dir"/icon_*_${size}x${size}x32.png 2>/dev/null | head -n1)
      rsvg-convert --width=$size --height=$size --format=png --output="$dir/drawing-$size.png" "$svg"
      differing=$(compare -metric AE "$extracted" "$dir/drawing-$size.png" null: 2>&1)
      [[ $differing == 0 ]] && pass "$name: the $size px icon is the drawing" \
        || fail "$name: the $size px icon differs from the drawing in $differing pixels"
    done
  else
    fail "$name has no icon"
  fi

  # Version information and manifest, parsed here independently of windres.
  wrestool -x --raw --type=16 "$program" >"$dir/version" 2>/dev/null
  wrestool -x --raw --type=24 "$program" >"$dir/manifest" 2>/dev/null
  "$python" - "$name" "$version" "$dir/version" "$dir/manifest" <<'PY' || failures=$((failures + 1))
import struct
import sys
import xml.etree.ElementTree as ET

name, version, version_file, manifest_file = sys.argv[1:]
failures = 0


def check(ok, text, detail=""):
    global failures
    print(("ok: " if ok else "FAIL: ") + f"{name}: {text}" + ("" if ok else f": {detail}"))
    failures += not ok


def strings(data):
    """The StringFileInfo values of a VS_VERSIONINFO block."""
    values = {}

    def walk(offset, end, depth):
        while offset + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", data, offset)
            if length == 0:
                break
            key_end = offset + 6
            while data[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = data[offset + 6:key_end].decode("utf-16-le")
            value_start = (key_end + 2 + 3) & ~3
            if depth == 2 and kind == 1:
                values[key] = data[value_start:value_start + 2 * value_length].decode("utf-16-le").rstrip("\0")
            elif key == "StringFileInfo" or depth == 1:
                children = (value_start + (value_length if kind == 0 else 2 * value_length) + 3) & ~3
                walk(children, offset + length, depth + 1)
            offset = (offset + length + 3) & ~3

    root_length = struct.unpack_from("<H", data, 0)[0]
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    root_children = (fixed + 52 + 3) & ~3
    walk(root_children, root_length, 0)
    return values, fixed


data = open(version_file, "rb").read()
if not data:
    check(False, "version information", "none")
else:
    values, fixed = strings(data)
    ms, ls = struct.unpack_from("<II", data, fixed + 8)
    pms, pls = struct.unpack_from("<II", data, fixed + 16)
    numbers = lambda hi, lo: f"{hi >> 16}.{hi & 0xFFFF}.{lo >> 16}.{lo & 0xFFFF}"
    check(numbers(ms, ls) == f"{version}.0", f"file version {numbers(ms, ls)}", f"expected {version}.0")
    check(numbers(pms, pls) == f"{version}.0", f"product version {numbers(pms, pls)}", f"expected {version}.0")
    expected = {"FileVersion": version, "ProductVersion": version, "ProductName": "Lens",
                "OriginalFilename": name, "InternalName": name[:-4], "CompanyName": "Lens developers"}
    for key, value in expected.items():
        check(values.get(key) == value, f"{key} {values.get(key)!r}", f"expected {value!r}")
    for key in ("FileDescription", "LegalCopyright"):
        check(bool(values.get(key)), f"{key} {values.get(key)!r}", "missing")

try:
    manifest = ET.fromstring(open(manifest_file, "rb").read())
except ET.ParseError as error:
    check(False, "a manifest", f"none or unreadable ({error})")
    sys.exit(1)
ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
      "compat": "urn:schemas-microsoft-com:compatibility.v1",
      "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
      "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
      "ws2019": "http://schemas.microsoft.com/SMI/2019/WindowsSettings"}
text = lambda path: (manifest.findtext(path, default=None, namespaces=ns) or "").strip()
settings = "v3:application/v3:windowsSettings/"
check(text(settings + "ws2016:dpiAwareness") == "PerMonitorV2, PerMonitor",
      "manifest: dpiAwareness PerMonitorV2, PerMonitor", text(settings + "ws2016:dpiAwareness"))
check(text(settings + "ws2005:dpiAware") == "true/pm", "manifest: dpiAware true/pm (older Windows)",
      text(settings + "ws2005:dpiAware"))
check(text(settings + "ws2019:activeCodePage") == "UTF-8", "manifest: active code page UTF-8",
      text(settings + "ws2019:activeCodePage"))
systems = {e.get("Id") for e in manifest.findall("compat:compatibility/compat:application/compat:supportedOS", ns)}
check("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" in systems, "manifest: supportedOS Windows 10 and 11", systems)
controls = [e.attrib for e in manifest.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
            if e.get("name") == "Microsoft.Windows.Common-Controls"]
check(len(controls) == 1 and controls[0].get("version") == "6.0.0.0"
      and controls[0].get("publicKeyToken") == "6595b64144ccf1df",
      "manifest: Common Controls 6", controls)
sys.exit(1 if failures else 0)
PY
done

finish
