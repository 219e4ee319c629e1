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
# milliseconds would show here). Through PulseAudio, in either phase, it
# also fails when the whole process woke more than MOFRON_WAKEUPS_MAX (800)
# times a second, or when SDL's audio thread for the music (of SDL's two
# audio threads, the one that woke less: the effects' short periods and
# buffer, the price of a click heard at once, wake theirs 180 to 330 times
# a second) woke more than MOFRON_MUSIC_WAKEUPS_MAX (160). Measured here
# under a load of about 15: the whole process 370 to 555, the music's
# thread 100 to 115; with the music's periods as short as the effects',
# 520 to 650 and 180 to 300. The whole-process bound is that wide because
# the effects' thread swings with the machine's load (the process woke 818
# times a second under a load of 30): it catches a thread that spins, and
# the music's bound the music's own periods. Through PipeWire the
# recorder's 5 ms cycles drive each stream's data thread ("sound_device",
# named after the thread that opened it) 200 times a second, a figure of
# the test's own making, so only the watchers are checked there.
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
[ "$server" = pulse ] && bounded=1 || bounded=0
awk -F '\t' -v bounded="$bounded" -v process_max="${MOFRON_WAKEUPS_MAX:-800}" \
  -v music_max="${MOFRON_MUSIC_WAKEUPS_MAX:-160}" '
  $3 == "sound_watch" { watchers[$1] += $4 }
  $3 == "the whole process" { process[$1] = $4 }
  $3 ~ /^SDLAudioP/ {
    audio[$1]++
    if (audio[$1] == 1 || $4 < quieter[$1]) quieter[$1] = $4
  }
  END {
    if (!("title" in watchers) || !("game" in watchers)) { print "wakeups.sh: no sound watcher measured"; exit 1 }
    for (where in watchers) {
      if (watchers[where] > 20) {
        printf "wakeups.sh: the watchers woke %.1f times a second at the %s\n", watchers[where], where; bad = 1
      }
      if (!bounded) continue
      if (!(where in process) || audio[where] != 2) {
        printf "wakeups.sh: not the whole process and two SDL audio threads at the %s\n", where; bad = 1
        continue
      }
      if (process[where] > process_max) {
        printf "wakeups.sh: the whole process woke %.1f times a second at the %s (at most %d)\n",
          process[where], where, process_max; bad = 1
      }
      if (quieter[where] > music_max) {
        printf "wakeups.sh: the music'"'"'s SDL thread woke %.1f times a second at the %s (at most %d)\n",
          quieter[where], where, music_max; bad = 1
      }
    }
    exit bad
  }' "$work/table" >&2
