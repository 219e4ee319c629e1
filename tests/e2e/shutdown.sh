#!/usr/bin/env bash
# How the real program ends when it is not closed by the player:
#   - started without a display, with and without a sound device: one line
#     "Cannot open a display: ..." on standard error and status 1 at once;
#   - killed (SIGKILL) on the result screen of a game that reached a new
#     best: the new best is in the score file all the same;
#   - a new best on the result screen while the score folder is read-only:
#     no box, the game goes on; then SIGTERM on the result screen;
#   - SIGTERM during a game, under the farewell dialog and under the error
#     box of a damaged score file: the program ends within two seconds, with
#     status 0 and the score file written as at closing;
#   - SIGHUP (the terminal it was started from closed) during a game: the
#     same as SIGTERM.
# Runs on a copy of the game folder, so the player's score file is left alone.
#   tests/e2e/shutdown.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/x11.sh
source "$here/lib/x11.sh"
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'chattr -i "$work/dat" 2>/dev/null || true; chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "shutdown.sh: $*" >&2; exit 1; }

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"

# Without any display, whatever video drivers SDL has besides.
for audio in dummy no-such-driver; do
  start=$(date +%s%N)
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=$audio \
    timeout 20 "$work/mofron" > "$work/out.txt" 2> "$work/err.txt" || status=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "no display, audio driver $audio: status $status after $ms ms: $(cat "$work/err.txt")"
  [ "$status" -eq 1 ] || fail "no display ($audio): status $status, not 1"
  [ "$ms" -lt 5000 ] || fail "no display ($audio): took $ms ms"
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] && grep -q '^Cannot open a display: .' "$work/err.txt" ||
    fail "no display ($audio): standard error is not the one line expected"
  [ ! -s "$work/out.txt" ] || fail "no display ($audio): something on standard output"
done

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1
fail() { echo "shutdown.sh: $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/picture.sh"

kCaption="モフロンちゃんのさがしっこ？"
kTitle="モフロンちゃん"  # the caption of every dialog of the game

# A game started from a terminal has the hang-up signal at its default,
# whatever this script inherited: under nohup it would be ignored from the
# start, and the game rightly leaves it so.
launch() {
  SDL_AUDIODRIVER=dummy env --default-signal=HUP "$work/mofron" > "$work/out.txt" 2> "$work/err.txt" &
  game=$!
}
start_game() {
  launch
  main=$(wait_window "$kCaption") || fail "$run: no game window"
  sleep 1
}
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
score_file() { tr -d '\r' < "$work/dat/my.dat" | paste -sd ' '; }

# Finds the pair on screen and clicks the middle of what differs between
# its two pictures; the pair has to be waiting for a click (well over half a
# second after the previous answer). A pair not recognised gets a miss.
hit() {
  local pair centre
  pair=$(pair_on_screen "$main" "$work/cg" "$work/pair.png") || { click 100 280; return; }
  centre=$(difference_centre "$work/cg" "$pair") || fail "$run: pair $pair shows no difference"
  click $centre
}

# A game from the title: three hits, so the score beats a best of 0, then
# misses below the cells (each costs a second) up to the result screen.
# $1 runs between the hits and the misses.
play_a_new_best() {
  click 200 150
  sleep 1.5
  for _ in 1 2 3; do
    hit
    sleep 1.5
  done
  "$1"
  for round in $(seq 100); do
    xdotool mousemove --window "$main" 100 280 click --repeat 20 --delay 50 1
    on_result_screen "$main" "$work/ending.bmp" "$work/now.png" && return 0
  done
  fail "$run: no result screen"
}
nothing() { :; }

# Sends SIGTERM (or the signal given) and waits up to two seconds for the
# end; the status must be 0.
terminate_promptly() {
  local start ms status=0 signal=${1:-TERM}
  start=$(date +%s%N)
  kill -"$signal" $game
  for _ in $(seq 40); do
    kill -0 $game 2>/dev/null || break
    sleep 0.05
  done
  ms=$((($(date +%s%N) - start) / 1000000))
  if kill -0 $game 2>/dev/null; then
    kill -KILL $game
    fail "$run: still running $ms ms after SIG$signal"
  fi
  wait $game || status=$?
  echo "$run: ended $ms ms after SIG$signal with status $status"
  [ "$status" -eq 0 ] || fail "$run: status $status after SIG$signal"
  [ -z "$(window_named "$kTitle")" ] || fail "$run: a dialog outlived the program"
}

# The best in the file, when it equals the score of the file: a new best.
new_best_in_file() {
  local name best flag score misses
  read -r name best flag score misses <<< "$(score_file)"
  [ "$name $flag" = "E2E 1" ] && [ "$best" -ge 1 ] && [ "$best" = "$score" ] && [ "$misses" -ge 1 ]
}

trap 'kill -KILL $game 2>/dev/null || true' EXIT

run="SIGKILL on the result screen"
printf 'E2E\r\n0\r\n0\r\n4\r\n2\r\n' > "$work/dat/my.dat"
start_game
play_a_new_best nothing
kill -KILL $game
wait $game 2>/dev/null || true
new_best_in_file || fail "$run: no new best in the score file: $(score_file)"
echo "$run: the score file holds $(score_file)"

run="new best under a read-only score folder"
printf 'E2E\r\n0\r\n0\r\n4\r\n2\r\n' > "$work/dat/my.dat"
cp "$work/dat/my.dat" "$work/my.dat.before"
# Root is not stopped by file modes, but by an immutable folder.
read_only=yes
read_only() {
  if [ "$(id -u)" -eq 0 ]; then chattr +i "$work/dat" 2>/dev/null || true; else chmod a-w "$work/dat"; fi
  if touch "$work/dat/.probe" 2>/dev/null; then
    rm -f "$work/dat/.probe"
    read_only=no
    echo "$run: SKIPPED the read-only part: no way to make a folder read-only here" >&2
  fi
}
writable() { chattr -i "$work/dat" 2>/dev/null || true; chmod u+w "$work/dat"; }
start_game
play_a_new_best read_only
sleep 2
[ -z "$(window_named "$kTitle")" ] || fail "$run: a dialog came up"
on_result_screen "$main" "$work/ending.bmp" "$work/now.png" || fail "$run: the result screen went"
if [ "$read_only" = yes ]; then
  cmp -s "$work/my.dat.before" "$work/dat/my.dat" || fail "$run: the score file changed"
  ! compgen -G "$work/dat/my.dat.new*" > /dev/null || fail "$run: a part-written file is left"
fi
writable
run="SIGTERM on the result screen"
terminate_promptly
new_best_in_file || fail "$run: no new best in the score file: $(score_file)"

for signal in TERM HUP; do
  run="SIG$signal during a game"
  printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$work/dat/my.dat"
  start_game
  click 200 150
  sleep 1
  xdotool mousemove --window "$main" 100 280 click --repeat 10 --delay 100 1
  terminate_promptly "$signal"
  read -r name best flag score misses <<< "$(score_file)"
  [ "$name $best $flag $score" = "E2E 7 1 0" ] && [ "$misses" -ge 1 ] ||
    fail "$run: the score file holds $(score_file)"
done

run="SIGTERM under the farewell"
printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$work/dat/my.dat"
start_game
"$work/wm_close" "$main"
wait_window "$kTitle" > /dev/null || fail "$run: no farewell dialog"
rm "$work/dat/my.dat"  # written at closing already; SIGTERM writes it again
terminate_promptly
[ "$(score_file)" = "E2E 7 1 0 0" ] || fail "$run: the score file holds $(score_file)"

run="SIGTERM under an error box"
printf 'E2E\r\n7\r\nx\r\n4\r\n2\r\n' > "$work/dat/my.dat"
launch  # the box comes before the game's window
wait_window "$kTitle" > /dev/null || fail "$run: no error box for the damaged score file"
terminate_promptly
# The name and best read before the bad line are kept, as at closing.
[ "$(score_file)" = "E2E 7 0 0 0" ] || fail "$run: the score file holds $(score_file)"
INSIDE

under_xvfb bash "$work/inside.sh" "$work"
echo "shutdown.sh: every way of ending passed"
