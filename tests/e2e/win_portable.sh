#!/usr/bin/env bash
# The portable zip as a teacher uses it, under Wine on Xvfb: made by cpack
# from the cross build, it holds one folder with the program, cg\, dat\,
# MIXER.INI, the readme and the licences and nothing else; the shipped
# MIXER.INI makes the game open the wave mapper (Wine's trace of
# waveOutOpen, and device 0 without the file); unpacked into a folder
# whose name has Japanese characters and spaces, it starts from elsewhere,
# a game is played (the title compared with the Linux build's frame, a hit,
# misses to the result screen, the farewell answered, exit status 0), and
# the best score lands beside it in dat\my.dat, with CR LF line ends, while
# nothing is written to %APPDATA%\mofron.
#   tests/e2e/win_portable.sh LINUX-BUILD [WINDOWS-BUILD]
# As win_install.sh: the Windows build defaults to build-win64 beside the
# sources, and its absence fails the test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
win_build=${2:-$source_dir/build-win64}
fail() { echo "win_portable.sh: $*" >&2; exit 1; }
say() { echo "win_portable.sh: $*"; }

[ -f "$win_build/game/mofron.exe" ] ||
  fail "no game/mofron.exe in $win_build: the Windows build is made by scripts/build-windows"
win_build=$(cd "$win_build" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win_build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $win_build/CMakeCache.txt"

# shellcheck source=lib/wine_session.sh
source "$here/lib/wine_session.sh"
# shellcheck source=lib/wine_game.sh
source "$here/lib/wine_game.sh"

(cd "$win_build" && cpack -G ZIP -B "$work/pkg") > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G ZIP failed"; }
top="mofron-$version-win64"
zip="$work/pkg/$top.zip"
[ -s "$zip" ] || fail "cpack made no $top.zip: $(ls "$work/pkg")"

# The zip's files: all in one folder named like the zip, laid out as built.
{
  echo mofron.exe
  (cd "$win_build/game" && find cg -name '*.bmp' && find dat -name '*.wav' -o -name '*.mid')
  echo dat/my.dat
  echo README.txt
  [ ! -f "$source_dir/LICENSE" ] || echo LICENSE.txt
  (cd "$win_build/game" && find . \( -path ./cg -o -path ./dat -o -path ./CMakeFiles \) -prune -o \
    -type f \( -name '*.ttf' -o -name '*.txt' -o -name MIXER.INI \) -printf '%P\n')
} | sed "s|^|$top/|" | sort > "$work/expected.txt"
unzip -Z1 "$zip" | grep -v '/$' | sort > "$work/zipped.txt"
diff "$work/expected.txt" "$work/zipped.txt" ||
  fail "the zip does not hold what was built (< expected, > in the zip)"
say "$top.zip: $(wc -l < "$work/zipped.txt") files, $(($(stat -c %s "$zip") / 1024)) KiB"

folder="$work/USB メモリー/みんなの ゲーム"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
portable="$folder/$top"
cmp -s "$source_dir/game/dat/my.dat" "$portable/dat/my.dat" || fail "the zip's score file is not the shipped one"
# The readme names this zip, and the edition of Windows it is for.
grep -q "$top.zip" "$portable/README.txt" || fail "README.txt does not name $top.zip"
grep -q "For 64-bit Windows" "$portable/README.txt" || fail "README.txt does not say it is for 64-bit Windows"
for file in MIXER.INI $(cd "$win_build/game" && find cg dat -name '*.bmp' -o -name '*.wav' -o -name '*.mid'); do
  cmp -s "$win_build/game/$file" "$portable/$file" || fail "$file differs from the build's"
done

wine_game_tools "$build" "$work" || fail "the test's tools could not be made"
start_pulse "$work/run" || fail "no sound server"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 prefix=$2 portable=$3 build=$4
fail() { echo "win_portable.sh: $*" >&2; exit 1; }
say() { echo "win_portable.sh: $*"; }
for lib in x11 picture pulse wine wine_game; do . "$work/$lib.sh"; done
game= recorder= stamper=
trap 'kill $game $recorder $stamper 2>/dev/null || true' EXIT

start_wine "$prefix" || fail "no Wine prefix"
appdata=$(wine_known_folder APPDATA) || fail "the user's folders are unknown"

# The shipped MIXER.INI is read: the game opens the wave mapper (Wine's
# trace of waveOutOpen gives the device, 4294967295 being WAVE_MAPPER),
# where without the file it opens device 0.
opened_device() {
  local window
  WINEDEBUG=trace+winmm wine "$portable/mofron.exe" > "$work/trace.txt" 2>&1 &
  game=$!
  window=$(wait_window "モフロンちゃんのさがしっこ？" 60) || return 1
  wait_until 20 grep -q ':waveOutOpen ' "$work/trace.txt" || return 1
  kill "$game"
  wait "$game" 2> /dev/null || true
  game=
  wait_until 20 window_gone "$window" || return 1
  sed -n 's/.*:trace:winmm:waveOutOpen ([^,]*, \([0-9]*\),.*/\1/p' "$work/trace.txt" | head -n 1
}
device=$(opened_device) || fail "no wave device opened with the shipped MIXER.INI"
[ "$device" = 4294967295 ] || fail "with the shipped MIXER.INI the game opened wave device '$device', not the mapper"
mv "$portable/MIXER.INI" "$work/MIXER.INI"
device=$(opened_device) || fail "no wave device opened without MIXER.INI"
mv "$work/MIXER.INI" "$portable/MIXER.INI"
[ "$device" = 0 ] || fail "without MIXER.INI the game opened wave device '$device', not device 0"
say "the shipped MIXER.INI is read: the game opens the wave mapper (device 0 without it)"
linux_title_frame "$build" "$work" || fail "no Linux frame to compare with"
# Started from another folder, as Explorer starts it from a double click.
cd /
play_one_game "$portable/mofron.exe" "$portable/cg" "$work" ||
  fail "the portable game did not play through (it said: $(cat "$work/game_out.txt"))"
cd "$work"
[ ! -e "$appdata/mofron/my.dat" ] || fail "the portable game wrote %APPDATA%\\mofron\\my.dat"
stop_wine || fail "Wine processes were left"
INSIDE

under_xvfb bash "$work/inside.sh" "$work" "$prefix" "$portable" "$build"
stop_pulse
misses=$(score_after_one_hit "$portable/dat/my.dat") ||
  fail "dat\\my.dat beside the program does not hold the best score 1 in CR LF lines"
say "dat\\my.dat beside the program: best score 1, $misses misses, CR LF lines"
say "passed"
