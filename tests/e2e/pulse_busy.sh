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
# the close. Nor is running dry while the whole machine stood still: this
# virtual machine's processors are paused by its host for up to 100 ms now
# and then, the server's real-time thread with them, and no buffer short
# enough for a quick click rides that out. stall_probe notes such pauses on
# every processor; a report that comes with one is printed loudly as the
# machine's and is not counted against the program, up to a few of them:
# with more, too much of the game was not heard as the program played it,
# and the run says loudly that it could not judge and fails (a skip would
# let a machine that keeps pausing pass this check unseen for ever). The
# best score is saved at the close.
#   tests/e2e/pulse_busy.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
. "$here/lib/pulse.sh"
. "$here/lib/busy.sh"
probe=
trap 'kill $probe 2> /dev/null || true; stop_busy; stop_pulse; rm -rf "$work"' EXIT
fail() { echo "pulse_busy.sh: $*" >&2; exit 1; }

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
c++ -O1 -pthread -o "$work/stall_probe" "$here/stall_probe.cpp"
printf 'E2E\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/dat/my.dat"
start_pulse "$work/run" || fail "no sound server"
"$work/stall_probe" "$work/stalls.txt" &
probe=$!
start_busy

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
click 20 280  # quit
answer_farewell $game "quitting" || fail "the game did not close"
game=
INSIDE

under_xvfb bash "$work/inside.sh" "$work"
stop_busy
kill $probe
wait $probe || fail "the stall probe failed"
probe=
streams=$(grep -c 'Created input' "$work/run/pulse.log" || true)
((streams >= 2)) || fail "the program did not play through the server (streams: $streams)"
read -r _ realtime < "$work/stalls.txt" || fail "the stall probe wrote nothing"
[ -f "$work/underruns.txt" ] || fail "the server's reports were not taken before the close"
echo "the program opened $streams streams; the machine stood still $(($(wc -l < "$work/stalls.txt") - 1))" \
  "times for over 10 ms (seen by probe threads with real-time priority: $realtime)"
# Each report of a stream running dry, with a pause of the machine (of any
# of its processors) that ended within 0.2 s of it, if any.
awk 'NR == FNR { if (FNR > 1) { late[++n] = $1; at[n] = $2; cpu[n] = $3 } else realtime = $2; next }
     { why = ""
       for (k = 1; k <= n; ++k)
         if (realtime == "yes" && at[k] >= $1 - 0.2 && at[k] <= $1 + 0.2)
           why = sprintf("processor %s stood still for %s ms until %.3f", cpu[k], late[k], at[k])
       print (why == "" ? "fault" : "machine"), $1, why }' \
  "$work/stalls.txt" "$work/underruns.txt" > "$work/verdicts.txt"
while read -r verdict at why; do
  if [ "$verdict" = machine ]; then
    echo "pulse_busy.sh: MACHINE PAUSE: a stream ran dry at $at while $why"
  else
    echo "pulse_busy.sh: a stream ran dry at $at with no pause of the machine"
  fi
done < "$work/verdicts.txt"
faults=$(grep -c '^fault' "$work/verdicts.txt" || true)
((faults == 0)) || fail "a stream of the program ran dry $faults times during the game"
excused=$(grep -c '^machine' "$work/verdicts.txt" || true)
max_excused=3
((excused <= max_excused)) ||
  fail "COULD NOT JUDGE: the machine stood still during $excused of the streams' under-runs" \
    "(more than $max_excused); the program's playing was not seen well enough to pass it"
lines=$(tr -d '\r' < "$work/dat/my.dat" | paste -sd ' ')
read -r name best flag _ <<< "$lines"
[ "$name $flag" = "E2E 1" ] && ((best > 0)) || fail "the best score was not saved: $lines"
echo "pulse_busy.sh: a whole game on a busy machine; no stream ran dry through the program" \
  "($excused times while the machine stood still); best $best"
