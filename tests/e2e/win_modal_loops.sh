#!/usr/bin/env bash
# The Windows build under Wine goes on playing while Windows runs a modal
# loop of its own on the game's thread. A game is started and, while its
# clock runs, the window is sent the keyboard's Move (WM_SYSCOMMAND SC_MOVE,
# the loop a drag by the title bar runs) and then opened its system menu
# (SC_KEYMENU with a space, as Alt+Space does), each held for a few
# seconds: under each, the clock's strip still changes and the clock's
# ticks are still heard a second apart, with no hole in the recording.
# Alt pressed alone must not leave the window waiting in a menu loop: the
# press that follows is a miss, whose sound is heard at once. Last, with the
# farewell up, logging off (Wine's session end) ends the program within
# seconds, with status 0 and the best score kept.
#   tests/e2e/win_modal_loops.sh LINUX-BUILD [WINDOWS-BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
win_build=${2:-$source_dir/build-win64}
fail() { echo "win_modal_loops.sh: $*" >&2; exit 1; }
say() { echo "win_modal_loops.sh: $*"; }

[ -f "$win_build/game/mofron.exe" ] ||
  fail "no game/mofron.exe in $win_build: the Windows build is made by scripts/build-windows"
command -v x86_64-w64-mingw32-g++ > /dev/null || fail "no x86_64-w64-mingw32-g++ (scripts/setup)"
# shellcheck source=lib/wine_session.sh
source "$here/lib/wine_session.sh"
# shellcheck source=lib/wine_game.sh
source "$here/lib/wine_game.sh"

mkdir "$work/game"
cp -r "$win_build/game/mofron.exe" "$win_build/game/cg" "$win_build/game/dat" "$work/game/"
[ ! -d "$win_build/game/fonts" ] || cp -r "$win_build/game/fonts" "$work/game/"
[ ! -f "$win_build/game/MIXER.INI" ] || cp "$win_build/game/MIXER.INI" "$work/game/"
# No title music: the clock's ticks are then the only sound while it runs.
rm -f "$work"/game/dat/*.mid
printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$work/game/dat/my.dat"
wine_game_tools "$build" "$work" || fail "the test's tools could not be made"
x86_64-w64-mingw32-g++ -O1 -static -o "$work/win_syscommand.exe" "$here/win_syscommand.cpp" ||
  fail "win_syscommand.exe could not be made"
start_pulse "$work/run" || fail "no sound server"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 prefix=$2
fail() { echo "win_modal_loops.sh: $*" >&2; exit 1; }
say() { echo "win_modal_loops.sh: $*"; }
for lib in x11 picture pulse wine wine_game; do . "$work/$lib.sh"; done
game= recorder= stamper=
trap 'kill $game $recorder $stamper 2>/dev/null || true' EXIT
start_wine "$prefix" || fail "no Wine prefix"
start_recording "$work"
wine "$work/game/mofron.exe" > "$work/game_out.txt" 2>&1 &
game=$!
main=$(wait_window "モフロンちゃんのさがしっこ？" 60) || fail "no game window"
shows_title() { shot "$main" "$work/title.png" &&
  looks_like "$work/title.png" "$work/game/cg/start.bmp" 400x300+0+0; }
wait_until 30 shows_title || fail "no title picture"
xdotool mousemove --window "$main" 200 150 click 1
sleep 4  # the click, the start jingle, then the clock
pair_on_screen "$main" "$work/game/cg" "$work/pair.png" > /dev/null || fail "no game after the press"

# The clock's strip along the bottom of the picture.
clock_moves() {
  grab "$main" "$work/clock1.png" && sleep 1.5 && grab "$main" "$work/clock2.png" || return 1
  moved=$(difference "$work/clock1.png" "$work/clock2.png" 400x25+0+275) || return 1
  ! below "$moved" 0.002
}
# hold_loop NAME: the system command NAME held for 3.5 s, its span noted in
# loops.txt; ended with Escape, as a player would.
hold_loop() {
  local began
  xdotool windowfocus --sync "$main"
  wine "$work/win_syscommand.exe" "$1" || fail "$1: the command could not be sent"
  began=$EPOCHREALTIME
  sleep 0.5
  clock_moves || fail "$1: the clock stood still (its strip changed by ${moved:-nothing})"
  say "$1: the clock's strip changed by $moved in the loop"
  sleep 1.5
  echo "$1 $began $EPOCHREALTIME" >> "$work/loops.txt"
  xdotool key Escape
  sleep 0.3
  xdotool key Escape
  sleep 1
}
hold_loop move
hold_loop menu

# Alt alone, then a press on the picture's edge: a miss, heard.
xdotool windowfocus --sync "$main" key alt
sleep 0.5
xdotool mousemove --window "$main" 100 280
"$work/timed_press" > "$work/after_alt.txt" || fail "the press after Alt was not sent"
sleep 1.5

# Logging off with the farewell up.
"$work/wm_close" "$main"
farewell=$(wait_window "モフロンちゃん" 20) || fail "no farewell after the close request"
wait_until 10 window_viewable "$farewell" || fail "the farewell is not shown"
sleep 0.5
asked=$EPOCHREALTIME
wineboot --end-session > /dev/null 2>&1 || fail "Wine could not end the session"
wait_exit "$game" 10 || fail "the program was still running 10 s after the session's end"
status=0
wait "$game" || status=$?
game=
took=$(awk -v a="$asked" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
((status == 0)) || fail "the program ended with status $status at the session's end"
say "logging off with the farewell up ended the program in $took s, status 0"
stop_recording || fail "no recording"
stop_wine || fail "Wine processes were left"
INSIDE

under_xvfb bash "$work/inside.sh" "$work" "$prefix"
stop_pulse

# The best score, 7, and the name kept; the flag written at the end.
saved=$(tr -d '\r' < "$work/game/dat/my.dat" | paste -sd ' ')
read -r name best flag _ <<< "$saved"
[ "$name $best $flag" = "E2E 7 1" ] || fail "the score file is not as saved: $(od -c "$work/game/dat/my.dat")"
say "score file after logging off: $saved"

[ -s "$work/rec.s16" ] || fail "nothing was recorded"
mapfile -t ticks < <(heard_times "$build" "$work" time 0.3 | awk '{ print $2 }')
((${#ticks[@]} > 0)) || fail "no tick of the clock was heard at all"
# Under each loop the ticks go on a second apart. A stopped pump leaves
# the loop's 3.5 s silent once the queued blocks (about half a second) are
# played; a loaded machine can hold Wine's sound for up to two seconds (see
# win_latency.sh), which drops or delays a tick now and then. So: at least
# two ticks, and no stretch longer than 2 s without one, from the loop's
# start to its end.
while read -r loop began ended; do
  mapfile -t inside < <(printf '%s\n' "${ticks[@]}" | awk -v a="$began" -v b="$ended" '$1 >= a && $1 <= b')
  ((${#inside[@]} >= 2)) || fail "$loop: ${#inside[@]} ticks heard in the loop's $(awk -v a="$began" -v b="$ended" 'BEGIN { printf "%.1f", b - a }') s"
  longest=$(printf '%s\n' "$began" "${inside[@]}" "$ended" |
    awk 'NR > 1 { g = ($1 - p) * 1000; if (g > m) m = g } { p = $1 } END { printf "%.0f", m }')
  ((longest <= 2000)) || fail "$loop: a hole of $longest ms without a tick in the loop"
  say "$loop: ${#inside[@]} ticks heard in the loop, at most $longest ms apart"
done < "$work/loops.txt"

read -r pressed _ < "$work/after_alt.txt"
found=$(heard_times "$build" "$work" gya1 | first_after "$pressed")
read -r _ _ delay <<< "$found"
[ -n "${delay:-}" ] || fail "after Alt alone, the miss is not heard"
awk -v d="$delay" -v b="$wine_heard_within_ms" 'BEGIN { exit !(d <= b) }' ||
  fail "after Alt alone, the miss is heard $delay ms after the press, later than $wine_heard_within_ms ms"
say "after Alt alone, the press is a miss heard $delay ms later"
