# A private PulseAudio server for the end-to-end scripts: its own runtime
# folder, one null sink named "out" whose monitor "out.monitor" can be
# recorded. Sourced, not run. Works as root (the server only warns).
#   start_pulse FOLDER   starts it with FOLDER as XDG_RUNTIME_DIR (created
#                        0700), exports XDG_RUNTIME_DIR, PULSE_PID and
#                        PULSE_STARTED (the wall-clock time from which its
#                        log counts), and waits until it answers; its log
#                        is FOLDER/pulse.log
#   stop_pulse           stops it by its PID and waits for its end
# A script that starts one stops it in its EXIT trap, so a failing test
# leaves no server behind.

start_pulse() {
  local folder=$1
  mkdir -p "$folder"
  chmod 0700 "$folder"
  export XDG_RUNTIME_DIR=$folder
  # No user configuration, no autospawned second server, no D-Bus session.
  export PULSE_RUNTIME_PATH=$folder/pulse PULSE_STATE_PATH=$folder/state
  export PULSE_CONFIG_PATH=$folder/config HOME=${HOME:-$folder}
  unset PULSE_SERVER DBUS_SESSION_BUS_ADDRESS
  PULSE_STARTED=$EPOCHREALTIME
  export PULSE_STARTED
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n --log-level=debug --log-time=true \
    --load="module-null-sink sink_name=out" --load=module-native-protocol-unix \
    > "$folder/pulse.log" 2>&1 &
  PULSE_PID=$!
  export PULSE_PID
  for _ in $(seq 100); do
    pactl info > /dev/null 2>&1 && { pulse_clock; return 0; }
    kill -0 "$PULSE_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "pulse.sh: the private sound server did not start:" >&2
  tail -n 20 "$folder/pulse.log" >&2
  stop_pulse
  return 1
}

# Where the log's clock starts, on the wall clock: the server notes the
# client a pactl call makes, so that note's time and the call's midpoint
# give it to within a few ms (the start of the process is later than
# PULSE_STARTED by as much as its loading takes, 0.1 s and more).
pulse_clock() {
  local before after noted
  before=$EPOCHREALTIME
  pactl info > /dev/null 2>&1 || return 0
  after=$EPOCHREALTIME
  noted=$(awk -F '[(|]' '/client.c: Created/ { t = $2 } END { print t }' "$XDG_RUNTIME_DIR/pulse.log")
  [ -n "$noted" ] || return 0
  PULSE_STARTED=$(awk -v b="$before" -v a="$after" -v n="$noted" 'BEGIN { printf "%.6f", (a + b) / 2 - n }')
}

stop_pulse() {
  [ -n "${PULSE_PID:-}" ] || return 0
  kill "$PULSE_PID" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$PULSE_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$PULSE_PID" 2>/dev/null || true
  wait "$PULSE_PID" 2>/dev/null || true
  PULSE_PID=
}

# Prints the wall-clock time of each of the server's reports so far of a
# playback stream running dry, one a line.
pulse_underrun_times() {
  awk -F '[(|]' -v start="$PULSE_STARTED" '/nderrun (of|on) / { printf "%.3f\n", start + $2 }' \
    "$XDG_RUNTIME_DIR/pulse.log"
}

# Counts the server's reports of a playback stream running dry so far.
pulse_underruns() {
  pulse_underrun_times | wc -l
}

# Says where a program that does not answer is waiting: each thread's
# kernel wait and, when gdb is there, every thread's stack.
describe_stuck() {
  echo "threads of $1 wait in: $(ps -L -o comm=,wchan= -p "$1" | paste -sd ',')"
  command -v gdb > /dev/null &&
    gdb -p "$1" -batch -ex "thread apply all bt" 2> /dev/null | grep -E '^#|^Thread' | head -80
  return 0
}
