#!/usr/bin/env bash
# One game per player at a time, with the real program under Xvfb:
#   - a second start while a game runs ends at once with status 0 and one
#     line on standard error, opens no window, and brings the running game's
#     window to the front (above a window that covered it);
#   - a second player (another runtime folder) starts a game of their own;
#   - a killed game does not keep the next start from playing.
# Runs on a copy of the game folder, with a runtime folder of its own.
#   tests/e2e/one_game.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "one_game.sh: $*" >&2; exit 1; }

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1
fail() { echo "one_game.sh: $*" >&2; exit 1; }
. "$work/x11.sh"
caption="モフロンちゃんのさがしっこ？"
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2> /dev/null || true; done' EXIT

# start NAME: a game in the background, its pid in $game.
start() {
  SDL_AUDIODRIVER=dummy "$work/mofron" > "$work/$1.out" 2> "$work/$1.err" &
  game=$!
  pids+=("$game")
}
game_windows() { xwininfo -root -children | awk -v name="\"$caption\":" '$2 == name' | wc -l; }
# Succeeds when window $1 is stacked above window $2 (xwininfo lists the
# root's children top first).
stacked_above() {
  xwininfo -root -children | awk -v a="$1" -v b="$2" '
    $1 == a { seen_a = 1 } $1 == b { below = seen_a } END { exit !below }'
}
end_game() {
  kill -TERM "$1"
  wait_exit "$1" || fail "$2: the game did not end on SIGTERM"
  wait "$1" || fail "$2: the game ended with status $?"
}

start first
first=$game
main=$(wait_window "$caption") || fail "no game window"
# Another window over the game's, as when the player went on elsewhere.
xmessage -geometry 500x400+0+0 "covers the game" &
cover_pid=$!
pids+=("$cover_pid")
cover=$(wait_window xmessage) || fail "no covering window"
stacked_above "$cover" "$main" || { xwininfo -root -children >&2; fail "the covering window is not above the game"; }

run="second start"
start second
wait_exit "$game" 20 || fail "$run: still running"
status=0
wait "$game" || status=$?
echo "$run: status $status, standard error: $(cat "$work/second.err")"
((status == 0)) || fail "$run: status $status"
[ "$(wc -l < "$work/second.err")" -eq 1 ] || fail "$run: not one line on standard error"
grep -q 'already running' "$work/second.err" || fail "$run: standard error does not say the game runs"
[ ! -s "$work/second.out" ] || fail "$run: something on standard output"
[ "$(game_windows)" -eq 1 ] || fail "$run: $(game_windows) game windows"
kill -0 "$first" || fail "$run: the first game ended"
stacked_above "$main" "$cover" || fail "$run: the running game's window was not brought to the front"
echo "$run: the running game's window is in front"

run="another player"
XDG_RUNTIME_DIR="$work/run-other" start other
other=$game
two_games() { [ "$(game_windows)" -eq 2 ]; }
wait_until 30 two_games ||
  fail "$run: no window of their own ($(cat "$work/other.err"))"
echo "$run: a game of their own"
end_game "$other" "$run"

run="after a killed game"
kill -KILL "$first"
wait "$first" 2> /dev/null || true
wait_until 10 window_gone "$main" || fail "$run: the killed game's window stays"
start third
third=$game
wait_window "$caption" > /dev/null || fail "$run: no game window ($(cat "$work/third.err"))"
echo "$run: the next start plays"
end_game "$third" "$run"
kill "$cover_pid"
INSIDE

mkdir -m 0700 "$work/run-other"
under_xvfb bash "$work/inside.sh" "$work"
echo "one_game.sh: passed"
