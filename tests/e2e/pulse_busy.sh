#!/usr/bin/env bash
# A whole game through a real sound server on a busy machine: a private
# PulseAudio server with a null sink, every core kept busy by a loop at
# normal priority, and a game played from the title to the result screen
# (a hit whenever the pair is recognised, else a miss), so that the click,
# the jingle, ticks, hits, level-ups, misses, both tunes and the result
# screen's sounds all go through the server. From the program's start until
# the result screen's music has played, the server must report no stream of
# the program running dry. Running dry when the program closes its devices
# is no fault (nothing is left to play), so the reports are taken before
# the close. Nor is running dry while the host held the whole machine
# still (lib/stalls.sh): a report that comes with such a pause is the
# machine's, not the program's, and is summed up loudly. Only the time the
# machine ran steadily judges the program: when the host left less than 10
# seconds of the game steady, the run says loudly that it could not judge
# and fails (a pass would let a machine that keeps pausing hide the program
# for ever); so the game starts only once the host lets the loaded machine
# run steadily, waiting up to 20 minutes for it. The best score is saved at
# the close.
#   tests/e2e/pulse_busy.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
. "$here/lib/pulse.sh"
. "$here/lib/busy.sh"
. "$here/lib/stalls.sh"
trap 'stop_stall_probe || true; stop_busy; stop_pulse; rm -rf "$work"' EXIT
fail() { echo "pulse_busy.sh: $*" >&2; exit 1; }

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
printf 'E2E\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/dat/my.dat"
start_pulse "$work/run" || fail "no sound server"
start_stall_probe "$work"
start_busy
wait_for_steady_host "$work" 1200 || fail "COULD NOT JUDGE: the host kept the machine from running steadily"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1
fail() { echo "pulse_busy.sh: $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/picture.sh"
. "$work/pulse.sh"
game=
trap 'kill -9 $game 2>/dev/null || true' EXIT
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

SDL_AUDIODRIVER=pulseaudio "$work/mofron" 2> "$work/err.txt" &
game=$!
main=$(wait_window "モフロンちゃんのさがしっこ？") || { describe_stuck $game; fail "no game window"; }
sleep 2
date +%s.%N > "$work/judged.txt"
click 200 150
sleep 1.5
hits=0 misses=0
for _ in $(seq 120); do
  on_result_screen "$main" "$work/ending.bmp" "$work/now.png" && break
  if pair=$(pair_on_screen "$main" "$work/cg" "$work/pair.png") &&
    centre=$(difference_centre "$work/cg" "$pair"); then
    click $centre
    hits=$((hits + 1))
  else
    click 100 280
    misses=$((misses + 1))
  fi
  sleep 1.2
done
on_result_screen "$main" "$work/ending.bmp" "$work/now.png" || fail "no result screen"
echo "played to the result screen: $hits presses on a difference, $misses below the cells"
sleep 4  # the result screen's music and effect
pulse_underrun_times > "$work/underruns.txt"
date +%s.%N >> "$work/judged.txt"
click 20 280  # quit
answer_farewell $game "quitting" || fail "the game did not close"
game=
INSIDE

under_xvfb bash "$work/inside.sh" "$work"
stop_busy
stop_stall_probe || fail "the stall probe failed"
streams=$(grep -c 'Created input' "$work/run/pulse.log" || true)
((streams >= 2)) || fail "the program did not play through the server (streams: $streams)"
[ -s "$work/stalls.txt" ] || fail "the stall probe wrote nothing"
[ -f "$work/underruns.txt" ] || fail "the server's reports were not taken before the close"
echo "the program opened $streams streams; the machine stood still $(($(wc -l < "$work/stalls.txt") - 1))" \
  "times for over 4 ms"
{ read -r began; read -r ended; } < "$work/judged.txt" || fail "the game's start and end were not noted"
host_pauses "$work" || fail "the host's pauses were not seen"
pause_verdicts "$work" < "$work/underruns.txt" > "$work/verdicts.txt"
steady=$(steady_seconds "$work" "$began" "$ended")
span=$(awk -v b="$began" -v e="$ended" 'BEGIN { printf "%.1f", e - b }')
excused=$(grep -c '^machine' "$work/verdicts.txt" || true)
faults=$(grep -c '^fault' "$work/verdicts.txt" || true)
if ((excused > 0)); then
  echo "pulse_busy.sh: MACHINE PAUSES: the streams ran dry $excused times while the host held the machine" \
    "still, from $(awk '/^machine/ { print $2; exit }' "$work/verdicts.txt")"
fi
awk '/^fault/ { print "pulse_busy.sh: a stream ran dry at " $2 " while the machine ran steadily" }' \
  "$work/verdicts.txt"
echo "the machine ran steadily for $steady s of the game's $span s"
((faults == 0)) || fail "a stream of the program ran dry $faults times during the game"
min_steady=10
awk -v s="$steady" -v m="$min_steady" 'BEGIN { exit !(s >= m) }' ||
  fail "COULD NOT JUDGE: the host held the machine still so often that only $steady s of the game" \
    "ran steadily (less than $min_steady s); the program's playing was not seen well enough to pass it"
lines=$(tr -d '\r' < "$work/dat/my.dat" | paste -sd ' ')
read -r name best flag _ <<< "$lines"
[ "$name $flag" = "E2E 1" ] && ((best > 0)) || fail "the best score was not saved: $lines"
echo "pulse_busy.sh: a whole game on a busy machine; no stream ran dry through the program" \
  "in $steady s of steady running ($excused times while the machine stood still); best $best"
