# shellcheck shell=bash
# Which of SDL's sound drivers the program's playback streams came through,
# as the sound server shows them, so that a script run through PipeWire
# knows it judged the driver it meant to. Through a PulseAudio server every
# stream is a PulseAudio client's. PipeWire's PulseAudio server marks the
# streams of its own clients with client.api "pipewire-pulse" (those of
# PipeWire's ALSA plugin with "alsa"); a stream of SDL's pipewire driver is
# PipeWire's own and has no such mark. Sourced, not run; needs SOUND_SERVER
# (lib/sound_server.sh).
#   stream_drivers        prints, for each playback stream the server has
#                         now, the SDL driver it came through (pulseaudio,
#                         pipewire or alsa), one a line
#   end_effects_stream    has the server end the program's effects stream
#                         (the one not at the music's 44100 Hz), as when
#                         the output it plays on goes away; fails when there
#                         is none
#   expected_driver NAMED prints the driver the program should use: the one
#                         named (SDL_AUDIODRIVER), else the program's own
#                         choice: PipeWire's own driver where PipeWire
#                         plays, else PulseAudio's

stream_drivers() {
  pactl list sink-inputs | awk -v server="$SOUND_SERVER" '
    function flush() { if (n) print api }
    /^Sink Input #/ { flush(); ++n; api = server == "pulse" ? "pulseaudio" : "pipewire" }
    /^[ \t]*client\.api = / { split($0, v, "\""); api = v[2] == "pipewire-pulse" ? "pulseaudio" : v[2] }
    END { flush() }'
}

end_effects_stream() {
  local found input object
  found=$(pactl list sink-inputs | awk '
    function flush() { if (input != "" && effects) print input, object; input = "" }
    /^Sink Input #/ { flush(); input = substr($3, 2); object = ""; effects = 0 }
    /Sample Specification:/ { effects = !/ 44100Hz/ }
    /^[ \t]*object\.id = / { split($0, v, "\""); object = v[2] }
    END { flush() }' | head -n 1)
  read -r input object <<< "$found"
  [ -n "$input" ] || return 1
  if [ "$SOUND_SERVER" = pipewire ]; then
    pw-cli destroy "$object" > /dev/null
  else
    # PulseAudio's own command line, which pactl lacks a kill for.
    pactl load-module module-cli-protocol-unix > /dev/null &&
      pacmd kill-sink-input "$input" > /dev/null
  fi
}

expected_driver() {
  if [ -n "$1" ]; then
    echo "$1"
  elif [ "$SOUND_SERVER" = pipewire ]; then
    echo pipewire
  else
    echo pulseaudio
  fi
}
