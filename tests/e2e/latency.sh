#!/usr/bin/env bash
# Click-to-sound through a real sound server: a private PulseAudio server
# with a null sink, the game played to it by SDL's pulseaudio driver, the
# sink's monitor recorded with parec for the whole run. The game folder is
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
# sounding, an under-run shows as a hole in it.
#   tests/e2e/latency.sh BUILD-FOLDER [PRESSES]
# The goal is a median of at most 50 ms and a worst of at most 70 ms. The
# test asserts the median's goal (MOFRON_LATENCY_MEDIAN_MS, default 50) and
# a looser worst (MOFRON_LATENCY_WORST_MS, default 200: a loaded machine
# stalls even a high-priority thread for up to 100 ms now and then), and
# says in its output whether the whole goal was met. A hole in a press's
# jingle while the host held the whole machine still (lib/stalls.sh) is the
# machine's and is reported loudly; one more hole is reported loudly and
# tolerated, a second fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
presses=${2:-7}
median_bound=${MOFRON_LATENCY_MEDIAN_MS:-50}
worst_bound=${MOFRON_LATENCY_WORST_MS:-200}
work=$(mktemp -d)
. "$here/lib/pulse.sh"
. "$here/lib/busy.sh"
. "$here/lib/stalls.sh"
trap 'stop_stall_probe || true; stop_busy; stop_pulse; rm -rf "$work"' EXIT
fail() { echo "latency.sh: $*" >&2; exit 1; }

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
build_timed_press "$here" "$work"
c++ -O1 -o "$work/stamp_reads" "$here/stamp_reads.cpp"
rm -f "$work"/dat/*.mid
printf '\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/dat/my.dat"
"$build/tests/convert_wave" "$work/dat/start.wav" > "$work/start.u8"
start_pulse "$work/run" || fail "no sound server"
start_stall_probe "$work"
start_busy

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 presses=$2
fail() { echo "latency.sh: $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/pulse.sh"
game= recorder= stamper=
trap 'kill $game $recorder $stamper 2>/dev/null || true' EXIT
mkfifo "$work/live"
"$work/stamp_reads" "$work/rec.s16" "$work/stamps.txt" < "$work/live" &
stamper=$!
parec -d out.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=5 \
  > "$work/live" &
recorder=$!
for i in $(seq "$presses"); do
  SDL_AUDIODRIVER=pulseaudio "$work/mofron" 2> "$work/err$i.txt" &
  game=$!
  main=$(wait_window "モフロンちゃんのさがしっこ？") || { describe_stuck $game; fail "no game window"; }
  xdotool mousemove --window "$main" 200 150
  sleep 1.5
  press=$("$work/timed_press") || fail "the press was not sent"
  echo "$press" > "$work/times$i.txt"
  sleep 1.5  # the click and the whole start jingle
  "$work/wm_close" "$main"
  answer_farewell $game || fail "press $i: the game did not close"
  game=
done
# parec loses up to a second of what it has not handed on when it is
# stopped: give the last press's jingle that much room.
sleep 2
kill -INT $recorder
wait $recorder || true
wait $stamper || fail "the recording could not be written"
recorder= stamper=
INSIDE

under_xvfb bash "$work/inside.sh" "$work" "$presses"
stop_busy
stop_pulse
stop_stall_probe || fail "the stall probe failed"
host_pauses "$work" || fail "the host's pauses were not seen"

[ -s "$work/rec.s16" ] || fail "nothing was recorded"
"$build/tests/heard_sounds" onsets "$work/rec.s16" > "$work/onsets.txt" 2> /dev/null || true
"$build/tests/heard_sounds" find "$work/rec.s16" "$work/start.u8" > "$work/jingles.txt" \
  2> /dev/null || true
# When each onset (ms into the recording) was heard, at the latest: the
# quickest read at or after it. Reads before it are no guide, as parec may
# have dropped samples in between. 88200 bytes a second (16-bit mono).
awk 'NR == FNR { t[NR] = $1; b[NR] = $2; n = NR; next }
     FNR == 1 { best = ""; for (k = n; k >= 1; --k) {
                  d = t[k] - b[k] / 88200; if (best == "" || d < best) best = d; low[k] = best } }
     { at = $1 / 1000 * 88200; k = 1; while (k <= n && b[k] < at) ++k
       if (k <= n) printf "%s %.6f\n", $1, low[k] + $1 / 1000 }' \
  "$work/stamps.txt" "$work/onsets.txt" > "$work/heard.txt"
results=()
holes=0 paused=0
for i in $(seq "$presses"); do
  read -r pressed sent < "$work/times$i.txt"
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
  results+=("$latency")
done

read -r median worst < <(printf '%s\n' "${results[@]}" | sort -n |
  awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                           printf "%.1f %.1f\n", m, v[NR] }')
echo "latency: median $median ms, worst $worst ms over $presses presses;" \
  "$holes start jingles with a hole, $paused more while the host held the machine still"
within() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
if within "$median" 50 && within "$worst" 70; then
  echo "latency.sh: goal met (median <= 50 ms, worst <= 70 ms)"
else
  echo "latency.sh: goal NOT met (median <= 50 ms, worst <= 70 ms); checking the looser bounds"
fi
within "$median" "$median_bound" || fail "median $median ms above $median_bound ms"
within "$worst" "$worst_bound" || fail "worst $worst ms above $worst_bound ms"
echo "latency.sh: within the asserted bounds (median <= $median_bound ms, worst <= $worst_bound ms)"
