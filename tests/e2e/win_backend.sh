#!/usr/bin/env bash
# The Windows program (build-win64, from scripts/build-windows) under Wine
# on an X server of its own: without any wave output device it shows the
# error and ends; with one (Wine's PulseAudio driver on a private server
# whose null sink is recorded) its window opens at the picture's size with
# the title picture, F11 fills the screen with the picture centred on
# black, a press there starts the game, the click and the start jingle are
# heard whole (the jingle spans many of the mixer's blocks, so it plays on
# only when each block's done notice came back in order), a close request
# brings the farewell, under which the game's clock runs on, and which ends
# the program with the score file written
# and fullscreen remembered in %APPDATA%\mofron\settings.ini, and logging
# off saves the score with no dialog; the window shows the mascot's
# transparent icon and takes - and + by the character typed. Runs on a copy of the game folder, in
# a private Wine prefix whose processes are all ended when the script ends.
#   tests/e2e/win_backend.sh LINUX-BUILD-FOLDER   (its tools read the sound)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
winbuild=${MOFRON_WINDOWS_BUILD:-$here/../../build-win64}
fail() { echo "win_backend.sh: $*" >&2; exit 1; }
[ -f "$winbuild/game/mofron.exe" ] || fail "no $winbuild/game/mofron.exe: run scripts/build-windows"
for tool in heard_sounds convert_wave; do
  [ -x "$build/tests/$tool" ] || fail "no $build/tests/$tool"
done
source "$here/lib/pulse.sh"
source "$here/lib/x11.sh"
source "$here/lib/picture.sh"

work=$(mktemp -d /tmp/mofron-win-e2e.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
no_prompts="mscoree,mshtml="
export WINEDLLOVERRIDES=$no_prompts
xvfb=""
recorder=""
finish() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null
  stop_pulse
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

game=$work/game
mkdir -p "$game"
cp "$winbuild/game/mofron.exe" "$game/"
cp -r "$winbuild/game/cg" "$winbuild/game/dat" "$winbuild/game/fonts" "$game/"
printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$game/dat/my.dat"
for name in 1 start; do "$build/tests/convert_wave" "$game/dat/$name.wav" > "$work/$name.u8"; done

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x720x24 3> "$work/display" 2> /dev/null &
xvfb=$!
wait_until 10 test -s "$work/display" || fail "no X server"
export DISPLAY=:$(cat "$work/display")
wineboot --init > "$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "no Wine prefix"; }

# click_at WINDOW X Y: a left press at the window's pixel.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# size_of WINDOW: "W H" of the X window.
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }
# press_ok DIALOG: the message box's one button, centred near its bottom,
# until the box is gone (a box takes a moment to take presses).
press_ok() {
  local w h
  read -r w h < <(size_of "$1")
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.5
    click_at "$1" $((w / 2)) $((h - 22)) 2>/dev/null || true
    sleep 0.5
    window_gone "$1" && return 0
  done
  return 1
}

# Without any sound driver Windows has no wave output device.
echo "win_backend.sh: a start without a wave output device"
WINEDLLOVERRIDES="$no_prompts;winepulse.drv,winealsa.drv,wineoss.drv=" \
  wine "$game/mofron.exe" > "$work/nodevice.log" 2>&1 &
program=$!
box=$(wait_window "モフロンちゃん" 60) || fail "no error box without a wave device"
grep -q "No wave output devices available." "$work/nodevice.log" ||
  fail "the error box does not say that no wave device is there: $(cat "$work/nodevice.log")"
[ -z "$(window_named "モフロンちゃんのさがしっこ？" 2>/dev/null || true)" ] ||
  fail "the game window opened without a wave device"
press_ok "$box" || fail "the error box cannot be answered"
wait_exit "$program" 20 || fail "the program did not end after the error box"
status=0
wait "$program" || status=$?
((status != 0)) || fail "the program ended with status 0 without a wave device"
echo "win_backend.sh: error shown, program ended with status $status"

start_pulse "$work/run" || fail "no sound server"
parec -d out.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=5 \
  > "$work/rec.raw" &
recorder=$!
wine "$game/mofron.exe" > "$work/game.log" 2>&1 &
program=$!
main=$(wait_window "モフロンちゃんのさがしっこ？" 60) || fail "no game window with the caption"
read -r width height < <(size_of "$main")
echo "win_backend.sh: game window $main, ${width}x$height"
# On a 1280 x 720 screen the picture is shown at factor 1; Wine adds its
# thin frame of a few pixels where no window manager draws one.
((width >= 400 && width <= 416 && height >= 300 && height <= 316)) ||
  fail "the window is ${width}x$height, not the 400 x 300 picture area"
sleep 1.5
shot "$main" "$work/title.png" || fail "no screenshot of the window"
error=$(difference "$work/title.png" "$game/cg/start.bmp" 400x300+0+0) ||
  fail "the shot cannot be compared with cg/start.bmp"
echo "win_backend.sh: title shot differs from cg/start.bmp by $error"
below "$error" "$picture_likeness" || fail "the window does not show the title picture"

# F11: the whole screen, the form's 404 x 304 client area at factor 2
# centred on black (from 236, 56); a press is mapped back to the picture's
# pixels.
xdotool windowfocus "$main" key F11
fullscreen() { [ "$(size_of "$main")" = "1280 720" ]; }
wait_until 10 fullscreen || fail "F11 did not make the window fill the screen ($(size_of "$main"))"
sleep 1
grab "$main" "$work/full.png" || fail "no screenshot in fullscreen"
border=$(convert "$work/full.png" -crop 236x720+0+0 -format "%[fx:maxima]" info:)
[ "$border" = "0" ] || fail "the border left of the picture is not black ($border)"
convert "$work/full.png" -crop 800x600+236+56 +repage -sample 400x300 "$work/middle.png"
error=$(difference "$work/middle.png" "$game/cg/start.bmp" 400x300+0+0) || fail "no comparison"
echo "win_backend.sh: fullscreen picture differs from cg/start.bmp by $error"
below "$error" "$picture_likeness" || fail "fullscreen does not show the title at factor 2"

pressed=$EPOCHREALTIME
click_at "$main" 640 360
sleep 3
grab "$main" "$work/full.png" || fail "no screenshot after the press"
convert "$work/full.png" -crop 800x600+236+56 +repage -sample 400x300 "$work/game.png"
error=$(difference "$work/game.png" "$game/cg/start.bmp" 400x300+0+0) || fail "no comparison"
below "$error" 0.13 && fail "the press did not start the game (the title is still shown)"
echo "win_backend.sh: the press started the game"

# The sounds: the recording's start is when parec stopped less its length.
sleep 1
kill "$recorder"
wait "$recorder" 2>/dev/null || true
recorder=""
ended=$EPOCHREALTIME
rec=$work/rec.raw
click=$(awk -v e="$ended" -v b="$(stat -c %s "$rec")" -v p="$pressed" \
  'BEGIN { printf "%.1f", (p - (e - b / 2 / 44100)) * 1000 }')
find_sound() { "$build/tests/heard_sounds" find "$rec" "$work/$1.u8" "${2:-0.5}" 2> /dev/null; }
read -r heard _ < <(find_sound 1 | awk -v c="$click" '$1 >= c - 5') || true
[ -n "${heard:-}" ] || fail "the click is not in the recording (pressed at $click ms)"
echo "win_backend.sh: click heard at $heard ms, pressed at $click ms"
awk -v h="$heard" -v c="$click" 'BEGIN { exit !(h <= c + 400) }' ||
  fail "the click is heard more than 400 ms after the press"
read -r jingle _ < <(find_sound start | awk -v h="$heard" '$1 >= h') || true
[ -n "${jingle:-}" ] || fail "the start jingle is not in the recording"
"$build/tests/heard_sounds" intact "$rec" "$work/start.u8" "$jingle" 2> /dev/null ||
  fail "the start jingle has a drop-out"
echo "win_backend.sh: start jingle heard whole from $jingle ms"

# A close request as a window manager sends it: the farewell, then the end.
c++ -O1 -o "$work/wm_close" "$here/wm_close.cpp" -lX11
"$work/wm_close" "$main"
farewell=$(wait_until 20 window_named_nonempty "モフロンちゃん" && window_named "モフロンちゃん") ||
  fail "no farewell after the close request"
# Under the farewell the game runs on: its clock, below the box, still
# counts down.
grab "$main" "$work/under1.png" || fail "no screenshot under the farewell"
sleep 1.5
grab "$main" "$work/under2.png" || fail "no screenshot under the farewell"
moved=$(difference "$work/under1.png" "$work/under2.png" 800x50+236+606) || fail "no comparison"
echo "win_backend.sh: the clock's strip changed by $moved under the farewell"
below "$moved" 0.002 && fail "the game stood still under the farewell"
press_ok "$farewell" || fail "the farewell cannot be answered"
wait_exit "$program" 30 || fail "the program did not end after the farewell"
status=0
wait "$program" || status=$?
((status == 0)) || fail "the program ended with status $status after the farewell"
actual=$(cat "$game/dat/my.dat"; echo x)
echo "win_backend.sh: score file now: $(od -An -c "$game/dat/my.dat" | tr -s ' ' | tr -d '\n')"
# As on Linux: the name and best score kept, the flag set, the round's
# score and misses cleared.
[ "${actual%x}" = $'E2E\r\n7\r\n1\r\n0\r\n0\r\n' ] || fail "the score file is not as saved"
echo "win_backend.sh: farewell answered, exit status 0, score file written"
settings=$(ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/mofron/settings.ini 2>/dev/null | head -n 1)
[ -n "$settings" ] || fail "no settings.ini in %APPDATA%\\mofron"
grep -q '^fullscreen=1' "$settings" || fail "settings.ini does not remember fullscreen: $(cat "$settings")"
echo "win_backend.sh: %APPDATA%\\mofron\\settings.ini remembers fullscreen"

# Logging off (Wine's session end sends WM_QUERYENDSESSION and
# WM_ENDSESSION): the score is saved as on SIGTERM, and no dialog waits.
printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$game/dat/my.dat"
wine "$game/mofron.exe" > "$work/session.log" 2>&1 &
program=$!
main=$(wait_window "モフロンちゃんのさがしっこ？" 60) || fail "no game window for the session's end"
sleep 1
# The title bar's and the taskbar's icons: the mascot from the
# executable's icon group at the sizes for 96 DPI, its corners transparent.
c++ -O1 -o "$work/wm_icon" "$here/wm_icon.cpp" -lX11
"$work/wm_icon" "$main" > "$work/icons.txt" || fail "the game window has no icon"
echo "win_backend.sh: icons (size, corner and centre alpha): $(tr '\n' ';' < "$work/icons.txt")"
for size in 16 32; do
  awk -v s="$size" '$1 == s && $2 == s && $3 < 128 && $4 >= 128 { found = 1 } END { exit !found }' \
    "$work/icons.txt" || fail "no $size px icon with transparent corners and an opaque middle"
done
# The volume keys go by the character typed: an unshifted = is no +.
xdotool windowfocus --sync "$main" key minus
sleep 1
xdotool windowfocus --sync "$main" key equal
sleep 1
grep -qE $'^volume=80\r?$' "$settings" || fail "- then = did not leave the volume at 80: $(cat "$settings")"
xdotool windowfocus --sync "$main" key shift+equal
sleep 1
grep -qE $'^volume=100\r?$' "$settings" || fail "+ did not raise the volume to 100: $(cat "$settings")"
echo "win_backend.sh: - lowers the volume, = leaves it, + raises it"
wineboot --end-session > /dev/null 2>&1 || fail "Wine could not end the session"
wait_exit "$program" 20 || fail "the program did not end with the session"
status=0
wait "$program" || status=$?
((status == 0)) || fail "the program ended with status $status at the session's end"
[ "$(cat "$game/dat/my.dat"; echo x)" = $'E2E\r\n7\r\n1\r\n0\r\n0\r\nx' ] ||
  fail "the score file was not saved at the session's end"
echo "win_backend.sh: the session's end saved the score, exit status 0"
