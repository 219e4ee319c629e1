#!/usr/bin/env bash
# What Windows itself brings to a family's game, with the Windows program
# (build-win64) under Wine on Xvfb, sound through Wine's PulseAudio driver
# to a private null sink:
#   - one game per player: a second start, while a game runs under another
#     program's window (Notepad), ends at once with status 0 and one line
#     on standard error, opens no window, and finds the running game's
#     window and makes it Windows' foreground window; a game that was
#     killed keeps no later start from playing;
#   - a save survives a held file: while another program holds dat\my.dat
#     (open without sharing its deletion, as a virus scanner or a backup
#     does) for 1.5 s, the close request's save is tried again until the
#     hold ends, the farewell (not an error) follows, and the score file
#     holds what was saved;
#   - Windows' own DLLs come from System32 only: a winmm.dll planted beside
#     mofron.exe is never loaded, while Wine is told to prefer such a DLL
#     as Windows does (a control program that imports winmm at start does
#     load it, so the check can fail).
# Runs on a copy of the game folder, in a private Wine prefix whose
# processes are all ended when the script ends.
#   tests/e2e/win_system.sh LINUX-BUILD [WINDOWS-BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
win_build=${2:-$source_dir/build-win64}
fail() { echo "win_system.sh: $*" >&2; exit 1; }
say() { echo "win_system.sh: $*"; }
[ -f "$win_build/game/mofron.exe" ] ||
  fail "no game/mofron.exe in $win_build: the Windows build is made by scripts/build-windows"

# shellcheck source=lib/wine_session.sh
source "$here/lib/wine_session.sh"

game=$work/game
mkdir -p "$game" "$work/control"
cp "$win_build/game/mofron.exe" "$game/"
cp -r "$win_build/game/cg" "$win_build/game/dat" "$win_build/game/fonts" "$game/"
printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$game/dat/my.dat"
cxx=x86_64-w64-mingw32-g++-posix
$cxx -O1 -static -o "$work/win_hold_file.exe" "$here/win_hold_file.cpp" ||
  fail "the holding program could not be built"
$cxx -O1 -shared -static -o "$game/winmm.dll" "$here/win_planted_dll.cpp" ||
  fail "the planted DLL could not be built"
cp "$game/winmm.dll" "$work/control/"
$cxx -O1 -static -o "$work/control/imports_winmm.exe" "$here/win_imports_winmm.cpp" -lwinmm ||
  fail "the control program could not be built"
cp "$here"/lib/*.sh "$work/"
start_pulse "$work/run" || fail "no sound server"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 prefix=$2
fail() { echo "win_system.sh: $*" >&2; exit 1; }
say() { echo "win_system.sh: $*"; }
for lib in x11 wine wine_game; do . "$work/$lib.sh"; done
caption="モフロンちゃんのさがしっこ？"
game=$work/game
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2> /dev/null || true; done' EXIT

start_wine "$prefix" || fail "no Wine prefix"
# Wine takes its own winmm unless told otherwise; Windows looks beside the
# program first for a DLL that is no KnownDLL.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b"
wine "$work/control/imports_winmm.exe" > "$work/control.out" 2>&1 ||
  fail "the control program failed: $(cat "$work/control.out")"
[ -e "$work/control/planted-dll.loaded" ] ||
  fail "the control program did not load the winmm.dll beside it: the planted DLL proves nothing"
say "control: a program importing winmm at start loads the winmm.dll beside it"

# start NAME: the game in the background, its pid in $program.
start() {
  wine "$game/mofron.exe" > "$work/$1.out" 2> "$work/$1.err" &
  program=$!
  pids+=("$program")
}
game_windows() { xwininfo -root -children | awk -v name="\"$caption\":" '$2 == name' | wc -l; }

# --- one game per player -----------------------------------------------------
start first
first=$program
main=$(wait_window "$caption" 60) || fail "no game window: $(cat "$work/first.err")"
sleep 2  # the game's first ticks, and its sound device open
# Another program's window over the game's, as when the player went on
# elsewhere: Wine's own Notepad.
wine notepad > /dev/null 2>&1 &
pids+=($!)
notepad_window() { xwininfo -root -children | awk '/\("notepad.exe" "notepad.exe"\)/ && $0 !~ /Default IME/ && $0 !~ /has no name/ { print $1; exit }'; }
notepad_there() { [ -n "$(notepad_window)" ]; }
wait_until 60 notepad_there || fail "no Notepad window"
cover=$(notepad_window)
xdotool windowfocus "$cover" 2> /dev/null || true

run="second start"
start second
wait_exit "$program" 30 || fail "$run: still running"
status=0
wait "$program" || status=$?
say "$run: status $status, standard error: $(grep -v ':fixme:' "$work/second.err")"
((status == 0)) || fail "$run: status $status"
grep -q 'already running' "$work/second.err" || fail "$run: standard error does not say the game runs"
[ "$(grep -vc ':fixme:' "$work/second.err")" -eq 1 ] || fail "$run: not one line on standard error"
[ "$(game_windows)" -eq 1 ] || fail "$run: $(game_windows) game windows"
kill -0 "$first" || fail "$run: the first game ended"
# The second start found the running game's main window and Windows took
# it as the foreground window. (Wine on an X server without a window
# manager then neither restacks the X windows nor moves the focus from
# Notepad, so that is not looked at here.)
grep -q 'its window is brought to the front' "$work/second.err" ||
  fail "$run: the running game's window was not found or not brought to the front"
say "$run: ended with status 0, the running game's window was brought to the front, one game plays"

# --- a save while another program holds the score file -----------------------
# The close request saves the score at once; the hold outlasts that by far.
wine "$work/win_hold_file.exe" 'Z:'"${game//\//\\}"'\dat\my.dat' 1500 > "$work/hold.txt" 2>&1 &
holder=$!
pids+=("$holder")
holding() { grep -q '^held' "$work/hold.txt"; }
wait_until 60 holding || fail "the holding program did not hold dat\\my.dat: $(cat "$work/hold.txt")"
"$work/wm_close" "$main"
wait "$holder" || fail "the holding program failed: $(cat "$work/hold.txt")"
grep -q '^let go' "$work/hold.txt" || fail "the holding program did not let go: $(cat "$work/hold.txt")"
answer_wine_farewell "$first" "after the save" || fail "the game did not end as after a save"
! grep -q 'Cannot' "$work/first.err" || fail "the save reported a failure: $(cat "$work/first.err")"
[ "$(cat "$game/dat/my.dat"; echo x)" = $'E2E\r\n7\r\n1\r\n0\r\n0\r\nx' ] ||
  fail "the score file is not as saved: $(od -An -c "$game/dat/my.dat" | tr -s ' ' | tr -d '\n')"
say "a save while dat\\my.dat was held for 1.5 s waited for it and kept the score"

# --- a killed game keeps no later start from playing -------------------------
start killed
main=$(wait_window "$caption" 60) || fail "no game window for the killed game"
kill -KILL "$program"
wait "$program" 2> /dev/null || true
wait_until 20 window_gone "$main" || fail "the killed game's window stayed"
start after
main=$(wait_window "$caption" 60) || fail "a start after a killed game did not play: $(cat "$work/after.err")"
say "a start after a killed game plays"

# --- the planted DLL -----------------------------------------------------------
[ ! -e "$game/planted-dll.loaded" ] || fail "the game loaded the winmm.dll planted beside it"
say "the game never loaded the winmm.dll beside it"
stop_wine || fail "Wine processes were left"
INSIDE

c++ -O1 -o "$work/wm_close" "$here/wm_close.cpp" -lX11
under_xvfb bash "$work/inside.sh" "$work" "$prefix"
stop_pulse
say "passed"
