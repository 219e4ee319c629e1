#!/usr/bin/env bash
# scripts/screenshots, as anyone would run it, into a scratch folder: the
# three shots must be there, as large as the game window, not blank, and
# the title shot must show the title picture.
#   tests/e2e/screenshots.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
# shellcheck source=lib/picture.sh
source "$here/lib/picture.sh"
fail() { echo "screenshots.sh: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/../../scripts/screenshots" "$build" "$work/shots" || fail "scripts/screenshots failed"
for name in title pair result; do
  png="$work/shots/$name.png"
  [ -s "$png" ] || fail "no $name.png"
  size=$(identify -format '%wx%h' "$png") || fail "$name.png is no picture"
  [ "$size" = 403x304 ] || fail "$name.png is $size, not the window's 403x304"
  spread=$(convert "$png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "$name.png is blank (spread $spread)"
  echo "screenshots.sh: $name.png $size, spread $spread"
done
looks_like "$work/shots/title.png" "$build/game/cg/start.bmp" 400x300+0+0 ||
  fail "title.png does not show the title picture"
differs "$work/shots/pair.png" "$build/game/cg/start.bmp" 400x300+0+0 ||
  fail "pair.png shows the title picture"
echo "screenshots.sh: passed"
