# shellcheck shell=bash
# A private PipeWire server for the end-to-end scripts, as a desktop runs
# it: pipewire, its session manager wireplumber and its PulseAudio server
# pipewire-pulse, on a session bus of their own, with one null sink named
# "out" whose monitor "out.monitor" can be recorded, through pipewire-pulse,
# by the same parec and pactl calls as with lib/pulse.sh. Sourced, not run.
#   start_pipewire FOLDER   starts it with FOLDER as XDG_RUNTIME_DIR
#                           (created 0700) and FOLDER/config, FOLDER/state
#                           as XDG_CONFIG_HOME and XDG_STATE_HOME, exports
#                           them, DBUS_SESSION_BUS_ADDRESS, PW_FOLDER and
#                           PW_WALL_OFFSET (wall clock minus the logs' clock,
#                           see pipewire_clock), and waits until "out" is the
#                           default sink; the logs are FOLDER/NAME.log (a
#                           restart starts NAME.2.log and so on, counted in
#                           FOLDER/starts), the PIDs FOLDER/pids/NAME
#   stop_pipewire           stops the servers and their bus by their PIDs,
#                           waits for their end (kill -9 after 5 s)
#   restart_pipewire        stops pipewire, wireplumber and pipewire-pulse,
#                           keeps the bus and the folders, starts them again
#                           and waits until every sink is back and the
#                           default is one of them
#   pipewire_second_sink    adds a second null sink named "second" (not the
#                           default); a restart brings it back
#   pipewire_underrun_times [SINCE]   the servers' reports of a stream
#                           running late, on the wall clock (see below)
# A script that starts one stops it in its EXIT trap, so a failing test
# leaves no server behind. Every function works from any shell that has
# the exported variables (a script's inner shell under Xvfb, say): the
# PIDs are kept in files, not in one shell's variables.
# Without the session bus wireplumber ends at once, and then a client's
# stream waits for ever for a sink: the bus is part of the server here.

PW_STOP_SECONDS=5
PW_START_SECONDS=15

start_pipewire() {
  local folder=$1
  mkdir -p "$folder" "$folder/pids" "$folder/config/pipewire/pipewire.conf.d" "$folder/state"
  chmod 0700 "$folder"
  export PW_FOLDER=$folder XDG_RUNTIME_DIR=$folder
  export XDG_CONFIG_HOME=$folder/config XDG_STATE_HOME=$folder/state HOME=${HOME:-$folder}
  # A leftover PulseAudio setting from lib/pulse.sh in the same script would
  # send pactl and the game there; a remote name would send them elsewhere.
  unset PULSE_SERVER PULSE_RUNTIME_PATH PULSE_STATE_PATH PULSE_CONFIG_PATH \
    PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR
  # wireplumber remembers the streams' volumes and targets and the chosen
  # default sink; a run starts with none of it.
  rm -rf "$folder/state/wireplumber" "$folder/config/pipewire/pipewire.conf.d"/*
  rm -f "$folder"/pipewire*.log "$folder"/wireplumber*.log
  pipewire_sink_fragment out 2000 > "$folder/config/pipewire/pipewire.conf.d/out.conf"
  local dbus_pid
  dbus_pid=$(dbus-daemon --session --fork --print-pid=1 --nopidfile \
    --address="unix:path=$folder/bus" 2> "$folder/dbus.log") || {
    echo "pipewire.sh: the session bus did not start: $(cat "$folder/dbus.log")" >&2
    return 1
  }
  echo "$dbus_pid" > "$folder/pids/dbus-daemon"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$folder/bus
  echo 0 > "$folder/starts"
  if pipewire_start_servers; then
    PW_WALL_OFFSET=$(pipewire_clock "$folder/pipewire-pulse.log") || {
      echo "pipewire.sh: the logs' clock could not be placed on the wall clock" >&2
      stop_pipewire
      return 1
    }
    export PW_WALL_OFFSET
    return 0
  fi
  stop_pipewire
  return 1
}

# pipewire_sink_fragment NAME PRIORITY: a null sink as a configuration
# fragment, so that every start of pipewire makes it. The priority makes
# "out" the default sink whatever else is there.
pipewire_sink_fragment() {
  cat << EOF
context.objects = [
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = "$1"
      node.description = "$1"
      media.class = "Audio/Sink"
      audio.position = [ FL FR ]
      priority.session = $2
      priority.driver = $2
      object.linger = true
    }
  }
]
EOF
}

# Wall-clock minus the logs' clock. PipeWire stamps its log lines with the
# raw monotonic clock, which the time service never slews: on a virtual
# machine it runs apart from the wall clock and from /proc/uptime (by 0.2 s
# here). pipewire-pulse notes each client that connects ("new client"), so
# that note's time and the midpoint of a pactl call give it to within the
# call's length; pipewire's log has the same clock.
pipewire_clock() {
  local log=$1 before after noted
  before=$EPOCHREALTIME
  pactl info > /dev/null 2>&1 || return 1
  after=$EPOCHREALTIME
  noted=$(awk -F '[][]' '/ on_connect\(\)\] server .*: new client / { t = $4 } END { print t }' "$log")
  [ -n "$noted" ] || return 1
  awk -v b="$before" -v a="$after" -v n="$noted" 'BEGIN { printf "%.6f\n", (a + b) / 2 - n }'
}

# pipewire_start_servers [SINKS]: starts pipewire, wireplumber and
# pipewire-pulse, each in a session of its own (a ^C to the script reaches
# the script, whose trap stops them), and waits until the sinks named
# (one a line; "out" if none) are there and the default sink is one of them.
pipewire_start_servers() {
  local folder=$PW_FOLDER want=${1:-out} n
  n=$(($(cat "$folder/starts") + 1))
  echo "$n" > "$folder/starts"
  local suffix=
  ((n == 1)) || suffix=.$n
  # Debug logs of the graph and of the PulseAudio server: their reports of
  # a stream or the graph running late are what pipewire_underrun_times
  # reads.
  PIPEWIRE_DEBUG="pw.node:4,mod.protocol-pulse:4" \
    setsid pipewire > "$folder/pipewire$suffix.log" 2>&1 &
  echo $! > "$folder/pids/pipewire"
  if ! pw_wait_until "$PW_START_SECONDS" test -S "$folder/pipewire-0"; then
    pipewire_failed "pipewire made no socket" "$suffix"
    return 1
  fi
  setsid wireplumber > "$folder/wireplumber$suffix.log" 2>&1 &
  echo $! > "$folder/pids/wireplumber"
  PIPEWIRE_DEBUG="mod.protocol-pulse:4" \
    setsid pipewire-pulse > "$folder/pipewire-pulse$suffix.log" 2>&1 &
  echo $! > "$folder/pids/pipewire-pulse"
  pipewire_wait_sink "$want" || {
    pipewire_failed "not every sink of $(paste -sd , <<< "$want") with a default among them" "$suffix"
    return 1
  }
}

# pw_wait_until SECONDS COMMAND...: runs the command every 50 ms until it
# succeeds or SECONDS have passed by the clock.
pw_wait_until() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@"; do
    [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# pipewire_ready SINKS: every sink named is there, and the default sink is
# one of them.
pipewire_ready() {
  local sinks default
  sinks=$(pactl list short sinks 2> /dev/null | awk '{ print $2 }')
  default=$(pactl get-default-sink 2> /dev/null)
  grep -qxF -- "$default" <<< "$1" || return 1
  [ -z "$(comm -23 <(sort <<< "$1") <(sort <<< "$sinks"))" ]
}

pipewire_wait_sink() {
  local deadline=$((${EPOCHREALTIME/./} + PW_START_SECONDS * 1000000)) name
  until pipewire_ready "$1"; do
    for name in pipewire wireplumber pipewire-pulse; do
      kill -0 "$(cat "$PW_FOLDER/pids/$name")" 2> /dev/null || {
        echo "pipewire.sh: $name ended" >&2
        return 1
      }
    done
    [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# pipewire_failed WHAT LOG-SUFFIX: says what did not come and how the logs
# end.
pipewire_failed() {
  local name
  echo "pipewire.sh: the private PipeWire server did not start: $1 within $PW_START_SECONDS s" >&2
  for name in pipewire wireplumber pipewire-pulse; do
    [ -f "$PW_FOLDER/$name$2.log" ] || continue
    echo "--- the end of $name$2.log:" >&2
    tail -n 15 "$PW_FOLDER/$name$2.log" >&2
  done
}

# pipewire_stop_one NAME: stops that server by the PID noted at its start,
# if it is still that program (a PID may be reused after its end).
pipewire_stop_one() {
  local file=$PW_FOLDER/pids/$1 pid
  [ -f "$file" ] || return 0
  read -r pid < "$file"
  rm -f "$file"
  [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2> /dev/null)" = "${1:0:15}" ] || return 0
  kill "$pid" 2> /dev/null || true
  local deadline=$((${EPOCHREALTIME/./} + PW_STOP_SECONDS * 1000000))
  while kill -0 "$pid" 2> /dev/null && [ "${EPOCHREALTIME/./}" -lt "$deadline" ]; do
    sleep 0.05
  done
  if kill -0 "$pid" 2> /dev/null; then
    echo "pipewire.sh: $1 did not end within $PW_STOP_SECONDS s: killed" >&2
    kill -9 "$pid" 2> /dev/null || true
  fi
  wait "$pid" 2> /dev/null || true
}

# The clients first, so that neither reports its server's end as a fault.
pipewire_stop_servers() {
  local name
  for name in pipewire-pulse wireplumber pipewire; do pipewire_stop_one "$name"; done
}

stop_pipewire() {
  [ -n "${PW_FOLDER:-}" ] || return 0
  pipewire_stop_servers
  pipewire_stop_one dbus-daemon
}

# Waits until every sink that was there is back and the default sink is
# one of them: the sinks come from the configuration fragments, and which
# becomes the default after a switch is wireplumber's to say (it may or may
# not have stored the switch yet).
restart_pipewire() {
  local sinks
  sinks=$(pactl list short sinks 2> /dev/null | awk '{ print $2 }' | sort -u)
  pipewire_stop_servers
  pipewire_start_servers "${sinks:-out}"
}

# The fragment brings it back at each start; pw-cli makes it now, a node
# that outlives pw-cli's connection.
pipewire_second_sink() {
  pipewire_sink_fragment second 1000 > "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/second.conf"
  pipewire_has_sink second && return 0
  pw-cli create-node adapter "{ factory.name = support.null-audio-sink node.name = second
    node.description = second media.class = Audio/Sink audio.position = [ FL FR ]
    priority.session = 1000 priority.driver = 1000 object.linger = true }" > /dev/null || return 1
  pw_wait_until 5 pipewire_has_sink second
}

pipewire_has_sink() { pactl list short sinks 2> /dev/null | awk -v n="$1" '$2 == n { f = 1 } END { exit !f }'; }

# pipewire_underrun_times [SINCE]: the wall-clock time of each of the
# servers' reports so far of a stream or the graph running late, one a
# line, sorted; only those at or after SINCE (wall clock) when given. The
# lines counted, in every start's logs:
#   pipewire: "(NODE-ID) graph not finished" - a cycle of the graph began
#     while a node of the last one (a client's stream: SDL's pipewire
#     driver, or pipewire-pulse for its clients) had not yet delivered;
#     "(NODE-ID) XRun!" - a node reported that it ran dry;
#   pipewire-pulse: "underrun read:N" - a playback stream of a PulseAudio
#     client (SDL's pulseaudio driver) had less than the server took from
#     it, after N bytes; not with N 0: a new stream reports so every cycle
#     until its first data came, which is no running dry. Recording
#     streams' reports ("underrun write:") are not counted either: a
#     recorder's lateness is not the program's.
# One late cycle may show in both servers' logs. pipewire reports one late
# cycle while it takes in a new stream: a caller counts from after the
# program's start (its window shown, say). A server being stopped reports
# its clients' streams as running dry as it goes.
pipewire_underrun_times() {
  local f
  {
    for f in "$PW_FOLDER"/pipewire.log "$PW_FOLDER"/pipewire.[0-9]*.log; do
      [ ! -f "$f" ] || grep -aE '\) graph not finished|\) XRun!' "$f" || true
    done
    for f in "$PW_FOLDER"/pipewire-pulse.log "$PW_FOLDER"/pipewire-pulse.[0-9]*.log; do
      [ ! -f "$f" ] || grep -a '\] underrun read:' "$f" | grep -av ' underrun read:0 ' || true
    done
  } | awk -v offset="$PW_WALL_OFFSET" -v since="${1:-0}" -F '[][]' '
        { t = offset + $4; if (t >= since) printf "%.3f\n", t }' | sort -n
}
