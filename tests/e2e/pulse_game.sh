#!/usr/bin/env bash
# A game heard through a real sound server: a private PulseAudio server, or
# a private PipeWire server with pipewire-pulse (lib/sound_server.sh), with
# a null sink, the game played to it by the SDL driver named or by the one
# the game chooses itself, the sink's monitor recorded in stereo with parec
# from before the program starts. In the recording: the title music, the
# click and the start jingle right after the press, the jingle whole (no
# drop-out), the ticks a second apart with the game music between them, a
# hit and misses each right after its press. Then the server is stopped in
# the middle of the game: the game goes on without sound, takes presses,
# closes normally and saves the score. Last, with no server at all in its
# folders (and none spawned for it), the program reports that it has no
# sound device, as it does without one, and ends.
#   tests/e2e/pulse_game.sh BUILD-FOLDER [pulse|pipewire] [DRIVER]
# DRIVER is what SDL_AUDIODRIVER is set to (pulseaudio, pipewire); none or
# empty leaves it unset, so that the game chooses (tests/e2e/pipewire_game.sh
# runs this through PipeWire).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
server=${2:-pulse}
driver=${3:-}
work=$(mktemp -d)
. "$here/lib/sound_server.sh"
. "$here/lib/stream_drivers.sh"
trap 'trap "" INT TERM HUP; stop_sound_server; rm -rf "$work"' EXIT
label="$server, SDL_AUDIODRIVER=${driver:-unset}"
fail() { echo "pulse_game.sh ($label): $*" >&2; exit 1; }
case $server in
  pulse | pipewire) ;;
  *) fail "no such sound server: $server (pulse or pipewire)" ;;
esac
if [ -n "$driver" ]; then export SDL_AUDIODRIVER=$driver; else unset SDL_AUDIODRIVER; fi

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
build_timed_press "$here" "$work"
c++ -O1 -o "$work/stamp_reads" "$here/stamp_reads.cpp"
printf 'E2E\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/dat/my.dat"
for name in 1 start time good gya1; do
  "$build/tests/convert_wave" "$work/dat/$name.wav" > "$work/$name.u8"
done
start_sound_server "$server" "$work/run" || fail "no sound server"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1
fail() { echo "pulse_game.sh: $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/picture.sh"
. "$work/sound_server.sh"
. "$work/stream_drivers.sh"
game=''
trap 'trap "" INT TERM HUP; kill -9 $game 2>/dev/null || true; stop_recording' EXIT

# press X Y: presses there and notes when, as "X Y SECONDS".
press() {
  xdotool mousemove --window "$main" "$1" "$2"
  local at
  at=$("$work/timed_press") || fail "the press was not sent"
  echo "$1 $2 ${at% *}" >> "$work/presses.txt"
}

record_monitor out "$work/rec.s16" "$work/stamp_reads"
"$work/mofron" 2> "$work/err.txt" &
game=$!
main=$(wait_window "モフロンちゃんのさがしっこ？") || { describe_stuck $game; fail "no game window"; }
echo "$EPOCHREALTIME" > "$work/shown.txt"
# A monitor's recording starts only some time after parec does.
sleep 3
press 200 150   # the title: a game starts
echo "click $(tail -n 1 "$work/presses.txt")"
stream_drivers > "$work/drivers.txt" || fail "the server did not list the program's streams"
sleep 4.5       # the jingle, then ticks with the game music between them
for _ in 1 2 3; do
  pair=$(wait_until 10 pair_on_screen "$main" "$work/cg" "$work/pair.png") || fail "no pair shows"
  centre=$(difference_centre "$work/cg" "$pair") || fail "pair $pair shows no difference"
  press $centre
  echo "pressed the difference of pair $pair at $centre"
  sleep 1.2
done
press 100 280   # below the cells: a miss
sleep 1.2
press 100 280
sleep 1.5
stop_recording
underrun_times "$(cat "$work/shown.txt")" > "$work/underruns.txt"

# The server goes away in the middle of the game.
stop_sound_server
sleep 1
kill -0 $game 2>/dev/null || fail "the program ended when the sound server went away"
press 100 280
sleep 1.5
press 100 280
sleep 1
kill -0 $game 2>/dev/null || fail "the program ended after presses without a sound server"
"$work/wm_close" "$main"
answer_farewell $game "the sound server went away" || fail "the game did not close"
game=

# No server at all when the program starts (and none spawned for it): as
# with no sound device, the report, and no game window. With PipeWire's
# folders, a session bus no longer there either.
echo "autospawn = no" > "$work/client.conf"
PULSE_CLIENTCONFIG="$work/client.conf" "$work/mofron" 2> "$work/err2.txt" &
game=$!
report=$(wait_window "モフロンちゃん") || {
  describe_stuck $game
  fail "no report without a sound server; the program said: $(cat "$work/err2.txt")"
}
[ -z "$(window_named "モフロンちゃんのさがしっこ？")" ] || fail "the game window is open"
xdotool windowfocus --sync "$report" key Return
wait_exit $game || fail "the program did not end after the report"
if wait $game; then fail "the program ended with status 0 without a sound server"; fi
game=
INSIDE

expected=$(expected_driver "$driver")
under_xvfb bash "$work/inside.sh" "$work"
drivers=$(sort -u "$work/drivers.txt" | paste -sd ' ')
echo "the program's streams came through SDL's ${drivers:-no} driver"
[ "$drivers" = "$expected" ] || fail "the program did not play through SDL's $expected driver"
underruns=$(wc -l < "$work/underruns.txt")
stop_sound_server
grep -q "No wave output devices available" "$work/err2.txt" ||
  fail "no report of the missing server on standard error: $(cat "$work/err2.txt")"

# The score file: saved at the close, after the server had gone.
lines=$(tr -d '\r' < "$work/dat/my.dat" | paste -sd ' ')
read -r name best flag score misses extra <<< "$lines"
echo "score file: $lines"
[ "$name $flag" = "E2E 1" ] && [ -z "${extra:-}" ] && [[ "$misses" =~ ^[0-9]+$ ]] &&
  ((misses >= 2)) || fail "the score file was not saved at the close: $lines"

# Times in ms from when the recording's first sample was heard, at the
# latest; places in the recording in ms from its first sample. A sound is
# timed by the recorder's reads after it, as the recorder may lose samples
# when the server runs late (lib/sound_server.sh).
rec="$work/rec.s16"
[ -s "$rec" ] || fail "nothing was recorded"
began=$(recording_began "$rec")
at_ms() { awk -v t="$1" -v b="$began" 'BEGIN { printf "%.1f\n", (t - b) * 1000 }'; }
heard_sounds() { "$build/tests/heard_sounds" --stereo "$@"; }
# find_sound NAME [MIN-SCORE]: where NAME is heard, a line each: its time,
# its place.
find_sound() {
  heard_sounds find "$rec" "$work/$1.u8" "${2:-0.5}" 2> /dev/null | heard_when "$rec" |
    awk -v b="$began" '{ printf "%.1f %s\n", ($3 - b) * 1000, $1 }'
}
size_ms() { awk -v n="$(stat -c %s "$work/$1.u8")" 'BEGIN { printf "%.1f", n * 1000 / 11025 }'; }
between() { awk -v v="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(v >= a && v <= b) }'; }

mapfile -t presses < <(while read -r x y t; do at_ms "$t"; done < "$work/presses.txt")
click=${presses[0]}
echo "presses at ${presses[*]} ms"

read -r heard heard_place < <(find_sound 1 | awk -v c="$click" '$1 >= c - 5') || true
[ -n "${heard:-}" ] || fail "the click is not in the recording"
# The title music plays before the click.
title=$(heard_sounds loud "$rec" "$(awk -v c="$heard_place" 'BEGIN { print c - 1000 }')" \
  "$heard_place" 2> /dev/null) || fail "the recording does not reach back a second before the click"
echo "title music: ${title}% of the second before the click is heard"
((title >= 50)) || fail "the title music is not heard"

echo "click heard at $heard ms, $(awk -v h="$heard" -v c="$click" 'BEGIN { print h - c }') ms after the press"
between "$heard" "$click" "$(awk -v c="$click" 'BEGIN { print c + 150 }')" ||
  fail "the click is not heard within 150 ms of the press"

read -r jingle jingle_place < <(find_sound start | awk -v h="$heard" '$1 > h') || true
[ -n "${jingle:-}" ] || fail "the start jingle is not in the recording"
click_end=$(awk -v h="$heard" -v s="$(size_ms 1)" 'BEGIN { print h + s }')
echo "start jingle at $jingle ms"
# Queued behind the click on its channel: at its end, or one block later.
between "$jingle" "$(awk -v e="$click_end" 'BEGIN { print e - 2 }')" \
  "$(awk -v e="$click_end" 'BEGIN { print e + 372 }')" ||
  fail "the start jingle does not follow the click (it ends at $click_end ms)"
heard_sounds intact "$rec" "$work/start.u8" "$jingle_place" 2> /dev/null ||
  fail "the start jingle has a drop-out"

jingle_end=$(awk -v j="$jingle" -v s="$(size_ms start)" 'BEGIN { print j + s }')
first_cell=${presses[1]}
found=$(find_sound time 0.3 | awk -v a="$jingle_end" -v b="$first_cell" '$1 >= a - 2 && $1 < b')
mapfile -t ticks < <(awk '{ print $1 }' <<< "$found")
mapfile -t tick_places < <(awk '{ print $2 }' <<< "$found")
echo "ticks at ${ticks[*]:-none} ms"
((${#ticks[@]} >= 3)) || fail "fewer than three ticks before the first cell press"
# The first tick may wait for the jingle; the others come a second apart.
for ((i = 2; i < ${#ticks[@]}; i++)); do
  apart=$(awk -v a="${ticks[i - 1]}" -v b="${ticks[i]}" 'BEGIN { print b - a }')
  between "$apart" 628 1372 || fail "ticks $apart ms apart"
done
# Between two ticks the game music plays on its own.
music=$(heard_sounds loud "$rec" \
  "$(awk -v t="${tick_places[0]}" -v s="$(size_ms time)" 'BEGIN { print t + s + 20 }')" \
  "$(awk -v t="${tick_places[1]}" 'BEGIN { print t - 20 }')" 2> /dev/null)
echo "game music: ${music}% of the time between the first two ticks is heard"
((music >= 50)) || fail "the game music is not heard"

# Each hit and miss follows a press; one waits at most for a tick that is
# still sounding. Presses during an answer's animation count for nothing.
follows_press() {
  local p
  for p in "${presses[@]:1}"; do
    between "$1" "$p" "$(awk -v p="$p" -v t="$(size_ms time)" 'BEGIN { print p + t + 150 }')" &&
      return 0
  done
  return 1
}
for sound in good gya1; do
  mapfile -t found < <(find_sound "$sound" | awk -v f="$first_cell" '$1 >= f { print $1 }')
  echo "$sound at ${found[*]:-none} ms"
  ((${#found[@]} >= 1)) || fail "no $sound in the recording"
  for at in "${found[@]}"; do
    follows_press "$at" || fail "$sound at $at ms follows no press"
  done
done
heard_sounds intact "$rec" "$work/good.u8" \
  "$(find_sound good | awk -v f="$first_cell" '$1 >= f { print $2; exit }')" 2> /dev/null ||
  fail "the hit sound has a drop-out"
echo "the sound server reported $underruns under-runs of a stream from the window's showing to the" \
  "server's stop (not asserted here; pulse_busy.sh checks a whole game)"
echo "pulse_game.sh ($label): every sound heard at its moment, and the game outlived its" \
  "sound server"
