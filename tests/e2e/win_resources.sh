#!/usr/bin/env bash
# The Windows executable's own resources, as Explorer, the taskbar and the
# installed-apps list read them (wrestool and icotool from icoutils): one
# icon group with the mascot at 16, 20, 24, 32, 40, 48, 64 and 256 px in 32-bit
# colour with a clear background, the version information with the
# product's name and the project's version, and the manifest (asInvoker,
# per-monitor DPI awareness, Windows 7 to 11, common controls 6).
#   tests/e2e/win_resources.sh LINUX-BUILD [WINDOWS-BUILD]
# Only the Windows build is looked at (build-win64 beside the sources by
# default); its absence fails the test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
win_build=${2:-$source_dir/build-win64}
fail() { echo "win_resources.sh: $*" >&2; exit 1; }
say() { echo "win_resources.sh: $*"; }

exe="$win_build/game/mofron.exe"
[ -f "$exe" ] || fail "no game/mofron.exe in $win_build: the Windows build is made by scripts/build-windows"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win_build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $win_build/CMakeCache.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- the icon ----------------------------------------------------------------
[ "$(wrestool -l -t 14 "$exe" | wc -l)" -eq 1 ] || fail "not one icon group: $(wrestool -l -t 14 "$exe")"
wrestool -x -t 14 "$exe" > "$work/icon.ico" || fail "the icon group cannot be read"
sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=32.*/\1x\2/p' |
  paste -sd ' ')
[ "$sizes" = "16x16 20x20 24x24 32x32 40x40 48x48 64x64 256x256" ] ||
  fail "the icon's 32-bit images are ${sizes:-none}: $(icotool -l "$work/icon.ico")"
icotool -x -o "$work" "$work/icon.ico"
for png in "$work"/*.png; do
  # The mascot on a clear background: some of each.
  opaque=$(convert "$png" -alpha extract -format '%[fx:mean]' info:)
  awk -v a="$opaque" 'BEGIN { exit !(a > 0.15 && a < 0.9) }' ||
    fail "$(basename "$png"): $opaque of it is opaque, not a drawing on a clear background"
done
say "icon: $sizes"

# --- the version information -------------------------------------------------
# Each string's key and value come out on lines of their own, the key
# behind the binary lengths of its entry.
wrestool -x -R -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr '\0' '\n' | grep -a -v '^$' \
  > "$work/version.txt"
# The text on the line after the one that ends in KEY.
value() { awk -v k="$1" 'found { print; exit } $0 ~ k "$" { found = 1 }' "$work/version.txt"; }
[ "$(value ProductName)" = "モフロンちゃんのさがしっこ？" ] || fail "ProductName: $(value ProductName)"
[ "$(value FileDescription)" = "モフロンちゃんのさがしっこ？" ] || fail "FileDescription: $(value FileDescription)"
[ "$(value ProductVersion)" = "$version" ] || fail "ProductVersion: $(value ProductVersion)"
[ "$(value FileVersion)" = "$version" ] || fail "FileVersion: $(value FileVersion)"
[ "$(value CompanyName)" = "the mofron authors" ] || fail "CompanyName: $(value CompanyName)"
[ "$(value OriginalFilename)" = "mofron.exe" ] || fail "OriginalFilename: $(value OriginalFilename)"
say "version information: $(value ProductName) $(value ProductVersion) by $(value CompanyName)"

# --- the manifest ------------------------------------------------------------
[ "$(wrestool -l -t 24 "$exe" | wc -l)" -eq 1 ] || fail "not one manifest: $(wrestool -l -t 24 "$exe")"
wrestool -x -R -t 24 "$exe" > "$work/manifest.xml"
xmllint --noout "$work/manifest.xml" || fail "the manifest is not well-formed XML"
for want in 'level="asInvoker"' '>PerMonitorV2, PerMonitor<' '>true/pm<' \
  'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
  '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' \
  '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'; do
  tr -s ' \n' ' ' < "$work/manifest.xml" | grep -qF "$want" || fail "the manifest lacks $want"
done
say "manifest: asInvoker, per-monitor DPI aware (v2), Windows 7 to 11, common controls 6"
say "passed"
