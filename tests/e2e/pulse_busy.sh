#!/usr/bin/env bash
# A whole game through a real sound server on a busy machine: a private
# PulseAudio server, or a private PipeWire server as a desktop runs it
# (wireplumber and pipewire-pulse beside it), with a null sink, every core
# kept busy by a loop at normal priority, and a game played from the title
# to the result screen (a hit whenever the pair is recognised, else a
# miss), so that the click, the jingle, ticks, hits, level-ups, misses,
# both tunes and the result screen's sounds all go through the server.
# While the first tune and the result screen's music play, the server is
# asked which of SDL's drivers the game's streams came through. From the
# program's start until the result screen's music has played, the server
# must report no stream of the program running dry; PipeWire reports one
# late cycle of its graph while it takes in a new stream, so through
# PipeWire the reports count from the moment the game's window showed.
# Running dry when the program closes its devices is no fault (nothing is
# left to play), so the reports are taken before the close. Nor is running
# dry while the host held the whole machine still (lib/stalls.sh): a
# report that comes with such a pause is the machine's, not the program's,
# and is summed up loudly. Only the time the machine ran steadily judges
# the program: when the host left less than 10 seconds of the game steady,
# the run says loudly that it could not judge and fails (a pass would let a
# machine that keeps pausing hide the program for ever); so the game
# starts only once the host lets the loaded machine run steadily, waiting
# up to 20 minutes for it. The best score is saved at the close.
#   tests/e2e/pulse_busy.sh BUILD-FOLDER [SERVER] [DRIVER]
# SERVER is pulse (the default) or pipewire. DRIVER is named to the game in
# SDL_AUDIODRIVER; left out it is pulseaudio through PulseAudio, and the
# game's own choice through PipeWire; given empty, SDL_AUDIODRIVER is unset
# and the game chooses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
server=${2:-pulse}
fail() { echo "pulse_busy.sh: $*" >&2; exit 1; }
case $server in
  pulse) driver=${3-pulseaudio} ;;
  pipewire) driver=${3-} ;;
  *) fail "no such sound server: $server (pulse or pipewire)" ;;
esac
work=$(mktemp -d)
. "$here/lib/sound_server.sh"
. "$here/lib/stream_drivers.sh"
. "$here/lib/busy.sh"
. "$here/lib/stalls.sh"
trap 'trap "" INT TERM HUP; stop_stall_probe || true; stop_busy; stop_recording; stop_sound_server; rm -rf "$work"' EXIT

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
printf 'E2E\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/dat/my.dat"
start_sound_server "$server" "$work/run" || fail "no sound server"
# PulseAudio's null sink renders 2 s ahead whenever no client asks for less
# (a sound card's sink takes back what it rendered; the null sink does
# not), so a stream that comes to it alone waits up to 2 s for its first
# request. The game reopens a stream that waits that long, which leaves the
# sink without a client again: a loop no desktop shows. A recorder of the
# monitor, kept for the whole run, holds the sink at a short period, as the
# scripts that record the game have it.
[ "$server" != pulse ] || record_monitor out "$work/monitor.s16" || fail "the sink's monitor is not recorded"
start_stall_probe "$work"
start_busy
wait_for_steady_host "$work" 1200 || fail "COULD NOT JUDGE: the host kept the machine from running steadily"
named=${driver:-unset, the game chooses}
echo "pulse_busy.sh: through $server, SDL_AUDIODRIVER $named"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 driver=$2
fail() { echo "pulse_busy.sh: $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/picture.sh"
. "$work/sound_server.sh"
. "$work/stream_drivers.sh"
if [ -n "$driver" ]; then export SDL_AUDIODRIVER=$driver; else unset SDL_AUDIODRIVER; fi
game=
trap 'kill -9 $game 2>/dev/null || true' EXIT
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

"$work/mofron" 2> "$work/err.txt" &
game=$!
main=$(wait_window "モフロンちゃんのさがしっこ？") || { describe_stuck $game; fail "no game window"; }
echo "$EPOCHREALTIME" > "$work/shown.txt"
sleep 2
echo "$EPOCHREALTIME" > "$work/judged.txt"
click 200 150
sleep 1.5
stream_drivers > "$work/drivers1.txt" || fail "the server did not list its streams"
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
stream_drivers > "$work/drivers2.txt" || fail "the server did not list its streams"
underrun_times > "$work/underruns.txt"
echo "$EPOCHREALTIME" >> "$work/judged.txt"
click 20 280  # quit
answer_farewell $game "quitting" || fail "the game did not close"
game=
INSIDE

under_xvfb bash "$work/inside.sh" "$work" "$driver"
stop_busy
stop_stall_probe || fail "the stall probe failed"
[ -s "$work/stalls.txt" ] || fail "the stall probe wrote nothing"
[ -f "$work/underruns.txt" ] || fail "the server's reports were not taken before the close"
want=$(expected_driver "$driver")
# The sound effects and the tune each have a stream of their own.
streams=$(wc -l < "$work/drivers1.txt")
((streams >= 2)) || fail "the program did not play through the server (streams: $streams)"
came=$(sort -u "$work/drivers1.txt" "$work/drivers2.txt" | paste -sd ' ')
[ "$came" = "$want" ] || fail "the game's streams came through SDL's $came driver, not $want"
echo "the program played $streams streams through SDL's $want driver; the machine stood still" \
  "$(($(wc -l < "$work/stalls.txt") - 1)) times for over 4 ms"
{ read -r began; read -r ended; } < "$work/judged.txt" || fail "the game's start and end were not noted"
since=0
[ "$server" != pipewire ] || read -r since < "$work/shown.txt"
host_pauses "$work" || fail "the host's pauses were not seen"
awk -v s="$since" '$1 >= s' "$work/underruns.txt" | pause_verdicts "$work" > "$work/verdicts.txt"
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
echo "pulse_busy.sh: a whole game on a busy machine through $server; no stream ran dry through the program" \
  "in $steady s of steady running ($excused times while the machine stood still); best $best"
