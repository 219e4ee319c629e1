#!/usr/bin/env bash
# The game's end while its sound server does not answer. Through a private
# PulseAudio server, SIGTERM ends the game at the title screen twice:
#   - with the server answering: within 5 s, status 0, a normal exit (the
#     exit-time destructors ran);
#   - with the server stopped (SIGSTOP, as a server under a debugger or in a
#     frozen session): the sound devices' closes cannot finish, and still
#     the program ends within 15 s, with status 0, the score file as at the
#     normal end, what it had printed flushed out, and no exit-time
#     destructor run under the close still in progress.
# How it ended is seen through exit_probe.cpp, loaded with LD_PRELOAD.
#   tests/e2e/pulse_stuck_end.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
. "$here/lib/sound_server.sh"
trap 'trap "" INT TERM HUP; [ -z "${PULSE_PID:-}" ] || kill -CONT "$PULSE_PID" 2> /dev/null; stop_sound_server; rm -rf "$work"' EXIT
fail() { echo "pulse_stuck_end.sh: $*" >&2; exit 1; }
unset SDL_AUDIODRIVER

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
c++ -O1 -shared -fPIC -o "$work/exit_probe.so" "$here/exit_probe.cpp"
start_sound_server pulse "$work/run" || fail "no sound server"

cat > "$work/inside.sh" << 'INSIDE'
set -euo pipefail
work=$1 case=$2
fail() { echo "pulse_stuck_end.sh ($case): $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/sound_server.sh"
game=''
trap 'trap "" INT TERM HUP; kill -CONT $PULSE_PID 2> /dev/null; kill -9 $game 2> /dev/null || true; stop_recording' EXIT

printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$work/dat/my.dat"
rm -f "$work/$case.mark"
# A recorder of the sink keeps the null sink at a short latency
# (lib/sound_server.sh), as a desktop's sink runs; its recording is not used.
record_monitor out "$work/$case.s16" || fail "the sink's recorder did not start"
EXIT_PROBE_MARK="$work/$case.mark" LD_PRELOAD="$work/exit_probe.so" \
  "$work/mofron" > "$work/$case.out" 2> "$work/$case.err" &
game=$!
wait_window "モフロンちゃんのさがしっこ？" > /dev/null || fail "no game window"
sleep 1.5   # the title music
[ "$case" = answering ] || kill -STOP "$PULSE_PID"
start=$EPOCHREALTIME
kill -TERM $game
wait_exit $game 20 || fail "still running 20 s after SIGTERM"
status=0
wait $game || status=$?
kill -CONT "$PULSE_PID"
stop_recording
awk -v s="$start" -v e="$EPOCHREALTIME" -v st=$status 'BEGIN { printf "%.0f %d\n", (e - s) * 1000, st }' \
  > "$work/$case.ended"
tr -d '\r' < "$work/dat/my.dat" | paste -sd ' ' > "$work/$case.score"
INSIDE

# case: answering | stopped
for case in answering stopped; do
  under_xvfb bash "$work/inside.sh" "$work" "$case"
  read -r ms status < "$work/$case.ended"
  echo "server $case: the game ended $ms ms after SIGTERM with status $status;" \
    "exit-time destructors: $([ -f "$work/$case.mark" ] && echo ran || echo "not run");" \
    "score file: $(cat "$work/$case.score")"
  ((status == 0)) || fail "server $case: status $status after SIGTERM: $(cat "$work/$case.err")"
  grep -q '^exit probe: written at the start' "$work/$case.out" ||
    fail "server $case: standard output was not flushed at the end"
done
read -r ms _ < "$work/answering.ended"
((ms <= 5000)) || fail "with the server answering the game ended only $ms ms after SIGTERM"
[ -f "$work/answering.mark" ] ||
  fail "with the server answering the game did not end normally (the probe saw no exit)"
read -r ms _ < "$work/stopped.ended"
((ms <= 15000)) || fail "with the server stopped the game ended only $ms ms after SIGTERM"
[ ! -f "$work/stopped.mark" ] ||
  fail "with the server stopped the exit-time destructors ran under a close still in progress"
[ "$(cat "$work/stopped.score")" = "$(cat "$work/answering.score")" ] ||
  fail "with the server stopped the score file holds $(cat "$work/stopped.score")," \
    "not $(cat "$work/answering.score") as at the normal end"
echo "pulse_stuck_end.sh: the game ends promptly whether its sound server answers or not"
