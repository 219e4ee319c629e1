#!/usr/bin/env bash
# A player's first start: scripts/play in a fresh clone of this repository
# (its committed HEAD) with no build folder, under an Xvfb of its own. The
# game's window must open with the title picture. A second scripts/play in
# the same clone must start the game without configuring or building
# anything. The game is ended with SIGTERM each time, and the X server is
# stopped by its PID, also when a check fails.
#   tests/e2e/play_first.sh [BUILD-FOLDER]   (the build folder is not used)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# shellcheck source=lib/x11.sh
source "$here/lib/x11.sh"
# shellcheck source=lib/picture.sh
source "$here/lib/picture.sh"

say() { echo "play_first.sh: $*"; }
fail() { echo "play_first.sh: $*" >&2; exit 1; }

work=$(mktemp -d)
xvfb="" game=""
cleanup() {
  [ -z "$game" ] || kill -KILL "$game" 2> /dev/null || true
  [ -z "$xvfb" ] || { kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT

git clone -q "$source_dir" "$work/clone" || fail "cannot clone $source_dir"
[ ! -e "$work/clone/build" ] || fail "the fresh clone already has a build folder"
say "cloned $(git -C "$work/clone" rev-parse --short HEAD) into a fresh folder"

# shellcheck disable=SC2086  # the options are words
Xvfb -displayfd 3 $xvfb_args -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
xvfb=$!
wait_until 30 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# A new player: a home of its own, silent sound output. ccache (when there)
# shares compiled objects between runs of this test, whatever the folder.
mkdir -p "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/home/run" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
export CCACHE_BASEDIR="$work"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
title="モフロンちゃんのさがしっこ？"

# start_play RUN SECONDS: runs scripts/play in the clone, waits for the game
# window with the title picture, then ends the game with SIGTERM.
start_play() {
  local run=$1 seconds=$2 main started=${EPOCHREALTIME/./}
  (cd "$work/clone" && exec scripts/play) > "$work/$run.out" 2>&1 &
  game=$!  # scripts/play ends by starting the game in its own place
  main=$(wait_window "$title" "$seconds") ||
    { cat "$work/$run.out" >&2; fail "$run run: no game window after $seconds s"; }
  shows_title() { shot "$main" "$work/title.png" && looks_like "$work/title.png" "$work/clone/build/game/cg/start.bmp" 400x300+0+0; }
  wait_until 30 shows_title || fail "$run run: the window does not show the title picture"
  say "$run run: the window shows the title picture after $(((${EPOCHREALTIME/./} - started) / 1000)) ms"
  sed 's/^/  | /' "$work/$run.out"
  kill -TERM "$game"
  wait_exit "$game" || fail "$run run: the game did not end on SIGTERM"
  wait "$game" || fail "$run run: the game ended with status $?"
  game=""
}

# The first build takes minutes, longer on a busy machine.
start_play first 1800
log="$work/clone/build/play.log"
grep -q 'Building CXX object' "$log" || fail "the first run built nothing (see $log)"
grep -q 'configuring' "$work/first.out" || fail "the first run did not configure"
cp "$log" "$work/first.log"

start_play second 60
grep -q 'configuring' "$work/second.out" && fail "the second run configured the build again"
# Ninja's step lines, less its look at the source folders and the score
# file's copy (which keeps the file when it is there), which always run.
if grep -E '^\[[0-9]+/[0-9]+\] ' "$log" | grep -Ev 'Re-checking globbed directories|CopyIfMissing'; then
  fail "the second run built the lines above"
fi
grep -q '^== building' "$log" || fail "the second run's log shows no build step"
say "second run: nothing configured, nothing built"
say "passed"
