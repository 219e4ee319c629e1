#!/usr/bin/env bash
# Click-to-sound through a real sound server: a private PulseAudio server,
# or a private PipeWire server as a desktop runs it (wireplumber and
# pipewire-pulse beside it), with a null sink, the game played to it, the
# sink's monitor recorded in stereo with parec for the whole run (a mono
# recording sums the channels and clips). The game folder is
# copied without its music, so the click on the title is the first sound
# after silence. Each press starts the program afresh, waits on the title,
# presses (timed_press: the moment the X server took the press, without the
# start-up of a tool like xdotool, which takes up to 150 ms on a busy
# machine) and later finds the click's onset in the recording.
# The recording's clock comes from stamp_reads, which notes when each of
# parec's reads came: a sample was heard no later than the read that
# brought it, so the quickest read at or after an onset bounds when it was
# heard, and the server's and parec's buffering count against the game,
# never for it. One recording for the whole run, started before the first
# program: a monitor recording started shortly before each press came with
# a backlog of 50 to 80 ms that no read shows, and taking the clock from
# the moment parec is stopped is off by whatever it drops then.
# Every core is kept busy meanwhile by a loop at normal priority, as on a
# family's machine that is building or browsing at the same time.
# Prints every press, the median and the worst.
# The start jingle that follows each click must be whole: with nothing else
# sounding, an under-run shows as a hole in it. While a press sounds, the
# server is asked which of SDL's drivers the game's streams came through.
#   tests/e2e/latency.sh BUILD-FOLDER [PRESSES] [SERVER] [DRIVER]
# SERVER is pulse (the default) or pipewire. DRIVER is named to the game in
# SDL_AUDIODRIVER; left out it is pulseaudio through PulseAudio, and the
# game's own choice through PipeWire; given empty, SDL_AUDIODRIVER is unset
# and the game chooses.
# Through PulseAudio the goal is a median of at most 50 ms and a worst of
# at most 70 ms. The test asserts the median's goal
# (MOFRON_LATENCY_MEDIAN_MS, default 50) and a looser worst
# (MOFRON_LATENCY_WORST_MS, default 200: a loaded machine stalls even a
# high-priority thread for up to 100 ms now and then), and says in its
# output whether the whole goal was met.
# Through PipeWire, by SDL's pipewire driver (the game's choice there), the
# test asserts the goal itself, a median of at most 30 ms and a worst of at
# most 50 ms (the same two variables change it); by SDL's pulseaudio driver
# PulseAudio's bounds hold. Both on
# the presses the machine ran steadily for: a press whose sound was on its
# way while the host held the whole machine still (lib/stalls.sh) judges
# the host and is set aside, loudly. So that enough presses are judged, the
# presses begin once the host lets the loaded machine run steadily (waiting
# up to 20 minutes), and fewer than half of them judged fails the run as
# not judged.
# A hole in a press's jingle while the host held the whole machine still is
# the machine's and is reported loudly; one more hole is reported loudly
# and tolerated, a second fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
presses=${2:-7}
server=${3:-pulse}
fail() { echo "latency.sh: $*" >&2; exit 1; }
case $server in
  pulse)
    driver=${4-pulseaudio} goal_median=50 goal_worst=70 worst_default=200 aside_paused=no ;;
  pipewire)
    driver=${4-} goal_median=30 goal_worst=50 worst_default=50 aside_paused=yes ;;
  *) fail "no such sound server: $server (pulse or pipewire)" ;;
esac
# SDL's pulseaudio driver asks any server for PulseAudio's buffering: its
# goal is PulseAudio's, through PipeWire too.
if [ "$driver" = pulseaudio ]; then goal_median=50 goal_worst=70 worst_default=200; fi
median_bound=${MOFRON_LATENCY_MEDIAN_MS:-$goal_median}
worst_bound=${MOFRON_LATENCY_WORST_MS:-$worst_default}
work=$(mktemp -d)
. "$here/lib/sound_server.sh"
. "$here/lib/stream_drivers.sh"
. "$here/lib/busy.sh"
. "$here/lib/stalls.sh"
trap 'trap "" INT TERM HUP; stop_recording; stop_stall_probe || true; stop_busy; stop_sound_server
  rm -rf "$work"' EXIT

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
build_timed_press "$here" "$work"
c++ -O1 -o "$work/stamp_reads" "$here/stamp_reads.cpp"
rm -f "$work"/dat/*.mid
printf '\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/dat/my.dat"
"$build/tests/convert_wave" "$work/dat/start.wav" > "$work/start.u8"
start_sound_server "$server" "$work/run" || fail "no sound server"
start_stall_probe "$work"
start_busy
if [ "$aside_paused" = yes ]; then
  wait_for_steady_host "$work" 1200 ||
    fail "COULD NOT JUDGE: the host kept the machine from running steadily"
fi
named=${driver:-unset, the game chooses}
echo "latency.sh: through $server, SDL_AUDIODRIVER $named"
record_monitor out "$work/rec.stereo" "$work/stamp_reads"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 presses=$2 driver=$3
fail() { echo "latency.sh: $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/sound_server.sh"
. "$work/stream_drivers.sh"
if [ -n "$driver" ]; then export SDL_AUDIODRIVER=$driver; else unset SDL_AUDIODRIVER; fi
game=
trap 'kill $game 2>/dev/null || true' EXIT
for i in $(seq "$presses"); do
  "$work/mofron" 2> "$work/err$i.txt" &
  game=$!
  main=$(wait_window "モフロンちゃんのさがしっこ？") || { describe_stuck $game; fail "no game window"; }
  xdotool mousemove --window "$main" 200 150
  sleep 1.5
  press=$("$work/timed_press") || fail "the press was not sent"
  echo "$press" > "$work/times$i.txt"
  sleep 1.5  # the click and the whole start jingle
  stream_drivers > "$work/drivers$i.txt" || fail "press $i: the server did not list its streams"
  "$work/wm_close" "$main"
  answer_farewell $game || fail "press $i: the game did not close"
  game=
done
INSIDE

under_xvfb bash "$work/inside.sh" "$work" "$presses" "$driver"
# parec loses up to a second of what it has not handed on when it is
# stopped: give the last press's jingle that much room.
sleep 2
stop_recording
stop_busy
stop_sound_server
stop_stall_probe || fail "the stall probe failed"
host_pauses "$work" || fail "the host's pauses were not seen"

[ -s "$work/rec.stereo" ] || fail "nothing was recorded"
[ -s "$work/rec.stereo.stamps" ] || fail "the recording's reads were not noted"
# The game plays the same sound on both channels; the left one, as 16-bit
# mono, is what heard_sounds reads.
sox -t raw -e signed -b 16 -c 2 -r 44100 "$work/rec.stereo" -t raw -c 1 "$work/rec.s16" remix 1 ||
  fail "the recording could not be read"
"$build/tests/heard_sounds" onsets "$work/rec.s16" > "$work/onsets.txt" 2> /dev/null || true
"$build/tests/heard_sounds" find "$work/rec.s16" "$work/start.u8" > "$work/jingles.txt" \
  2> /dev/null || true
# When each onset was heard, at the latest (lib/sound_server.sh).
heard_when "$work/rec.stereo" < "$work/onsets.txt" > "$work/heard.txt"
want=$(expected_driver "$driver")
results=()
holes=0 paused=0 aside=0
for i in $(seq "$presses"); do
  read -r pressed sent < "$work/times$i.txt"
  [ -s "$work/drivers$i.txt" ] || fail "press $i: the game had no stream on the server"
  came=$(sort -u "$work/drivers$i.txt" | paste -sd ' ')
  [ "$came" = "$want" ] ||
    fail "press $i: the game's streams came through SDL's $came driver, not $want"
  # The click is the first onset heard after the press.
  read -r onset heard < <(awk -v p="$pressed" '$2 > p' "$work/heard.txt") ||
    fail "press $i: no sound after the press in the recording"
  latency=$(awk -v p="$pressed" -v h="$heard" 'BEGIN { printf "%.1f", (h - p) * 1000 }')
  awk -v l="$latency" 'BEGIN { exit !(l < 1000) }' ||
    fail "press $i: nothing heard within a second of the press"
  # With nothing else sounding, a drop-out in the start jingle is a hole.
  read -r jingle _ < <(awk -v o="$onset" '$1 > o' "$work/jingles.txt") ||
    fail "press $i: no start jingle in the recording"
  if ! whole=$("$build/tests/heard_sounds" intact "$work/rec.s16" "$work/start.u8" "$jingle" \
    2>&1); then
    # The quietest part of the jingle, on the wall clock: the recording's
    # start is the click's onset heard less its place in the recording.
    at=$(sed -n 's/.* at +\([0-9]*\) ms$/\1/p' <<< "$whole")
    hole=$(awk -v h="$heard" -v o="$onset" -v j="$jingle" -v a="${at:-0}" \
      'BEGIN { printf "%.3f", h + (j + a - o) / 1000 }')
    if paused_at "$work" "$hole"; then
      echo "latency.sh: MACHINE PAUSE: press $i: the start jingle has a hole at $hole, while the" \
        "host held the machine still: $whole"
      paused=$((paused + 1))
    else
      echo "latency.sh: DROP-OUT: press $i: the start jingle has a hole: $whole"
      holes=$((holes + 1))
      ((holes <= 1)) || fail "a second start jingle with a hole"
    fi
  fi
  sending=$(awk -v p="$pressed" -v s="$sent" 'BEGIN { printf "%.1f", (s - p) * 1000 }')
  echo "press $i: heard after $latency ms (the press took $sending ms to reach the X server);" \
    "start jingle: $(tail -n 1 <<< "$whole")"
  if [ "$aside_paused" = yes ] && stood_still "$work" "$pressed" "$heard"; then
    echo "latency.sh: MACHINE PAUSE: press $i set aside: the host held the machine still for" \
      "$(stood_still_ms "$work" "$pressed" "$heard") ms while its click was on its way"
    aside=$((aside + 1))
    continue
  fi
  results+=("$latency")
done

judged=${#results[@]}
((judged * 2 >= presses && judged > 0)) ||
  fail "COULD NOT JUDGE: the host held the machine still during $aside of $presses presses;" \
    "only $judged were judged"
read -r median worst < <(printf '%s\n' "${results[@]}" | sort -n |
  awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                           printf "%.1f %.1f\n", m, v[NR] }')
echo "latency: through $server, SDL's $want driver: median $median ms, worst $worst ms over" \
  "$judged presses ($aside set aside for the host's pauses); $holes start jingles with a hole," \
  "$paused more while the host held the machine still"
within() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
goal="median <= $goal_median ms, worst <= $goal_worst ms"
if within "$median" "$goal_median" && within "$worst" "$goal_worst"; then
  echo "latency.sh: goal met ($goal)"
else
  echo "latency.sh: goal NOT met ($goal); checking the asserted bounds"
fi
within "$median" "$median_bound" || fail "median $median ms above $median_bound ms"
within "$worst" "$worst_bound" || fail "worst $worst ms above $worst_bound ms"
echo "latency.sh: within the asserted bounds (median <= $median_bound ms, worst <= $worst_bound ms)"
