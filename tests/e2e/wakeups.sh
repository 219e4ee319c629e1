#!/usr/bin/env bash
# How often each of the game's threads wakes up, and how much of a core it
# takes, through a private sound server: at the title screen (after its
# music has started) and in a game (after the start jingle), each over
# SECONDS (10). The null sink's monitor is recorded meanwhile, as in the
# sound tests, so that the sink runs at a desktop's pace (alone, a
# PulseAudio null sink renders 2 s blocks). Reads every thread's
# voluntary_ctxt_switches and its
# processor time from /proc/PID/task before and after; threads that came
# and went in between (an output's open) are left out. It prints the table,
# and fails when it could not measure or when the sound outputs' watchers,
# healthy all along, woke more than 20 times a second together in either
# phase (each sleeps long while its device plays; one woken every few
# milliseconds would show here).
#   tests/e2e/wakeups.sh BUILD-FOLDER [pulse|pipewire] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
server=${2:-pulse}
seconds=${3:-10}
work=$(mktemp -d)
. "$here/lib/sound_server.sh"
trap 'trap "" INT TERM HUP; stop_sound_server; rm -rf "$work"' EXIT

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
build_timed_press "$here" "$work"

cat > "$work/inside.sh" << 'INSIDE'
set -euo pipefail
work=$1 seconds=$2
. "$work/x11.sh"
. "$work/sound_server.sh"
game=''
trap 'trap "" INT TERM HUP; [ -z "$game" ] || kill -9 $game 2> /dev/null || true; stop_recording' EXIT
record_monitor out "$work/monitor.s16" || { echo "no recorder" >&2; exit 1; }

# snapshot PID: one line a thread: tid, name, voluntary switches, ticks.
snapshot() {
  local task tid name switches ticks
  for task in /proc/$1/task/*; do
    tid=${task##*/}
    name=$(cat "$task/comm" 2> /dev/null) || continue
    switches=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2> /dev/null) || continue
    # utime and stime, after the name in parentheses (which may hold spaces).
    ticks=$(sed 's/.*) //' "$task/stat" 2> /dev/null | awk '{ print $12 + $13 }') || continue
    echo "$tid ${name// /_} $switches $ticks"
  done
}

# measure PID WHERE: the table for SECONDS from now.
measure() {
  snapshot "$1" > "$work/before"
  sleep "$seconds"
  snapshot "$1" > "$work/after"
  awk -v where="$2" -v s="$seconds" -v hz="$(getconf CLK_TCK)" '
    NR == FNR { name[$1] = $2; sw[$1] = $3; t[$1] = $4; next }
    ($1 in sw) {
      w = ($3 - sw[$1]) / s; c = ($4 - t[$1]) * 100 / hz / s
      printf "%s\t%s\t%s\t%.1f\t%.1f\n", where, $1, name[$1], w, c
      tw += w; tc += c
    }
    END { printf "%s\t-\tthe whole process\t%.1f\t%.1f\n", where, tw, tc }
  ' "$work/before" "$work/after"
}

"$work/mofron" 2> "$work/err.txt" &
game=$!
main=$(wait_window "モフロンちゃんのさがしっこ？") || { echo "no game window" >&2; exit 1; }
sleep 3   # the title and its music
measure $game title
xdotool mousemove --window "$main" 200 150
"$work/timed_press" > /dev/null
sleep 3   # the start jingle, then the game with its ticks and music
measure $game game
INSIDE

start_sound_server "$server" "$work/sound" || { echo "wakeups.sh: no sound server" >&2; exit 1; }
echo -e "where\tthread\tname\twake-ups a second\t% of a core"
under_xvfb bash "$work/inside.sh" "$work" "$seconds" | tee "$work/table"
awk -F '\t' '
  $3 == "sound_watch" { watchers[$1] += $4 }
  END {
    if (!("title" in watchers) || !("game" in watchers)) { print "wakeups.sh: no sound watcher measured"; exit 1 }
    for (where in watchers) if (watchers[where] > 20) {
      printf "wakeups.sh: the watchers woke %.1f times a second at the %s\n", watchers[where], where; bad = 1
    }
    exit bad
  }' "$work/table" >&2
