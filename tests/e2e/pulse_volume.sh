#!/usr/bin/env bash
# The player's volume, heard through a private PulseAudio server. The
# game's effects alone are recorded (parec --monitor-stream on the effects'
# stream, so the music's stream is left out) from the title screen through
# the click and the start jingle, once at full volume and once started with
# --volume 20. At 20 % the jingle must be as loud as at full volume times
# the square of the volume (0.04, within 15 %), and heard as long, down to
# a floor scaled the same way (within 40 ms): its quiet parts and its fading
# tail are not rounded away to silence. Prints both levels and lengths.
#   tests/e2e/pulse_volume.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
. "$here/lib/sound_server.sh"
trap 'trap "" INT TERM HUP; stop_sound_server; rm -rf "$work"' EXIT
fail() { echo "pulse_volume.sh: $*" >&2; exit 1; }
unset SDL_AUDIODRIVER

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
"$build/tests/convert_wave" "$work/dat/start.wav" > "$work/start.u8"
start_sound_server pulse "$work/run" || fail "no sound server"

cat > "$work/inside.sh" << 'INSIDE'
set -euo pipefail
work=$1
fail() { echo "pulse_volume.sh: $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/sound_server.sh"
game='' recorder=''
trap 'trap "" INT TERM HUP; kill -9 $game $recorder 2> /dev/null || true; stop_recording' EXIT

# The game's playback streams "index rate channels", one a line.
streams() {
  pactl list short sink-inputs | awk '{ print $1, $(NF), $(NF - 1) }'
}
two_streams() { [ "$(streams | wc -l)" -eq 2 ]; }

for volume in 100 20; do
  printf 'E2E\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/dat/my.dat"
  # A recorder of the whole sink from before the start keeps the null sink
  # at a short latency (lib/sound_server.sh); its recording is not used.
  record_monitor out "$work/all$volume.s16" || fail "the sink's recorder did not start"
  "$work/mofron" --volume $volume 2> "$work/err$volume.txt" &
  game=$!
  main=$(wait_window "モフロンちゃんのさがしっこ？") || fail "no game window"
  wait_until 10 two_streams || fail "the game has not its two streams: $(streams | paste -sd ';')"
  # The music plays in stereo at 44100 Hz; the effects at the mixer's format.
  effects=$(streams | awk '!($2 == "44100Hz" && $3 == "2ch") { print $1 }')
  [ "$(echo "$effects" | wc -w)" -eq 1 ] || fail "no one effects' stream: $(streams | paste -sd ';')"
  parec --monitor-stream="$effects" --raw --format=s16le --rate=44100 --channels=2 \
    --latency-msec=5 > "$work/v$volume.s16" 2> "$work/v$volume.err" &
  recorder=$!
  sleep 0.5
  xdotool mousemove --window "$main" 200 150 click 1
  sleep 3
  kill -INT $recorder 2> /dev/null ||
    fail "the recorder ended early at volume $volume: $(cat "$work/v$volume.err")"
  wait $recorder 2> /dev/null || true
  recorder=''
  "$work/wm_close" "$main"
  answer_farewell $game "at volume $volume" || fail "the game did not close"
  game=''
  stop_recording
done
INSIDE

under_xvfb bash "$work/inside.sh" "$work"

# 1 step of the mixer's bytes, full scale 1; scaled like the sound at 20 %.
floor100=$(awk 'BEGIN { printf "%.6f", 1 / 128 }')
declare -A level end
for volume in 100 20; do
  rec=$work/v$volume.s16
  [ -s "$rec" ] || fail "nothing recorded at volume $volume: $(cat "$rec.err" 2> /dev/null)"
  at=$("$build/tests/heard_sounds" --stereo find "$rec" "$work/start.u8" 0.5 2> /dev/null |
    awk '{ print $1; exit }')
  [ -n "$at" ] || fail "the start jingle is not heard at volume $volume"
  floor=$(awk -v f="$floor100" -v v="$volume" 'BEGIN { printf "%.8f", f * (v / 100) ^ 2 }')
  read -r level[$volume] end[$volume] <<< "$("$build/tests/heard_sounds" --stereo level "$rec" \
    "$work/start.u8" "$at" "$floor" 2> /dev/null)" || fail "the jingle at volume $volume cannot be measured"
  echo "volume $volume %: the jingle at $at ms, RMS ${level[$volume]}, heard for ${end[$volume]} ms" \
    "down to $floor"
done
ratio=$(awk -v a="${level[20]}" -v b="${level[100]}" 'BEGIN { printf "%.4f", a / b }')
echo "pulse_volume.sh: at 20 % the jingle is ${ratio} as loud as at full volume (0.04 expected)" \
  "and heard for ${end[20]} ms against ${end[100]} ms"
awk -v r="$ratio" 'BEGIN { exit !(r >= 0.034 && r <= 0.046) }' ||
  fail "at 20 % the jingle is $ratio as loud as at full volume, not 0.04 within 15 %"
((end[100] >= 300)) || fail "at full volume the jingle is heard for only ${end[100]} ms"
awk -v a="${end[20]}" -v b="${end[100]}" 'BEGIN { d = a - b; exit !(d >= -40 && d <= 40) }' ||
  fail "at 20 % the jingle is heard for ${end[20]} ms, at full volume for ${end[100]} ms"
echo "pulse_volume.sh: the volume scales the sound whole"
