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

expected_driver() {
  if [ -n "$1" ]; then
    echo "$1"
  elif [ "$SOUND_SERVER" = pipewire ]; then
    echo pipewire
  else
    echo pulseaudio
  fi
}
