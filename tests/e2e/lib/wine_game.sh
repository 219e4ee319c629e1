# shellcheck shell=bash source-path=SCRIPTDIR
# One game of the Windows build under Wine, played and heard as the Linux
# scripts play and hear the Linux build. Sourced, not run.
#
# Outside the X session:
#   wine_game_tools LINUX-BUILD WORK   copies the shared helpers into WORK,
#                          builds the press, recording and closing tools, and
#                          makes the sounds to look for (WORK/NAME.u8) and the
#                          result picture (WORK/ending.bmp)
#   check_heard LINUX-BUILD WORK       checks that every effect was heard at
#                          its moment in WORK/rec.s16 (see below)
# Inside the X session (the helpers sourced from WORK):
#   linux_title_frame LINUX-BUILD WORK  the Linux build's title frame, shot
#                          into WORK/linux_title.png
#   start_recording WORK / stop_recording   the null sink's monitor, recorded
#                          with the time each read came (stamp_reads)
#   play_one_game PROGRAM CG WORK   starts PROGRAM (a Unix path) under Wine,
#                          checks its title against the Linux frame, starts a
#                          game, hits the pair's difference, misses once,
#                          misses on to the result screen and quits; the
#                          farewell is answered and the exit status must be 0.
#                          Each press is noted in WORK/presses.txt as
#                          "WHAT X Y SECONDS".
#   play_heard PROGRAM CG WORK LINUX-BUILD SCRIPT   play_one_game recorded,
#                          then check_heard; see there (needs lib/stalls.sh
#                          and its probe writing WORK/stalls.txt)

# shellcheck source=stamps.sh
source "$(dirname "${BASH_SOURCE[0]}")/stamps.sh"

# Milliseconds within which a press's sound must be heard: Wine's sound
# path adds its own buffering to the game's, and one press is judged as
# win_latency.sh judges its worst.
wine_heard_within_ms=${MOFRON_WIN_HEARD_MS:-300}

wine_game_tools() {
  local build=$1 work=$2 e2e name
  e2e=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cp "$e2e"/lib/*.sh "$work/"
  c++ -O1 -o "$work/wm_close" "$e2e/wm_close.cpp" -lX11
  c++ -O1 -o "$work/timed_press" "$e2e/timed_press.cpp" -lX11 -lXtst
  c++ -O1 -o "$work/stamp_reads" "$e2e/stamp_reads.cpp"
  for name in 1 start time good gya1 katan; do
    "$build/tests/convert_wave" "$build/game/dat/$name.wav" > "$work/$name.u8" || return 1
  done
  cp "$build/assets/embedded/ending.bmp" "$work/ending.bmp"
}

linux_title_frame() {
  local build=$1 work=$2 game window
  mkdir -p "$work/linux"
  cp -r "$build/game/mofron" "$build/game/cg" "$build/game/dat" "$work/linux/"
  SDL_AUDIODRIVER=dummy "$work/linux/mofron" > "$work/linux/out.txt" 2>&1 &
  game=$!
  window=$(wait_window "モフロンちゃんのさがしっこ？") || { echo "no Linux game window" >&2; return 1; }
  linux_shows_title() { shot "$window" "$work/linux_title.png" &&
    looks_like "$work/linux_title.png" "$work/linux/cg/start.bmp" 400x300+0+0; }
  wait_until 30 linux_shows_title || { echo "the Linux build shows no title" >&2; return 1; }
  "$work/wm_close" "$window"
  answer_farewell "$game" "closing the Linux build"
}

# answer_wine_farewell PID [WHEN]: as answer_farewell (x11.sh), for a
# program under Wine, whose dialog window exists a moment before it is
# shown and can take the focus: the Return goes to it once it is viewable.
window_viewable() { xwininfo -id "$1" 2> /dev/null | grep -q 'Map State: IsViewable'; }
answer_wine_farewell() {
  local dialog status=0 when=${2:+ $2}
  dialog=$(wait_window "モフロンちゃん") || { echo "no farewell dialog$when" >&2; return 1; }
  wait_until 10 window_viewable "$dialog" || { echo "the farewell dialog is not shown$when" >&2; return 1; }
  xdotool windowfocus --sync "$dialog" key Return
  wait_exit "$1" || { echo "the program did not end after the farewell$when" >&2; return 1; }
  wait "$1" || status=$?
  ((status == 0)) || { echo "the program ended with status $status$when" >&2; return 1; }
}

start_recording() {
  local work=$1
  mkfifo "$work/live"
  "$work/stamp_reads" "$work/rec.s16" "$work/stamps.txt" < "$work/live" &
  stamper=$!
  parec -d out.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=5 \
    > "$work/live" &
  recorder=$!
}

# parec loses what it holds when stopped: the last sound gets time to pass.
stop_recording() {
  sleep 2
  kill -INT "$recorder"
  wait "$recorder" || true
  wait "$stamper" || { echo "the recording could not be written" >&2; return 1; }
  recorder='' stamper=''
}

play_one_game() {
  local program=$1 cg=$2 work=$3 round pair centre
  wine_click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
  # press WHAT X Y: a press there, noted with the moment the X server took it.
  wine_press() {
    xdotool mousemove --window "$main" "$2" "$3"
    local at
    at=$("$work/timed_press") || { echo "the press was not sent" >&2; return 1; }
    echo "$1 $2 $3 ${at% *}" >> "$work/presses.txt"
  }
  wine "$program" > "$work/game_out.txt" 2>&1 &
  game=$!
  # The first start in a fresh prefix is slow.
  main=$(wait_window "モフロンちゃんのさがしっこ？" 60) || { echo "no game window" >&2; return 1; }
  wine_shows_title() { shot "$main" "$work/title.png" &&
    looks_like "$work/title.png" "$work/linux_title.png" 400x300+0+0; }
  wait_until 30 wine_shows_title ||
    { echo "the title differs from the Linux build's frame" >&2; return 1; }
  sleep 1.5  # the title music plays on its own first
  wine_press start 200 150 || return 1
  sleep 4.5  # the jingle, then the clock's ticks
  pair=$(wait_until 30 pair_on_screen "$main" "$cg" "$work/pair.png") ||
    { echo "no pair picture after the press on the title" >&2; return 1; }
  centre=$(difference_centre "$cg" "$pair") || return 1
  # shellcheck disable=SC2086
  wine_press hit $centre || return 1
  echo "pair $pair: pressed its difference at $centre"
  sleep 1.5
  wine_press miss 100 280 || return 1
  sleep 1.5
  for round in $(seq 100); do
    xdotool mousemove --window "$main" 100 280 click --repeat 20 --delay 50 1
    on_result_screen "$main" "$work/ending.bmp" "$work/result.png" && break
    [ "$round" -lt 100 ] || { echo "no result screen" >&2; return 1; }
  done
  echo "result screen after $round rounds of misses"
  sleep 2  # the result screen's sound
  wine_click 20 280  # quit
  answer_wine_farewell "$game" "quitting" || return 1
  game=
}

# score_after_one_hit FILE: the score file a new player leaves after one
# game with one hit: the shipped empty name, best score 1, the flag, the
# game's score 1 and the misses, each line ended by CR LF. Prints the
# misses; shows the bytes and fails otherwise.
score_after_one_hit() {
  local best flag last misses extra
  read -r best flag last misses extra <<< "$(tr -d '\r' < "$1" | paste -sd ' ')"
  if [ "$(head -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] &&
     [ "$best $flag $last" = "1 1 1" ] && [ -z "${extra:-}" ] &&
     [[ "$misses" =~ ^[0-9]+$ ]] && ((misses >= 2)) &&
     [ "$(tr -cd '\r' < "$1" | wc -c)" -eq 5 ] && [ "$(tr -cd '\n' < "$1" | wc -c)" -eq 5 ] &&
     awk '!/\r$/ { exit 1 }' "$1"; then
    echo "$misses"
    return 0
  fi
  od -c "$1" >&2
  return 1
}

# A game whose sounds were not all heard at their moments is played again,
# at most twice more, saying FLAKY loudly with the longest time the stall
# probe (lib/stalls.sh, started by the calling script into WORK) saw the
# whole machine stand still during it: a machine busy with other work, or
# held by its host, can stall Wine's own sound thread, which the game does
# not control. A third such game fails.
play_heard() {
  local program=$1 cg=$2 work=$3 build=$4 script=$5 attempt began again
  for attempt in 1 2 3; do
    rm -f "$work/presses.txt" "$work/rec.s16" "$work/stamps.txt" "$work/live"
    began=$EPOCHREALTIME
    start_recording "$work"
    play_one_game "$program" "$cg" "$work" || return 1
    stop_recording || return 1
    check_heard "$build" "$work" && return 0
    again=
    ((attempt == 3)) || again="; playing once more"
    echo "$script: FLAKY: not every sound was heard at its moment (above); the machine stood still" \
      "for up to $(stood_still_ms "$work" "$began" "$EPOCHREALTIME") ms at a time in that game$again"
  done
  return 1
}

# offsets_heard WORK: for each offset (ms into WORK/rec.s16, 16-bit mono)
# on standard input, prints "OFFSET-MS SECONDS": the latest wall-clock time
# it can have been heard, from the reads near it (lib/stamps.sh): the
# server rewinds its sink each time Wine's stream comes back after running
# dry, which doubles stretches of the recording.
offsets_heard() {
  heard_by_nearby_reads "$1/stamps.txt" 88200
}

# heard_times LINUX-BUILD WORK SOUND [MIN-SCORE]: offsets_heard for each
# place SOUND begins in the recording.
heard_times() {
  "$1/tests/heard_sounds" find "$2/rec.s16" "$2/$3.u8" "${4:-0.5}" 2> /dev/null |
    awk '{ print $1 }' | offsets_heard "$2"
}

# pressed WHAT WORK: the moment of that press.
pressed() { awk -v w="$1" '$1 == w { print $4; exit }' "$2/presses.txt"; }

# first_after TIME: of the heard_times lines on standard input, the first
# heard at or after TIME (less 5 ms for the clocks' grain), as
# "OFFSET-MS TIME DELAY-MS".
first_after() {
  awk -v p="$1" '$2 >= p - 0.005 { printf "%s %s %.1f\n", $1, $2, ($2 - p) * 1000; exit }'
}

# Every effect at its moment: the click and the start jingle after the
# press on the title, the jingle whole, three ticks or more a second apart,
# the hit sound after the hit, the miss sound after the miss, and the
# result screen's sound. Prints what it found; fails at the first fault.
check_heard() {
  local build=$1 work=$2 start hit miss jingle offset at delay ticks
  [ -s "$work/rec.s16" ] || { echo "nothing was recorded" >&2; return 1; }
  start=$(pressed start "$work") hit=$(pressed hit "$work") miss=$(pressed miss "$work")
  [ -n "$start" ] && [ -n "$hit" ] && [ -n "$miss" ] || { echo "presses missing" >&2; return 1; }
  within() { awk -v d="$1" -v b="$wine_heard_within_ms" 'BEGIN { exit !(d <= b) }'; }
  # heard WHAT SOUND PRESS-TIME: the sound follows the press in time.
  heard() {
    local found
    found=$(heard_times "$build" "$work" "$2" | first_after "$3")
    read -r offset at delay <<< "$found"
    [ -n "${delay:-}" ] || { echo "$1: ${2}.wav is not heard after the press" >&2; return 1; }
    echo "$1: ${2}.wav heard $delay ms after the press"
    within "$delay" ||
      { echo "$1: ${2}.wav heard $delay ms after the press, later than $wine_heard_within_ms ms" >&2; return 1; }
  }
  heard "title press" 1 "$start" || return 1
  # The jingle is queued behind the click on its channel: it starts at the
  # click's end, or one block (at most 372 ms) later.
  local click_offset=$offset click_end gap
  click_end=$(awk -v o="$click_offset" -v n="$(stat -c %s "$work/1.u8")" 'BEGIN { print o + n * 1000 / 11025 }')
  read -r offset jingle _ < <(heard_times "$build" "$work" start | awk -v c="$click_offset" '$1 > c') ||
    { echo "the start jingle is not heard after the click" >&2; return 1; }
  gap=$(awk -v j="$offset" -v e="$click_end" 'BEGIN { printf "%.0f", j - e }')
  echo "title press: start.wav heard $gap ms after the click's end"
  ((gap >= -2 && gap <= 372)) || { echo "the start jingle does not follow the click" >&2; return 1; }
  "$build/tests/heard_sounds" intact "$work/rec.s16" "$work/start.u8" "$offset" > /dev/null 2>&1 ||
    { echo "the start jingle has a drop-out" >&2; return 1; }
  mapfile -t ticks < <(heard_times "$build" "$work" time 0.3 |
    awk -v a="$jingle" -v b="$hit" '$2 > a && $2 < b { print $2 }')
  echo "ticks heard: ${#ticks[@]} between the jingle and the hit"
  ((${#ticks[@]} >= 3)) || { echo "fewer than three ticks" >&2; return 1; }
  local i apart
  for ((i = 2; i < ${#ticks[@]}; i++)); do
    apart=$(awk -v a="${ticks[i - 1]}" -v b="${ticks[i]}" 'BEGIN { printf "%.0f", (b - a) * 1000 }')
    ((apart >= 628 && apart <= 1372)) || { echo "ticks $apart ms apart" >&2; return 1; }
  done
  heard "hit" good "$hit" || return 1
  heard "miss" gya1 "$miss" || return 1
  [ -n "$(heard_times "$build" "$work" katan | first_after "$miss")" ] ||
    { echo "the result screen's sound is not heard" >&2; return 1; }
  echo "result screen: katan.wav heard"
}
