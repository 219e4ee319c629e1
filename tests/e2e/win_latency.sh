#!/usr/bin/env bash
# Click-to-sound of the Windows build under Wine, measured as latency.sh
# measures the Linux build: a private PulseAudio server with a null sink,
# the game played to it by Wine's PulseAudio driver (waveOut in the game),
# the sink's monitor recorded for the whole run with the time each read
# came, every core kept busy by a loop at normal priority. The game folder
# is copied from the cross build without its music. Each press starts the
# program afresh, waits on the title, presses (timed_press) and later finds
# the press's own click in the recording by its waveform (heard_sounds
# find, the click as the game holds it): the first place the click begins
# after the moment the X server took the press.
# Wine's stream to the server runs dry now and then on a busy machine, and
# the server then plays sound the game never wrote (runs of full scale,
# repeats of earlier sound), also on the title before any press. Such junk
# is not taken for the click, a click it mangles counts as unheard, and it
# is counted and reported, not hidden: the server's reports of the stream
# running dry and the runs of full scale in the recording, over the run and
# in the second after each press. That the matcher takes nothing
# else for the click is checked in every run: on each title, between the
# picture being shown and the press, the click is not there, and nothing
# may be found as it. A press whose click is not found within a second is
# reported loudly as unheard.
#   tests/e2e/win_latency.sh LINUX-BUILD [WINDOWS-BUILD] [PRESSES]
# MOFRON_WIN_LATENCY_MUTE=1 gives the game a silent click of the same
# length, to check the test itself: every press must then be unheard and
# the run fail.
# The aim is every press heard and a median of at most 40 ms with every
# core busy; the test says whether it was met. It asserts what must hold
# whatever the load, so that it fails on a real fault and not on the
# machine's mood: a median of at most MOFRON_WIN_LATENCY_MEDIAN_MS (default
# 120), and every press but one heard within MOFRON_WIN_LATENCY_WORST_MS
# (default 300): a busy machine stalls Wine's input and sound threads as
# well as the game's now and then, by up to a second. The press left out is
# reported loudly. Set the first to 40 to check the aim's median.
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
if [ "${MOFRON_WIN_LATENCY_MUTE:-}" = 1 ]; then
  # The click's samples as silence (unsigned 8-bit 128), its header kept.
  click=$work/game/dat/1.wav
  [ "$(head -c 40 "$click" | tail -c 4)" = data ] || fail "1.wav is not a plain wave file"
  { head -c 44 "$click"; head -c $(($(stat -c %s "$click") - 44)) /dev/zero | tr '\0' '\200'; } \
    > "$work/silent.wav"
  mv "$work/silent.wav" "$click"
  echo "win_latency.sh: the game's click is silent: every press must be unheard"
fi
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
  echo "$EPOCHREALTIME" > "$work/title$i.txt"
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
# Every place the click begins, and every run of full scale (sound the
# game never wrote), with when each was heard at the latest. Parts of the
# start jingle and of the junk resemble the click up to a score of about
# 0.74 (seen with the click muted); the click itself scores 0.88 and more.
heard_times "$build" "$work" 1 0.8 > "$work/clicks.txt"
"$build/tests/heard_sounds" fullscale "$work/rec.s16" 2> /dev/null | awk '{ print $1 }' |
  offsets_heard "$work" > "$work/junk.txt" || true
# count_heard FILE FROM TO: how many of FILE's sounds were heard between.
count_heard() { awk -v a="$2" -v b="$3" '$2 > a && $2 < b' "$1" | wc -l; }
# plus TIME SECONDS: the wall-clock time that much later.
plus() { awk -v t="$1" -v d="$2" 'BEGIN { printf "%.6f", t + d }'; }
results=()
unheard=0 strays=0
for i in $(seq "$presses"); do
  read -r pressed sent < "$work/times$i.txt"
  read -r title < "$work/title$i.txt"
  # Nothing on the title before the press is the click.
  stray=$(count_heard "$work/clicks.txt" "$title" "$(plus "$pressed" -0.005)")
  if ((stray)); then
    echo "win_latency.sh: press $i: $stray sounds taken for the click on the title before the press"
    strays=$((strays + stray))
  fi
  junk=$(count_heard "$work/junk.txt" "$pressed" "$(plus "$pressed" 1)")
  read -r _ _ latency < <(first_after "$pressed" < "$work/clicks.txt") || latency=
  if [ -z "$latency" ] || ! awk -v l="$latency" 'BEGIN { exit !(l < 1000) }'; then
    echo "win_latency.sh: UNHEARD: press $i: its click is not heard within a second ($junk runs" \
      "of junk in that second)"
    unheard=$((unheard + 1))
    continue
  fi
  sending=$(awk -v p="$pressed" -v s="$sent" 'BEGIN { printf "%.1f", (s - p) * 1000 }')
  echo "press $i: heard after $latency ms (the press took $sending ms to reach the X server;" \
    "$junk runs of junk in the second after it)"
  results+=("$latency")
done
read -r first _ < "$work/times1.txt"
echo "junk: the server saw Wine's stream run dry $(pulse_underruns) times; the recording holds" \
  "$(wc -l < "$work/junk.txt") runs of full scale that the game never wrote," \
  "$(count_heard "$work/junk.txt" 0 "$first") of them before the first press"
((strays == 0)) || fail "$strays sounds on the titles were taken for the click: the matcher is wrong"
((${#results[@]})) || fail "no press was heard"
late=$(printf '%s\n' "${results[@]}" | awk -v b="$worst_bound" '$1 > b' | wc -l)
((unheard + late <= 1)) ||
  fail "$unheard presses of $presses unheard and $late heard later than $worst_bound ms"
((unheard + late == 0)) ||
  echo "win_latency.sh: LATE: one press unheard or heard later than $worst_bound ms, tolerated"
read -r median worst < <(printf '%s\n' "${results[@]}" | sort -n |
  awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                           printf "%.1f %.1f\n", m, v[NR] }')
echo "latency through Wine: median $median ms, worst $worst ms over ${#results[@]} presses heard;" \
  "$unheard unheard"
within() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
if within "$median" 40 && ((unheard == 0)); then
  echo "win_latency.sh: aim met (every press heard, median <= 40 ms)"
else
  echo "win_latency.sh: aim NOT met (every press heard, median <= 40 ms); checking the asserted bounds"
fi
within "$median" "$median_bound" || fail "median $median ms above $median_bound ms"
echo "win_latency.sh: within the asserted bounds (median <= $median_bound ms, every press but" \
  "one heard within $worst_bound ms)"
