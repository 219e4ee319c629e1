#!/usr/bin/env bash
# Two whole games of the real program under Xvfb, with real clicks: a click
# on the title starts a game, clicks below the cells miss (each costs a
# second) until the result screen shows; the retry choice goes back to the
# title, a second game is played to its end, and the quit choice closes the
# window: the farewell dialog comes, Return dismisses it, the program ends
# and the score file holds the five lines. Runs on a copy of the game
# folder, so the player's score file is left alone. Screenshots are kept in
# $MOFRON_E2E_SHOTS when that is set.
#   tests/e2e/game.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
# shellcheck source=lib/x11.sh
source "$here/lib/x11.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
printf 'E2E\r\n0\r\n0\r\n4\r\n2\r\n' > "$work/dat/my.dat"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1
fail() { echo "game.sh: $*" >&2; exit 1; }

. "$work/x11.sh"
. "$work/picture.sh"
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

# Misses until the result screen shows; a 50-second game with misses ends
# in well under a minute.
play_to_the_end() {
  local game=$1
  for round in $(seq 100); do
    xdotool mousemove --window "$main" 100 280 click --repeat 20 --delay 50 1
    if on_result_screen "$main" "$work/ending.bmp" "$work/now.png"; then
      cp "$work/now.png" "$work/result$game.png"
      echo "game $game: result screen after $round rounds of clicks"
      return 0
    fi
  done
  fail "game $game: no result screen"
}

SDL_AUDIODRIVER=dummy "$work/mofron" > "$work/out.txt" 2>&1 &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT

main=$(wait_window "モフロンちゃんのさがしっこ？") || fail "no game window"
# Each screen comes a moment after what brings it, later on a busy machine,
# so it is waited for: shows SHOT PICTURE REGION and leaves the shot.
shows() { shot "$main" "$1" && looks_like "$1" "$2" "$3"; }
no_longer_shows() { shot "$main" "$1" && differs "$1" "$2" "$3"; }
wait_until 30 shows "$work/title.png" "$work/cg/start.bmp" 400x300+0+0 ||
  fail "the title screen does not show cg/start.bmp"

click 200 150
wait_until 30 no_longer_shows "$work/game.png" "$work/cg/start.bmp" 400x300+0+0 ||
  fail "the click on the title did not start a game"
play_to_the_end 1

click 20 230  # retry
wait_until 30 shows "$work/retry.png" "$work/cg/start.bmp" 400x300+0+0 ||
  fail "retry did not bring back the title screen"

click 200 150
wait_until 30 no_longer_shows "$work/now.png" "$work/cg/start.bmp" 400x300+0+0 ||
  fail "the second game did not start"
play_to_the_end 2

click 20 280  # quit
answer_farewell $game "quitting" || fail "the game did not close"
INSIDE

under_xvfb bash "$work/inside.sh" "$work"
if [ -n "${MOFRON_E2E_SHOTS:-}" ]; then
  mkdir -p "$MOFRON_E2E_SHOTS"
  cp "$work"/title.png "$work"/game.png "$work"/result*.png "$work"/retry.png "$MOFRON_E2E_SHOTS/"
fi

# Every click missed: no hits, so the best stays 0 and the last game's
# score is 0; the misses of both games count.
lines=$(tr -d '\r' < "$work/dat/my.dat" | paste -sd ' ')
read -r name best flag score misses extra <<< "$lines"
if [ "$name $best $flag $score" != "E2E 0 1 0" ] || [ -n "${extra:-}" ] ||
   ! [[ "$misses" =~ ^[0-9]+$ ]] || [ "$misses" -lt 2 ] || [ "$misses" -gt 100 ] ||
   [ "$(tr -cd '\r' < "$work/dat/my.dat" | wc -c)" -ne 5 ]; then
  echo "game.sh: dat/my.dat holds:" >&2
  od -c "$work/dat/my.dat" >&2
  exit 1
fi
echo "game.sh: two games played, $misses misses, score file written"
