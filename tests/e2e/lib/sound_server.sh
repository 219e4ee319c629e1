# shellcheck shell=bash source-path=SCRIPTDIR
# One way to drive either private sound server from the end-to-end
# scripts: PulseAudio (lib/pulse.sh) or PipeWire with pipewire-pulse
# (lib/pipewire.sh). Both have a null sink "out", the default, whose
# monitor is recorded through the PulseAudio protocol the same way.
# Sourced, not run.
#   start_sound_server pulse|pipewire FOLDER
#                          starts it with FOLDER as XDG_RUNTIME_DIR; exports
#                          SOUND_SERVER and SOUND_FOLDER, so that the other
#                          functions work from any shell that inherits them
#                          (a script's inner shell under Xvfb, say)
#   stop_sound_server      stops it by its PIDs, waits for the end; does
#                          nothing when none runs
#   restart_sound_server   stops it and starts it again in the same folder,
#                          with the same sinks; returns once they are back
#   add_second_sink        adds a null sink "second" (not the default),
#                          which a restart brings back
#   underrun_times [SINCE] the wall-clock times of the server's reports of
#                          a stream running dry, one a line, from every
#                          start of the server; only those at or after SINCE
#                          when given (see pulse_underrun_times and
#                          pipewire_underrun_times for the lines counted)
#   record_monitor SINK FILE [STAMP_READS]
#                          records SINK's monitor into FILE in the
#                          background: 16-bit stereo at 44100 Hz, as the
#                          server plays it (a mono recording sums the two
#                          channels, and clips). Sets RECORDER_PID (parec);
#                          returns once the server lists the recorder (fails
#                          when it does not within 5 s). With the path of the
#                          built stamp_reads, FILE.stamps gets when each read
#                          came (see stamp_reads.cpp); parec's errors go to
#                          FILE.err
#   stop_recording         stops the recorder and waits for the file
#   recording_began FILE   the wall-clock time of FILE's first sample: from
#                          its stamps when there are some (no later than
#                          it), else from now less the recording's length
#                          (right after stop_recording)
#   heard_when FILE        heard_by_stamps (lib/stamps.sh) for FILE, from its
#                          stamps, which it needs
# A script that starts a server stops it in its EXIT trap.

_sound_server_lib=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=pulse.sh
source "$_sound_server_lib/pulse.sh"
# shellcheck source=pipewire.sh
source "$_sound_server_lib/pipewire.sh"
# shellcheck source=stamps.sh
source "$_sound_server_lib/stamps.sh"

start_sound_server() {
  case $1 in
    pulse)
      export SOUND_SERVER=pulse SOUND_FOLDER=$2
      rm -f "$2/pulse.pid" "$2/underruns.before" "$2/second" "$2"/pulse.*.log
      unset XDG_CONFIG_HOME XDG_STATE_HOME PW_FOLDER
      start_pulse "$2" || return 1
      echo "$PULSE_PID" > "$2/pulse.pid"
      ;;
    pipewire)
      export SOUND_SERVER=pipewire SOUND_FOLDER=$2
      start_pipewire "$2"
      ;;
    *)
      echo "sound_server.sh: no such server: $1 (pulse or pipewire)" >&2
      return 1
      ;;
  esac
}

stop_sound_server() {
  case ${SOUND_SERVER:-} in
    pulse)
      # The PID is read from the folder: a restart in another shell changed it.
      [ -f "$SOUND_FOLDER/pulse.pid" ] || return 0
      read -r PULSE_PID < "$SOUND_FOLDER/pulse.pid"
      rm -f "$SOUND_FOLDER/pulse.pid"
      [ "$(cat "/proc/$PULSE_PID/comm" 2> /dev/null)" = pulseaudio ] || PULSE_PID=
      stop_pulse
      ;;
    pipewire) stop_pipewire ;;
  esac
}

restart_sound_server() {
  case ${SOUND_SERVER:-} in
    pulse)
      # The new server writes a new pulse.log: the old one's reports are
      # kept, and the old log as pulse.N.log (N counting the starts).
      pulse_underrun_times >> "$SOUND_FOLDER/underruns.before"
      stop_sound_server
      local n
      n=$(($(find "$SOUND_FOLDER" -maxdepth 1 -name 'pulse.*.log' | wc -l) + 1))
      mv "$SOUND_FOLDER/pulse.log" "$SOUND_FOLDER/pulse.$n.log"
      start_pulse "$SOUND_FOLDER" || return 1
      echo "$PULSE_PID" > "$SOUND_FOLDER/pulse.pid"
      [ ! -f "$SOUND_FOLDER/second" ] || pulse_second_sink
      ;;
    pipewire) restart_pipewire ;;
    *)
      echo "sound_server.sh: no server to restart" >&2
      return 1
      ;;
  esac
}

add_second_sink() {
  case ${SOUND_SERVER:-} in
    pulse) touch "$SOUND_FOLDER/second" && pulse_second_sink ;;
    pipewire) pipewire_second_sink ;;
    *) return 1 ;;
  esac
}

pulse_second_sink() {
  pactl load-module module-null-sink sink_name=second > /dev/null
}

underrun_times() {
  case ${SOUND_SERVER:-} in
    pulse)
      { cat "$SOUND_FOLDER/underruns.before" 2> /dev/null || true; pulse_underrun_times; } |
        awk -v since="${1:-0}" '$1 >= since'
      ;;
    pipewire) pipewire_underrun_times "${1:-0}" ;;
    *) return 1 ;;
  esac
}

RECORDER_PID='' STAMPER_PID=''

record_monitor() {
  local sink=$1 file=$2 stamper=${3:-}
  local record=(parec -d "$sink.monitor" --raw --format=s16le --rate=44100 --channels=2
    --latency-msec=5)
  rm -f "$file.stamps" "$file.live"
  local recorders
  recorders=$(pactl list short source-outputs 2> /dev/null | wc -l)
  if [ -n "$stamper" ]; then
    mkfifo "$file.live"
    "$stamper" "$file" "$file.stamps" < "$file.live" &
    STAMPER_PID=$!
    "${record[@]}" > "$file.live" 2> "$file.err" &
  else
    "${record[@]}" > "$file" 2> "$file.err" &
  fi
  RECORDER_PID=$!
  recorder_shows "$recorders" || {
    echo "sound_server.sh: the recorder of $sink did not start within 5 s:" \
      "$(cat "$file.err" 2> /dev/null)" >&2
    return 1
  }
  [ "${SOUND_SERVER:-}" != pulse ] || pulse_low_latency_sink "$sink"
}

# recorder_shows RECORDERS-BEFORE: waits until the server lists one more
# recording stream than before, for at most 5 s.
recorder_shows() {
  local deadline=$((${EPOCHREALTIME/./} + 5000000))
  until (($(pactl list short source-outputs 2> /dev/null | wc -l) > $1)); do
    [ "${EPOCHREALTIME/./}" -lt "$deadline" ] && kill -0 "$RECORDER_PID" 2> /dev/null || return 1
    sleep 0.02
  done
}

# PulseAudio's null sink renders in blocks of 2 s while no client asked for
# less, and a freshly started one keeps that length when a low-latency
# client comes: what is played and recorded then comes up to 2 s late.
# Suspending and resuming the sink once the recorder is there makes it
# start again at the recorder's latency.
pulse_low_latency_sink() {
  pactl suspend-sink "$1" 1 && pactl suspend-sink "$1" 0
}

stop_recording() {
  if [ -n "$RECORDER_PID" ]; then
    kill -INT "$RECORDER_PID" 2> /dev/null || true
    wait "$RECORDER_PID" 2> /dev/null || true
  fi
  if [ -n "$STAMPER_PID" ]; then wait "$STAMPER_PID" 2> /dev/null || true; fi
  RECORDER_PID='' STAMPER_PID=''
}

# Each read's time less the time its bytes up to then take (176400 bytes a
# second) bounds when the first sample was heard; the least of them is the
# closest bound.
recording_began() {
  if [ -s "$1.stamps" ]; then
    awk '{ t = $1 - $2 / 176400; if (NR == 1 || t < b) b = t } END { printf "%.6f\n", b }' \
      "$1.stamps"
  else
    awk -v e="$EPOCHREALTIME" -v n="$(stat -c %s "$1")" 'BEGIN { printf "%.6f\n", e - n / 176400 }'
  fi
}

heard_when() {
  heard_by_stamps "$1.stamps" 176400
}
