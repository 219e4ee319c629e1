#!/usr/bin/env bash
# Click-to-sound of the Windows build under Wine, measured as latency.sh
# measures the Linux build: a private PulseAudio server with a null sink,
# the game played to it by Wine's PulseAudio driver (waveOut in the game),
# the sink's monitor recorded for the whole run with the time each read
# came, every core kept busy by a loop at normal priority. The game folder
# is copied from the cross build without its music, so the click on the
# title is the first sound after silence. Each press starts the program
# afresh, waits on the title, presses (timed_press) and later finds the
# click's onset in the recording. Prints every press, the median and the
# worst. Under Wine on a busy machine about one press in ten is not heard
# within a second (not seen without the load, nor on Linux): one such press
# is reported loudly and left out of the figures, a second fails.
#   tests/e2e/win_latency.sh LINUX-BUILD [WINDOWS-BUILD] [PRESSES]
# The goal is a median of at most 60 ms, met on a lightly loaded machine
# and missed on a heavily loaded one (the README has both figures). The test
# asserts what must hold whatever the load, so that it fails on a real
# fault and not on the machine's mood: a median of at most
# MOFRON_WIN_LATENCY_MEDIAN_MS (default 120) and a worst of at most
# MOFRON_WIN_LATENCY_WORST_MS (default 300: a busy machine stalls Wine's own
# sound thread as well as the game's now and then). Set the first to 60 to
# check the goal itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
win_build=${2:-$source_dir/build-win64}
presses=${3:-7}
median_bound=${MOFRON_WIN_LATENCY_MEDIAN_MS:-120}
worst_bound=${MOFRON_WIN_LATENCY_WORST_MS:-300}
fail() { echo "win_latency.sh: $*" >&2; exit 1; }

[ -f "$win_build/game/mofron.exe" ] ||
  fail "no game/mofron.exe in $win_build: the Windows build is made by scripts/build-windows"
work=$(mktemp -d)
prefix="$work/prefix"
# shellcheck source=lib/x11.sh
source "$here/lib/x11.sh"
# shellcheck source=lib/pulse.sh
source "$here/lib/pulse.sh"
# shellcheck source=lib/busy.sh
source "$here/lib/busy.sh"
# shellcheck source=lib/wine.sh
source "$here/lib/wine.sh"
# shellcheck source=lib/wine_game.sh
source "$here/lib/wine_game.sh"
cleanup() {
  local status=$?
  stop_busy
  WINEPREFIX=$prefix stop_wine || status=1
  stop_pulse
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

mkdir "$work/game"
cp -r "$win_build/game/mofron.exe" "$win_build/game/cg" "$win_build/game/dat" "$work/game/"
[ ! -d "$win_build/game/fonts" ] || cp -r "$win_build/game/fonts" "$work/game/"
# The mixer's settings as shipped: the wave mapper.
[ ! -f "$win_build/game/MIXER.INI" ] || cp "$win_build/game/MIXER.INI" "$work/game/"
rm -f "$work"/game/dat/*.mid
printf '\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/game/dat/my.dat"
wine_game_tools "$build" "$work" || fail "the test's tools could not be made"
start_pulse "$work/run" || fail "no sound server"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 prefix=$2 presses=$3
fail() { echo "win_latency.sh: $*" >&2; exit 1; }
for lib in x11 picture pulse wine wine_game; do . "$work/$lib.sh"; done
game= recorder= stamper=
trap 'kill $game $recorder $stamper 2>/dev/null || true' EXIT
shows_title() { shot "$main" "$work/title.png" &&
  looks_like "$work/title.png" "$work/game/cg/start.bmp" 400x300+0+0; }
# start_on_title N WHEN: starts the game (its standard error in errN.txt)
# and waits for its title: under Wine the window can be there a good while
# before the title is drawn and takes presses, the longer the busier the
# machine.
start_on_title() {
  wine "$work/game/mofron.exe" 2> "$work/err$1.txt" &
  game=$!
  main=$(wait_window "モフロンちゃんのさがしっこ？" 60) || fail "$2: no game window"
  wait_until 30 shows_title || fail "$2: no title picture"
}
start_wine "$prefix" || fail "no Wine prefix"
# The first program to sound in a new prefix waits while Wine sets up its
# sound devices (up to two seconds seen): that is Wine's, once, and not
# what a player's click meets, so one start with its title comes first.
start_on_title 0 "the first start"
"$work/wm_close" "$main"
answer_wine_farewell $game "the first start" || fail "the first start: the game did not close"
start_recording "$work"
for i in $(seq "$presses"); do
  start_on_title "$i" "press $i"
  xdotool mousemove --window "$main" 200 150
  sleep 1.5
  "$work/timed_press" > "$work/times$i.txt" || fail "the press was not sent"
  sleep 1.5  # the click and the whole start jingle
  "$work/wm_close" "$main"
  answer_wine_farewell $game "press $i" || fail "press $i: the game did not close"
  game=
done
stop_recording || fail "no recording"
stop_wine || fail "Wine processes were left"
INSIDE

start_busy
under_xvfb bash "$work/inside.sh" "$work" "$prefix" "$presses"
stop_busy
stop_pulse

[ -s "$work/rec.s16" ] || fail "nothing was recorded"
"$build/tests/heard_sounds" onsets "$work/rec.s16" 2> /dev/null | offsets_heard "$work" > "$work/heard.txt"
results=()
unheard=0
for i in $(seq "$presses"); do
  read -r pressed sent < "$work/times$i.txt"
  # The click is the first onset heard after the press.
  read -r _ heard < <(awk -v p="$pressed" '$2 > p' "$work/heard.txt") ||
    fail "press $i: no sound after the press in the recording"
  latency=$(awk -v p="$pressed" -v h="$heard" 'BEGIN { printf "%.1f", (h - p) * 1000 }')
  if ! awk -v l="$latency" 'BEGIN { exit !(l < 1000) }'; then
    echo "win_latency.sh: UNHEARD: press $i: nothing heard within a second (the first sound" \
      "came after $latency ms)"
    unheard=$((unheard + 1))
    ((unheard <= 1)) || fail "a second press with nothing heard within a second"
    continue
  fi
  sending=$(awk -v p="$pressed" -v s="$sent" 'BEGIN { printf "%.1f", (s - p) * 1000 }')
  echo "press $i: heard after $latency ms (the press took $sending ms to reach the X server)"
  results+=("$latency")
done
read -r median worst < <(printf '%s\n' "${results[@]}" | sort -n |
  awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                           printf "%.1f %.1f\n", m, v[NR] }')
echo "latency through Wine: median $median ms, worst $worst ms over ${#results[@]} presses heard;" \
  "$unheard not heard within a second"
within() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
within "$median" "$median_bound" || fail "median $median ms above $median_bound ms"
within "$worst" "$worst_bound" || fail "worst $worst ms above $worst_bound ms"
echo "win_latency.sh: within the asserted bounds (median <= $median_bound ms, worst <= $worst_bound ms)"
