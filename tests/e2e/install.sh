#!/usr/bin/env bash
# The game as a family gets it: installed with `cmake --install` into a
# temporary prefix, and as the Debian package made by CPack, unpacked with
# `dpkg-deb -x` into a temporary root. Each copy is started under Xvfb with
# HOME and the XDG folders in a fresh temporary folder and with the build
# tree's own cg/ and dat/ out of sight (an empty file system laid over the
# build folder), and a game is played: one hit on the difference, then
# misses to the result screen, then quit. The best score must then be in
# the player's XDG data folder, made from the shipped file and written by
# the game, and every installed file byte-identical to before.
# Also checks the installed layout, the package's metadata and contents,
# and lintian's verdict when lintian is there.
#   tests/e2e/install.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
script="$here/$(basename "$0")"
readonly app_id=io.github.mofron.Sagashikko

say() { echo "install.sh: $*"; }
fail() { echo "install.sh: $*" >&2; exit 1; }

# ---------------------------------------------------------------------------
# Under Xvfb: install.sh --play PROGRAM WORK. Plays one game and quits.
if [ "${1:-}" = --play ]; then
  program=$2 work=$3
  # shellcheck source=lib/x11.sh
  source "$here/lib/x11.sh"
  # shellcheck source=lib/picture.sh
  source "$here/lib/picture.sh"
  click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
  cg=$(dirname "$program")/../share/games/mofron/cg

  "$program" > "$work/out.txt" 2>&1 &
  game=$!
  trap 'kill $game 2>/dev/null || true' EXIT
  main=$(wait_window "モフロンちゃんのさがしっこ？") || fail "no game window"
  # The picture comes a moment after the window, later on a busy machine.
  shows_title() { shot "$main" "$work/title.png" && looks_like "$work/title.png" "$cg/start.bmp" 400x300+0+0; }
  wait_until 30 shows_title || fail "the title picture is not shown"

  click 200 150
  sleep 1  # the first pair wipes in and then takes clicks
  pair=$(wait_until 30 pair_on_screen "$main" "$cg" "$work/pair.png") ||
    fail "no pair picture is shown after the click on the title"
  centre=$(difference_centre "$cg" "$pair") || fail "pair $pair shows no difference"
  click $centre
  echo "install.sh: pair $pair, clicked its difference"

  for round in $(seq 100); do
    xdotool mousemove --window "$main" 100 280 click --repeat 20 --delay 50 1
    on_result_screen "$main" "$work/ending.bmp" "$work/now.png" && break
    [ "$round" -lt 100 ] || fail "no result screen"
  done
  click 20 280  # quit
  dialog=$(wait_window "モフロンちゃん") || fail "no farewell dialog after quitting"
  xdotool windowfocus --sync "$dialog" key Return
  wait_exit $game || fail "the program did not end after the farewell"
  wait $game || fail "the program ended with status $?"
  trap - EXIT
  exit 0
fi

# ---------------------------------------------------------------------------
build=$(cd "${1:-build}" && pwd)
# shellcheck source=lib/x11.sh
source "$here/lib/x11.sh"
[ -x "$build/game/mofron" ] || fail "no game/mofron in $build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ending="$build/assets/embedded/ending.bmp"
[ -f "$ending" ] || fail "no $ending: the result picture is needed to see the result screen"

# Every file below a folder with its checksum and mode, and every folder.
inventory() {
  (cd "$1" && find . -type f -exec sha256sum {} + | sort -k 2 &&
   find . -printf '%M %p\n' | sort -k 2)
}

# Runs PROGRAM as a new player whose home is in $work/$2 and checks the
# score file the game left there.
play_as_new_player() {
  local program=$1 player="$work/$2"
  mkdir -p "$player/home"
  cp "$ending" "$player/ending.bmp"
  local -a run=(env HOME="$player/home" XDG_DATA_HOME="$player/home/data"
                XDG_CONFIG_HOME="$player/home/config" SDL_AUDIODRIVER=disk
                SDL_DISKAUDIOFILE="$player/audio.raw"
                xvfb-run -a -s "$xvfb_args" bash "$script" --play "$program" "$player")
  # The build tree's content must not be what the installed game finds: an
  # empty file system is laid over the build folder where the system allows
  # it (as root, in a mount namespace of the game's own), else the build
  # tree's cg/ and dat/ are moved aside while the game runs.
  if unshare -m --propagation private bash -c 'mount -t tmpfs none "$0"' "$build" 2> /dev/null; then
    say "$2: the build folder is hidden under an empty file system"
    unshare -m --propagation private bash -c \
      'mount -t tmpfs none "$0" && exec "$@"' "$build" "${run[@]}" ||
      fail "$2: the game did not play through (output: $(cat "$player/out.txt" 2>/dev/null))"
  else
    say "$2: the build tree's cg/ and dat/ are moved aside"
    mv "$build/game/cg" "$build/game/cg.install-test"
    mv "$build/game/dat" "$build/game/dat.install-test"
    local status=0
    "${run[@]}" || status=$?
    mv "$build/game/cg.install-test" "$build/game/cg"
    mv "$build/game/dat.install-test" "$build/game/dat"
    [ $status -eq 0 ] || fail "$2: the game did not play through"
  fi

  local score="$player/home/data/mofron/my.dat"
  [ -f "$score" ] || fail "$2: no score file in the player's data folder"
  local lines
  lines=$(tr -d '\r' < "$score" | paste -sd ' ')
  # Shipped: empty name and zeros. Written by the game: the flag 1, the
  # one hit as best score, the last game's score 1, and the misses.
  read -r best flag last misses extra <<< "$lines"
  if [ "$(head -c 2 "$score" | od -An -c | tr -d ' ')" != '\r\n' ] ||
     [ "$best $flag $last" != "1 1 1" ] || [ -n "${extra:-}" ] ||
     ! [[ "$misses" =~ ^[0-9]+$ ]] || [ "$misses" -lt 1 ] ||
     [ "$(tr -cd '\r' < "$score" | wc -c)" -ne 5 ]; then
    od -c "$score" >&2
    fail "$2: the player's score file does not hold the game's best score"
  fi
  ! compgen -G "$player/home/data/mofron/my.dat.new*" > /dev/null || fail "$2: a part-written score file is left"
  say "$2: played, best score 1 with $misses misses in \$XDG_DATA_HOME/mofron/my.dat"
}

# --- cmake --install into a prefix ---------------------------------------
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
data="$prefix/share/games/mofron"
expected=(
  games/mofron
  share/games/mofron/cg/start.bmp
  share/games/mofron/dat/my.dat share/games/mofron/dat/start.wav share/games/mofron/dat/mofro.mid
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
  share/man/man6/mofron.6.gz
  "share/icons/hicolor/scalable/apps/$app_id.svg"
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  [ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png")" = \
    "${size}x${size}" ] || fail "the ${size} px icon is not ${size} x ${size}"
done
for n in 1 2 3 4 5 6 7 8 9; do expected+=("share/games/mofron/cg/$n.bmp" "share/games/mofron/cg/${n}a.bmp"); done
for file in "${expected[@]}"; do [ -s "$prefix/$file" ] || fail "not installed: $file"; done
[ -x "$prefix/games/mofron" ] || fail "games/mofron is not executable"
cmp "$source_dir/game/dat/my.dat" "$data/dat/my.dat" || fail "the installed score file is not the shipped one"
[ "$(find "$prefix" -name 'my.dat*' | wc -l)" -eq 1 ] || fail "more than the shipped score file installed"
say "installed layout as expected ($(find "$prefix" -type f | wc -l) files)"

inventory "$prefix" > "$work/prefix.before"
play_as_new_player "$prefix/games/mofron" prefix-player
inventory "$prefix" > "$work/prefix.after"
diff "$work/prefix.before" "$work/prefix.after" || fail "the installed tree changed"
say "installed tree unchanged"

# --- the Debian package ----------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/deb") > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/deb/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = mofron ] || fail "package name: $(field Package)"
[ "$(field Section)" = games ] || fail "section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture: $(field Architecture)"
depends=$(field Depends)
# The package names, without versions or alternatives.
depends_names=$(tr ',|' '\n\n' <<< "$depends" | awk '{ print $1 }')
for need in libsdl2-2 libsdl2-ttf libfluidsynth libinih libc6 libstdc++6 fonts-ipafont-gothic timgm6mb-soundfont; do
  awk -v need="$need" 'index($0, need) == 1 { found = 1 } END { exit !found }' <<< "$depends_names" ||
    fail "Depends lacks $need: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for file in "${expected[@]}" share/doc/mofron/copyright share/doc/mofron/changelog.gz; do
  grep -qx "./usr/$file" <<< "$contents" || fail "not in the package: /usr/$file"
done
if grep -v -e '^\./usr/games/' -e '^\./usr/share/' -e '^\./$' -e '^\./usr/$' <<< "$contents"; then
  fail "the package has files outside /usr/games and /usr/share (listed above)"
fi
# The copyright file is the project's own, in Debian's machine-readable
# format, with both licences.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/mofron/copyright > "$work/copyright"
cmp "$work/copyright" "$source_dir/packaging/copyright" || fail "the package's copyright file is not packaging/copyright"
for licence in Expat CC-BY-4.0; do
  grep -qx "License: $licence" "$work/copyright" || fail "the copyright file lacks the $licence licence"
done
say "package $(basename "$deb"): Depends: $depends"
grep -q "Description: " <<< "$info" || fail "the package has no description"

if command -v lintian > /dev/null; then
  # Errors fail the test; warnings are shown.
  lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt" >&2; fail "lintian reports errors"; }
  say "lintian: $(grep -c '^E:' "$work/lintian.txt" || true) errors, $(grep -c '^W:' "$work/lintian.txt" || true) warnings"
  sed 's/^/  /' "$work/lintian.txt"
else
  say "lintian is not installed: the package's policy checks are SKIPPED"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
inventory "$root" > "$work/root.before"
play_as_new_player "$root/usr/games/mofron" deb-player
inventory "$root" > "$work/root.after"
diff "$work/root.before" "$work/root.after" || fail "the unpacked package changed"
say "unpacked package unchanged"
say "passed"
