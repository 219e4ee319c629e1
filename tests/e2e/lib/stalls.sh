# shellcheck shell=bash
# The host's pauses of the whole machine, for the scripts timed by a sound
# server: a shared virtual machine's processors are stopped by its host for
# a few to 100 ms now and then, on a crowded host dozens of times a second,
# the sound server's real-time thread with them, and no buffer short
# enough for a quick click rides that out. stall_probe notes every pause
# over 4 ms on every processor: its real-time threads outrank everything in
# the machine, so one woken that late was not let run by the host. Sourced,
# not run; needs $here (the e2e folder).
#   start_stall_probe WORK   builds the probe and starts it (STALL_PID);
#                            it writes WORK/stalls.txt
#   stop_stall_probe         stops it; fails if it failed. A script that
#                            starts it stops it in its EXIT trap as well
#   host_pauses WORK         writes WORK/pauses.txt: each pause as the
#                            wall-clock span whose sound it may have spoilt,
#                            sorted by start; fails if the probe could not
#                            get real-time priority (its pauses prove
#                            nothing then)
#   pause_verdicts WORK      reads wall-clock times, one a line, and prints
#                            each as "machine T" when it lies in one of
#                            those spans, else as "fault T"
#   paused_at WORK T         succeeds if T lies in one of those spans
#   stood_still WORK FROM TO succeeds if the probe saw the machine stand
#                            still at any moment between two wall-clock
#                            times: its pauses as they were, for a span timed
#                            by the wall clock itself (a press and the read
#                            that brought its sound), not by a server's log
#   stood_still_ms WORK FROM TO   prints the longest it stood still then,
#                            in ms (0: never)
#   steady_seconds WORK FROM TO   prints how long the machine ran steadily
#                            between two wall-clock times (outside every
#                            such span); after host_pauses
#   wait_for_steady_host WORK LIMIT   waits, the machine loaded as for the
#                            test, until it ran steadily for at least half
#                            of the last 10 s, for at most LIMIT seconds;
#                            says so loudly while it waits, and fails when
#                            the host never let it run steadily enough

STALL_PID=

start_stall_probe() {
  c++ -O1 -pthread -o "$1/stall_probe" "$here/stall_probe.cpp"
  "$1/stall_probe" "$1/stalls.txt" 4 &
  STALL_PID=$!
}

stop_stall_probe() {
  [ -n "$STALL_PID" ] || return 0
  kill "$STALL_PID" 2> /dev/null || true
  local pid=$STALL_PID
  STALL_PID=
  wait "$pid"
}

# A pause that ended at AT after LATE ms spoils what was heard from 100 ms
# before its start (a sound server's log clock is placed on the wall clock
# to within tens of ms) until 200 ms after it (the server notes a stream
# that ran dry at its next wake-up).
host_pauses() {
  local realtime
  if ! read -r _ realtime < "$1/stalls.txt"; then
    echo "stalls.sh: the stall probe wrote nothing" >&2
    return 1
  fi
  if [ "$realtime" != yes ]; then
    echo "stalls.sh: COULD NOT JUDGE: the stall probe got no real-time priority" >&2
    return 1
  fi
  tail -n +2 "$1/stalls.txt" | awk '{ printf "%.3f %.3f\n", $2 - $1 / 1000 - 0.1, $2 + 0.2 }' |
    sort -n > "$1/pauses.txt"
}

pause_verdicts() {
  awk 'NR == FNR { from[++n] = $1; to[n] = $2; next }
       { why = "fault"
         for (k = 1; k <= n && why == "fault"; ++k) if (from[k] <= $1 && $1 <= to[k]) why = "machine"
         print why, $1 }' "$1/pauses.txt" -
}

paused_at() {
  [[ "$(echo "$2" | pause_verdicts "$1")" == machine* ]]
}

# A stall line "LATE-MS WALL-CLOCK CPU": the probe's thread was not let run
# from LATE-MS before that wall-clock time until it.
stood_still() {
  [ "$(stood_still_ms "$@")" != 0 ]
}

stood_still_ms() {
  tail -n +2 "$1/stalls.txt" | awk -v from="$2" -v to="$3" '
    { a = $2 - $1 / 1000; b = $2; if (a < from) a = from; if (b > to) b = to
      if ($2 >= from && $2 - $1 / 1000 <= to) { found = 1; if ((b - a) * 1000 > ms) ms = (b - a) * 1000 } }
    END { if (found) printf "%.0f\n", ms < 1 ? 1 : ms; else print 0 }'
}

steady_seconds() {
  awk -v began="$2" -v ended="$3" '
    { a = $1 < last ? last : $1; b = $2 > ended ? ended : $2
      if (b > a) { covered += b - a; last = b } }
    BEGIN { last = began }
    END { printf "%.1f\n", ended - began - covered }' "$1/pauses.txt"
}

# A crowded host takes the machine away dozens of times a second for
# minutes on end, and lets it run again later: a test that waits for that
# judges the program, where one that ran at once would judge the host.
wait_for_steady_host() {
  local limit=$((SECONDS + $2)) now steady
  while :; do
    sleep 10
    now=$EPOCHREALTIME
    host_pauses "$1" || return 1
    steady=$(steady_seconds "$1" "$(awk -v t="$now" 'BEGIN { printf "%.3f", t - 10 }')" "$now")
    awk -v s="$steady" 'BEGIN { exit !(s >= 5) }' && return 0
    if ((SECONDS >= limit)); then
      echo "stalls.sh: the host never let the machine run steadily for half of 10 s in $2 s" >&2
      return 1
    fi
    echo "stalls.sh: HOST BUSY: the machine ran steadily for only $steady s of the last 10 s;" \
      "waiting for the host to let it run"
  done
}
