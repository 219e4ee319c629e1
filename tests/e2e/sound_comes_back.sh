#!/usr/bin/env bash
# The game's sound follows the sound server through what a desktop does to
# it in the middle of a game, on PulseAudio and on PipeWire (there with the
# game's own choice of SDL driver, and with SDL's pipewire and pulseaudio
# drivers named). In each case, from the title into a game:
#   - only the effects' output is lost (the server ends the effects'
#     stream, as when the output a player named goes away): the game music
#     is heard throughout, in at least 90% of the 20 ms windows of the
#     1.5 s after, and a miss pressed 1.5 s after the loss is heard;
#   - the server is stopped and started again: once its sinks are back,
#     the recorder is started again; the game's sound is heard again within
#     2 s of the server's return, a miss pressed a second after the return
#     is heard within 2 s of the return too, and the ticks and the game
#     music go on after it;
#   - the default sink is switched to a second null sink: the server moves
#     the game's stream there (the game sets no target of its own); a miss
#     pressed 0.5 s later is heard on that sink's monitor;
#   - no click: the recordings of the game's start, of the server's return
#     and of the game's close hold no 5 ms of one channel at full scale;
#   - the game closes normally (the window manager's close, the farewell
#     answered) and saves its score.
# Each case also checks that the program's streams came through the SDL
# driver it is about (lib/stream_drivers.sh). A failing case says what it
# missed, and the next case runs; any failure fails the run. Prints, per
# case, when sound came back and when the miss was heard after the server's
# return, and when sound and the miss were heard on the second sink after
# the switch.
#   tests/e2e/sound_comes_back.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
. "$here/lib/sound_server.sh"
. "$here/lib/stream_drivers.sh"
trap 'trap "" INT TERM HUP; stop_sound_server; rm -rf "$work"' EXIT
label=''
fail() { echo "sound_comes_back.sh${label:+ ($label)}: $*" >&2; exit 1; }

# Server and SDL_AUDIODRIVER (none: the game chooses) of each case.
cases=("pulse -" "pipewire -" "pipewire pipewire" "pipewire pulseaudio")
failed=()

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
build_timed_press "$here" "$work"
c++ -O1 -o "$work/stamp_reads" "$here/stamp_reads.cpp"
for name in time gya1; do
  "$build/tests/convert_wave" "$work/dat/$name.wav" > "$work/$name.u8"
done

cat > "$work/inside.sh" << 'INSIDE'
set -euo pipefail
work=$1 dir=$2 label=$3
fail() { echo "sound_comes_back.sh ($label): $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/sound_server.sh"
. "$work/stream_drivers.sh"
game=''
trap 'trap "" INT TERM HUP; kill -9 $game 2> /dev/null || true; stop_recording' EXIT
note() { echo "$1 $EPOCHREALTIME" >> "$dir/times.txt"; }
# sleep_until T: waits until the wall-clock time T, if it is still ahead.
sleep_until() { sleep "$(awk -v t="$1" -v n="$EPOCHREALTIME" 'BEGIN { d = t - n; print (d > 0 ? d : 0) }')"; }

# press NAME X Y: presses there and notes when the X server took it.
press() {
  xdotool mousemove --window "$main" "$2" "$3"
  local at
  at=$("$work/timed_press") || fail "the press was not sent"
  echo "$1 ${at% *}" >> "$dir/times.txt"
}

record_monitor out "$dir/start.s16" "$work/stamp_reads"
"$work/mofron" 2> "$dir/err.txt" &
game=$!
main=$(wait_window "モフロンちゃんのさがしっこ？") || { describe_stuck $game; fail "no game window"; }
sleep 1.5   # the title music
press title 200 150
sleep 2.5   # the start jingle, then the game with its ticks and music
stream_drivers > "$dir/drivers.txt" || fail "the server did not list the program's streams"

# Only the effects' output lost, while the music plays on.
record_monitor out "$dir/alone.s16" "$work/stamp_reads"
sleep 0.5
end_effects_stream || fail "the server did not end the effects' stream"
lost=$EPOCHREALTIME
note effects_lost
sleep_until "$(awk -v l="$lost" 'BEGIN { printf "%.6f", l + 1.5 }')"
press miss0 100 280
sleep 1.2
stop_recording

note stopping
restart_sound_server || fail "the sound server did not come back"
returned=$EPOCHREALTIME
note returned
stop_recording   # it ended with the server
record_monitor out "$dir/back.s16" "$work/stamp_reads"
sleep_until "$(awk -v r="$returned" 'BEGIN { printf "%.6f", r + 1 }')"
press miss 100 280
sleep 1.8   # the miss sound, the next tick, the music
stop_recording
kill -0 $game 2> /dev/null || fail "the program ended when its sound server restarted"

record_monitor second "$dir/second.s16" "$work/stamp_reads"
sleep 0.3
pactl set-default-sink second
# Noted once pactl has returned: PulseAudio moves the streams before it
# answers, so sound may reach the second sink a few ms "before" this.
switched=$EPOCHREALTIME
note switched
sleep_until "$(awk -v s="$switched" 'BEGIN { printf "%.6f", s + 0.5 }')"   # moved within some 250 ms
press miss2 100 280
sleep 1.2
"$work/wm_close" "$main"
answer_farewell $game "closing" || fail "the game did not close"
game=''
note closed
sleep 0.3
stop_recording
INSIDE

# Seconds between two wall-clock times, in whole ms.
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }
# ms_in REC T [PLUS-MS]: where the wall-clock time T (plus PLUS-MS) lies in
# the recording, in ms from its start.
ms_in() { ms_between "$(recording_began "$1")" "$2" | awk -v p="${3:-0}" '{ print $1 + p }'; }
# at_wall REC MS: the wall-clock time that place in the recording was
# heard, at the latest (lib/sound_server.sh).
at_wall() { echo "$2" | heard_when "$1" | awk '{ print $2 }'; }
within() { awk -v v="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(v >= a && v <= b) }'; }

# heard REC SOUND AFTER [MIN-SCORE]: the wall-clock time of the first SOUND
# in the recording that begins at or after the wall-clock time AFTER.
heard() {
  "$build/tests/heard_sounds" --stereo find "$1" "$work/$2.u8" "${4:-0.5}" 2> /dev/null |
    heard_when "$1" | awk -v a="$3" '$3 >= a - 0.005 { print $3; exit }'
}

# missed REC PRESS: what the recording has after a press whose sound was
# not found, for the failure's message.
missed() {
  local began length near
  began=$(recording_began "$1")
  length=$(stat -c %s "$1" | awk '{ printf "%.0f", $1 / 176.4 }')
  near=$("$build/tests/heard_sounds" --stereo find "$1" "$work/gya1.u8" 0.2 2> /dev/null |
    awk -v b="$began" -v p="$2" '{ d = (b + $1 / 1000 - p) * 1000 } d >= -5 { printf "%.0f ms after the press (score %s)", d, $2; exit }')
  echo "(the recording runs from $(ms_between "$2" "$began") to" \
    "$(ms_between "$2" "$began" | awk -v n="$length" '{ print $1 + n }') ms after the press, sound in" \
    "$("$build/tests/heard_sounds" --stereo loud "$1" "$(ms_in "$1" "$2")" "$(ms_in "$1" "$2" 1000)" \
      2> /dev/null || echo "?")% of the second after it; the closest match: ${near:-none})"
}

size_ms() { awk -v n="$(stat -c %s "$work/$1.u8")" 'BEGIN { printf "%.0f", n * 1000 / 11025 }'; }
# A miss heard within a second of its press is that press's: the next
# press comes seconds later. How soon is printed, not judged here (a tick
# still sounding holds it back, and a busy machine more; latency.sh judges
# click-to-sound).
own_ms=1000

# no_click REC WHAT: no 5 ms of a channel at full scale anywhere in it.
no_click() {
  local runs status=0
  runs=$("$build/tests/heard_sounds" --stereo fullscale "$1" 2> /dev/null) || status=$?
  ((status != 2)) || fail "the recording of $2 could not be read"
  ((status == 0)) || fail "a click at $2: full scale for 5 ms or more at (ms, length, channel)" \
    "$(paste -sd ';' <<< "$runs")"
}

check_case() {
  local dir=$1
  declare -A at
  local name time
  while read -r name time; do at[$name]=$time; done < "$dir/times.txt"
  # The driver the case is about.
  local drivers
  drivers=$(sort -u "$dir/drivers.txt" | paste -sd ' ')
  [ "$drivers" = "$(cat "$dir/expected")" ] ||
    fail "the program's streams came through ${drivers:-no driver}, not $(cat "$dir/expected")"
  local rec
  for rec in start alone back second; do
    [ -s "$dir/$rec.s16" ] && [ -s "$dir/$rec.s16.stamps" ] ||
      fail "nothing recorded in $rec.s16 (the recorder said: $(cat "$dir/$rec.s16.err" 2> /dev/null))"
  done

  # The game's start: the title music before the click is heard.
  local title
  title=$("$build/tests/heard_sounds" --stereo loud "$dir/start.s16" \
    "$(ms_in "$dir/start.s16" "${at[title]}" -1000)" "$(ms_in "$dir/start.s16" "${at[title]}")" \
    2> /dev/null) ||
    fail "the recording of the game's start does not reach back a second before the click"
  ((title >= 50)) || fail "the title music is not heard before the click (${title}% of the second)"

  # (0) Only the effects' output lost: the music plays on throughout, and
  # the effects come back.
  local alone lost_ms miss after
  lost_ms=$(ms_in "$dir/alone.s16" "${at[effects_lost]}")
  alone=$("$build/tests/heard_sounds" --stereo loud "$dir/alone.s16" "$lost_ms" \
    "$((lost_ms + 1500))" 2> /dev/null) ||
    fail "the recording ends before 1.5 s after the effects' stream was ended"
  ((alone >= 90)) ||
    fail "the music is not heard throughout while the effects' output was lost (${alone}% of 1.5 s)"
  miss=$(heard "$dir/alone.s16" gya1 "${at[miss0]}")
  [ -n "$miss" ] || fail "the miss pressed after the effects' output was lost is not heard" \
    "$(missed "$dir/alone.s16" "${at[miss0]}")"
  after=$(ms_between "${at[miss0]}" "$miss")
  within "$after" -5 "$own_ms" || fail "the miss after the effects' loss is heard $after ms after its press"
  echo "$label: the effects' stream ended: sound in ${alone}% of the 1.5 s after; a miss pressed" \
    "$(ms_between "${at[effects_lost]}" "${at[miss0]}") ms after it heard $after ms after its press"

  # (a) The server's return: sound back within 2 s (the first sound in a
  # recording started after the return: no later than that), then the miss
  # right after its press.
  local back_began first back_ms tick
  back_began=$(recording_began "$dir/back.s16")
  first=$("$build/tests/heard_sounds" --stereo onsets "$dir/back.s16" 2> /dev/null | head -n 1)
  [ -n "$first" ] || fail "no sound after the server's return"
  first=$(at_wall "$dir/back.s16" "$first")
  back_ms=$(ms_between "${at[returned]}" "$first")
  ((back_ms <= 2000)) || fail "the sound came back $back_ms ms after the server's return" \
    "(at the latest: the recorder started $(ms_between "${at[returned]}" "$back_began") ms after it)"
  miss=$(heard "$dir/back.s16" gya1 "${at[miss]}")
  [ -n "$miss" ] ||
    fail "the miss pressed after the server's return is not heard $(missed "$dir/back.s16" "${at[miss]}")"
  after=$(ms_between "${at[miss]}" "$miss")
  within "$after" -5 "$own_ms" || fail "the miss is heard $after ms after its press"
  # The press is due a second after the return; one the script sent late
  # (a busy machine) is said so, and then the sound's return above judges.
  local returned_ms pressed_ms
  returned_ms=$(ms_between "${at[returned]}" "$miss")
  pressed_ms=$(ms_between "${at[returned]}" "${at[miss]}")
  if ((pressed_ms <= 1500)); then
    ((returned_ms <= 2000)) || fail "the miss is heard $returned_ms ms after the server's return"
  else
    echo "sound_comes_back.sh ($label): LATE PRESS: the script pressed the miss only" \
      "$pressed_ms ms after the server's return (a busy machine)"
  fi
  local miss_end
  miss_end=$(awk -v m="$miss" -v s="$(size_ms gya1)" 'BEGIN { printf "%.6f", m + s / 1000 }')
  # A tick under the game music matches less well than a sound alone.
  tick=$(heard "$dir/back.s16" time "$miss_end" 0.3)
  [ -n "$tick" ] || fail "no tick after the miss once the server was back"
  local music
  music=$("$build/tests/heard_sounds" --stereo loud "$dir/back.s16" \
    "$(ms_in "$dir/back.s16" "$miss_end" 20)" "$(ms_in "$dir/back.s16" "$miss_end" 520)" \
    2> /dev/null) || fail "the recording after the server's return ends before half a second after the miss"
  ((music >= 50)) || fail "the game music is not heard after the miss (${music}% of half a second)"
  echo "$label: the server was away for $(ms_between "${at[stopping]}" "${at[returned]}") ms;" \
    "sound back $back_ms ms after its return (at the latest:" \
    "the recorder started $(ms_between "${at[returned]}" "$back_began") ms after it); the miss" \
    "heard $returned_ms ms after the return, $after ms after its press; the next tick" \
    "$(ms_between "$miss_end" "$tick") ms after its end, sound in ${music}% of the half second after it"

  # (b) The switch to the second sink.
  local moved switched_ms
  miss=$(heard "$dir/second.s16" gya1 "${at[miss2]}")
  [ -n "$miss" ] || fail "the miss pressed after the switch is not heard on the second sink" \
    "$(missed "$dir/second.s16" "${at[miss2]}")"
  after=$(ms_between "${at[miss2]}" "$miss")
  within "$after" -5 "$own_ms" || fail "the miss on the second sink is heard $after ms after its press"
  switched_ms=$(ms_between "${at[switched]}" "$miss")
  moved=$("$build/tests/heard_sounds" --stereo onsets "$dir/second.s16" 2> /dev/null | head -n 1)
  [ -n "$moved" ] || fail "no sound on the second sink"
  moved=$(ms_between "${at[switched]}" "$(at_wall "$dir/second.s16" "$moved")")
  echo "$label: sound on the second sink $moved ms after the switch; the miss pressed at +500 ms" \
    "heard $switched_ms ms after the switch, $after ms after its press"

  # (c) No click at the start, the return and the close; the recording of
  # the close goes on past the program's end.
  local covered
  covered=$(awk -v b="$(recording_began "$dir/second.s16")" -v n="$(stat -c %s "$dir/second.s16")" \
    'BEGIN { printf "%.6f", b + n / 176400 }')
  awk -v c="$covered" -v e="${at[closed]}" 'BEGIN { exit !(c >= e) }' ||
    fail "the recording of the close ends before the program did"
  no_click "$dir/start.s16" "the game's start"
  no_click "$dir/back.s16" "the server's return"
  no_click "$dir/second.s16" "the switch and the game's close"

  local lines name_ best flag score misses
  lines=$(tr -d '\r' < "$work/dat/my.dat" | paste -sd ' ')
  read -r name_ best flag score misses _ <<< "$lines"
  [ "$name_ $flag" = "E2E 1" ] && [[ "$misses" =~ ^[0-9]+$ ]] && ((misses >= 2)) ||
    fail "the score file was not saved at the close: $lines"
  echo "$label: streams through SDL's $drivers driver; no click; closed normally, score file:" \
    "$lines (best $best, score $score)"
}

for i in "${!cases[@]}"; do
  read -r server driver <<< "${cases[i]}"
  dir=$work/case$i
  mkdir -p "$dir"
  if [ "$driver" = - ]; then
    unset SDL_AUDIODRIVER
    label="$server, the game's choice of driver"
  else
    export SDL_AUDIODRIVER=$driver
    label="$server, SDL_AUDIODRIVER=$driver"
  fi
  printf 'E2E\r\n0\r\n0\r\n0\r\n0\r\n' > "$work/dat/my.dat"
  start_sound_server "$server" "$dir/run" || fail "no sound server"
  expected_driver "${SDL_AUDIODRIVER:-}" > "$dir/expected"
  add_second_sink || fail "no second sink"
  # A case that fails is told and the next one runs: the cases differ in
  # what they find.
  if under_xvfb bash "$work/inside.sh" "$work" "$dir" "$label"; then
    stop_sound_server
    (check_case "$dir") || failed+=("$label")
  else
    stop_sound_server
    failed+=("$label")
  fi
done
label=''
((${#failed[@]} == 0)) || fail "FAILED in ${#failed[@]} of ${#cases[@]} cases: $(printf '%s; ' "${failed[@]}")"
echo "sound_comes_back.sh: in ${#cases[@]} cases the sound came back after the server's restart" \
  "and followed the switch of sink, without a click"
