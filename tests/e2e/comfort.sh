#!/usr/bin/env bash
# The real program on large desktops and with its comfort keys, under Xvfb:
#  - the options: --help lists them and ends with 0, a bad one ends with 2;
#  - on a 1920 x 1080 screen the window is twice today's size and shows the
#    title picture enlarged, a click on the enlarged difference scores (the
#    hit chime reaches the sound device, the miss cry does not), Ctrl+minus
#    makes it today's size and the settings file remembers that;
#  - on a 3840 x 2160 screen --fullscreen shows the picture 7 times as large,
#    centred, black around; a click on the black takes no effect, F11 gives
#    the window at the default factor 4 (a stand-in window manager grants
#    fullscreen, as a desktop's does);
#  - the farewell over a fullscreen game is transient for the game window
#    and stacked above it (the stand-in window manager, as a desktop's,
#    keeps a fullscreen window above every window that is not its own);
#  - with --mute the effects output holds only silence while the clock face
#    still counts down; after M the next tick is heard, and after minus the
#    ticks come one volume step (80 %) quieter, still a second apart.
# Runs on a copy of the game folder with a configuration folder of its own.
#   tests/e2e/comfort.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "comfort.sh: $*" >&2; exit 1; }

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
c++ -O1 -o "$work/wm_fullscreen" "$here/wm_fullscreen.cpp" -lX11
for name in good gya1 time; do
  "$build/tests/convert_wave" "$work/dat/$name.wav" > "$work/$name.u8"
done
cp "$build/tests/sound_positions" "$work/"

# The options, without a display.
"$work/mofron" --help > "$work/help.txt" || fail "--help ended with status $?"
grep -q -- "--scale N" "$work/help.txt" || fail "--help does not list --scale"
for bad in "--scale 5" "--volume loud" "--bogus"; do
  status=0
  # shellcheck disable=SC2086  # the option and its value are two words
  "$work/mofron" $bad > /dev/null 2> "$work/bad.txt" || status=$?
  [ "$status" -eq 2 ] || fail "mofron $bad ended with status $status, not 2"
  head -n 1 "$work/bad.txt" | grep -q "^mofron: " || fail "mofron $bad: no one-line error"
  grep -q "^Usage:" "$work/bad.txt" || fail "mofron $bad: no usage after the error"
  echo "mofron $bad: $(head -n 1 "$work/bad.txt")"
done

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1
part=$2
fail() { echo "comfort.sh ($part): $*" >&2; exit 1; }
. "$work/x11.sh"
. "$work/picture.sh"
# Each part starts from no settings file.
export XDG_CONFIG_HOME=$work/config-$part

size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# The window's centre on the screen, as "X Y".
centre_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print int(x + w / 2), int(y + h / 2) }'
}
# scaled_shot PNG GEOMETRY: the picture area as a 400 x 300 PNG, from
# the client area's place in the window (GEOMETRY) scaled back down.
scaled_shot() {
  grab "$main" "$1" || return 1
  convert "$1" -crop "$2" +repage -sample '403x304!' -crop 400x300+0+0 +repage "$1"
}
# The title picture trembles by a few pixels; the best of three shots counts,
# against the same bound as the start-up check.
shows_title() {
  local best=1 error
  for _ in 1 2 3; do
    scaled_shot "$work/now.png" "$1" || return 1
    error=$(difference "$work/now.png" "$work/cg/start.bmp" 400x300+0+0) || return 1
    best=$(awk -v a="$best" -v b="$error" 'BEGIN { print (b < a ? b : a) }')
    sleep 0.2
  done
  echo "  title at factor $2: mean absolute difference $best"
  below "$best" "$picture_likeness"
}
wait_size() {
  for _ in $(seq 100); do
    [ "$(size_of "$main")" = "$1" ] && return 0
    sleep 0.1
  done
  echo "  window is $(size_of "$main"), not $1" >&2
  return 1
}
# close_game FACTOR: a close request; the farewell dialog shows at the
# window's factor, centred on it, and Return ends the program.
close_game() {
  "$work/wm_close" "$main"
  local dialog
  dialog=$(wait_window "モフロンちゃん") || fail "no farewell dialog"
  sleep 0.3
  echo "  farewell dialog $(size_of "$dialog") centred at $(centre_of "$dialog")," \
    "the game window at $(centre_of "$main")"
  read -r dx dy <<< "$(centre_of "$dialog")"
  read -r mx my <<< "$(centre_of "$main")"
  ((dx - mx <= 1 && mx - dx <= 1 && dy - my <= 1 && my - dy <= 1)) ||
    fail "the farewell dialog is not centred on the game window"
  # At factor 1 the dialog has its own size; at another factor it is as
  # many times as large.
  local size natural natural_w natural_h
  size=$(size_of "$dialog")
  [ "$1" != 1 ] || [ -f "$work/dialog-size" ] || echo "$size" > "$work/dialog-size"
  IFS=x read -r natural_w natural_h < "$work/dialog-size"
  natural="$((natural_w * $1))x$((natural_h * $1))"
  [ "$size" = "$natural" ] || fail "the farewell dialog is $size, not $natural at factor $1"
  xdotool windowfocus --sync "$dialog" key Return
  wait_exit "$game" || fail "the program did not end"
  wait "$game" || fail "the program ended with status $?"
}
start_game() {
  "$@" 2> "$work/err-$part.txt" &
  game=$!
  trap 'kill $game 2>/dev/null || true' EXIT
  main=$(wait_window "モフロンちゃんのさがしっこ？") || fail "no game window"
  sleep 1
}

case $part in
large)
  start_game env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/large.raw" "$work/mofron"
  wait_size 806x608 || fail "the window is not twice 403 x 304 on a 1920 x 1080 screen"
  shows_title 806x608+0+0 2 || fail "the enlarged window does not show the title picture"
  xprop -id "$main" WM_NAME _NET_WM_NAME _NET_WM_ICON > "$work/xprop.txt"
  grep -q '^WM_NAME([A-Z0-9_]*) = "モフロンちゃんのさがしっこ？"$' "$work/xprop.txt" ||
    fail "WM_NAME is not the title: $(grep WM_NAME "$work/xprop.txt")"
  grep -q '^_NET_WM_NAME(UTF8_STRING) = "モフロンちゃんのさがしっこ？"$' "$work/xprop.txt" ||
    fail "_NET_WM_NAME is not the title"
  grep -q '^_NET_WM_ICON(CARDINAL) = 	Icon (64 x 64)' "$work/xprop.txt" ||
    fail "no 64 x 64 icon: $(grep -A1 _NET_WM_ICON "$work/xprop.txt" | head -c 200)"
  echo "  $(grep '^WM_NAME' "$work/xprop.txt"), icon 64 x 64"

  xdotool mousemove --window "$main" 400 300 click 1
  # Which pair shows, once both its halves are in: the left picture is the
  # closest to the left half, its partner to the right half.
  pair=
  for _ in $(seq 50); do
    scaled_shot "$work/pair.png" 806x608+0+0 || fail "no screenshot"
    convert "$work/pair.png" -crop 200x300+200+0 +repage "$work/right.png"
    for n in 1 2 3 4 5 6 7 8 9; do
      if looks_like "$work/pair.png" "$work/cg/$n.bmp" 200x300+0+0 &&
        looks_like "$work/right.png" "$work/cg/${n}a.bmp" 200x300+0+0; then
        pair=$n
        break 2
      fi
    done
    sleep 0.2
  done
  [ -n "$pair" ] || fail "no pair shows"
  # The right half shows its picture (jittered) from the first of the four
  # ticks that draw it in, and the pair takes clicks only after the fourth;
  # it then waits for the click.
  sleep 0.5
  # The pair's difference: where its two pictures differ.
  read -r x y <<< "$(difference_centre "$work/cg" "$pair")" || fail "pair $pair shows no difference"
  cx=$((x * 2 + 1)) cy=$((y * 2 + 1))
  echo "  pair $pair, difference around $x,$y, clicked at window $cx,$cy"
  xdotool mousemove --window "$main" "$cx" "$cy" click 1
  sleep 1

  xdotool windowfocus --sync "$main" key ctrl+minus
  wait_size 403x304 || fail "Ctrl+minus did not make the window 403 x 304"
  grep -qx "scale=1" "$XDG_CONFIG_HOME/mofron/settings.ini" || fail "the new size is not remembered"
  close_game 1
  ;;
fullscreen)
  # Fullscreen is the window manager's to grant; Xvfb has none.
  "$work/wm_fullscreen" &
  wm=$!
  sleep 0.5
  start_game env SDL_AUDIODRIVER=dummy "$work/mofron" --fullscreen
  trap 'kill $game $wm 2>/dev/null || true' EXIT
  wait_size 3840x2160 || fail "--fullscreen does not cover the screen"
  # 403 x 304 at factor 7 is 2821 x 2128, centred at (509, 16).
  shows_title 2821x2128+509+16 7 || fail "fullscreen does not show the title picture at factor 7"
  grab "$main" "$work/whole.png" || fail "no screenshot"
  border=$(convert "$work/whole.png" -crop 509x2160+0+0 -format '%[fx:maxima]' info:)
  [ "$border" = 0 ] || fail "the border left of the picture is not black ($border)"
  xdotool mousemove --window "$main" 100 1000 click 1
  sleep 1
  shows_title 2821x2128+509+16 7 || fail "a click on the black border started a game"
  xdotool windowfocus --sync "$main" key F11
  wait_size 1612x1216 || fail "F11 did not give the window at factor 4"
  shows_title 1612x1216+0+0 4 || fail "the window at factor 4 does not show the title"
  grep -qx "fullscreen=0" "$XDG_CONFIG_HOME/mofron/settings.ini" || fail "F11 is not remembered"
  # Only what the player changed is written: no factor, and surely no number.
  ! grep -q "^scale=[0-9]" "$XDG_CONFIG_HOME/mofron/settings.ini" || fail "the factor was remembered"
  # The farewell at the window's factor 4.
  close_game 4
  ;;
fullscreen_farewell)
  "$work/wm_fullscreen" &
  wm=$!
  sleep 0.5
  start_game env SDL_AUDIODRIVER=dummy "$work/mofron" --fullscreen
  trap 'kill $game $wm 2>/dev/null || true' EXIT
  wait_size 1920x1080 || fail "--fullscreen does not cover the screen"
  "$work/wm_close" "$main"
  dialog=$(wait_window "モフロンちゃん") || fail "no farewell dialog over the fullscreen game"
  sleep 0.3
  owner=$(xprop -id "$dialog" WM_TRANSIENT_FOR | awk '/window id/ { print $NF }')
  [ -n "$owner" ] && ((owner == main)) ||
    fail "the farewell is not transient for the game window $main (WM_TRANSIENT_FOR: ${owner:-none})"
  # xwininfo lists the root's children top first.
  xwininfo -root -children | awk -v d="$dialog" -v m="$main" '
    $1 == d { seen_dialog = 1 } $1 == m { below = seen_dialog } END { exit !below }' ||
    fail "the farewell is not stacked above the fullscreen game window"
  echo "  farewell $dialog transient for and above the fullscreen game window $main"
  xdotool windowfocus --sync "$dialog" key Return
  wait_exit "$game" || fail "the program did not end"
  wait "$game" || fail "the program ended with status $?"
  ;;
mute)
  start_game env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mute.raw" "$work/mofron" --mute
  xdotool mousemove --window "$main" 200 150 click 1
  sleep 1.5
  # The clock face (white text in a pink ellipse, never shaken) counts down.
  grab "$main" "$work/clock1.png" || fail "no screenshot"
  sleep 2
  grab "$main" "$work/clock2.png" || fail "no screenshot"
  changed=$(difference "$work/clock1.png" "$work/clock2.png" 60x22+170+276) || fail "no clock"
  echo "  clock face changed by $changed in 2 s"
  below 0.01 "$changed" || fail "the clock face did not count down while muted"
  stat -c %s "$work/mute.raw" > "$work/muted-bytes"
  xdotool windowfocus --sync "$main" key m
  sleep 1.6
  stat -c %s "$work/mute.raw" > "$work/quieter-bytes"
  xdotool windowfocus --sync "$main" key minus
  sleep 2.5
  grep -qx "volume=80" "$XDG_CONFIG_HOME/mofron/settings.ini" || fail "the volume is not remembered"
  grep -qx "mute=0" "$XDG_CONFIG_HOME/mofron/settings.ini" || fail "M is not remembered"
  close_game 1
  ;;
esac
INSIDE

run() { under_xvfb_sized "$1" bash "$work/inside.sh" "$work" "$2"; }

echo "1920 x 1080: default factor, a hit, Ctrl+minus"
run 1920x1080 large
good=$("$work/sound_positions" "$work/large.raw" "$work/good.u8" | wc -l)
miss=$("$work/sound_positions" "$work/large.raw" "$work/gya1.u8" | wc -l)
echo "  hit chime heard $good times, miss cry $miss times"
((good == 1 && miss == 0)) || fail "the click on the enlarged difference did not score"

echo "3840 x 2160: fullscreen, the border, F11"
run 3840x2160 fullscreen

# The tick as the device hands it on at 80 %: around 128 by 164/256 (the
# square law), halves rounded away from the midpoint.
od -An -v -t u1 -w1 "$work/time.u8" | LC_ALL=C awk '{
  o = $1 - 128; v = int((o * 164 + (o >= 0 ? 128 : -128)) / 256); printf "%c", 128 + v }' \
  > "$work/time80.u8"

echo "1920 x 1080: the farewell over a fullscreen game"
run 1920x1080 fullscreen_farewell

echo "800 x 600: muted, then M, then minus"
run 800x600 mute
# Sizes of the output file just before each key: it may lag what was
# played by the writer's buffer, never lead it.
muted=$(cat "$work/muted-bytes")
quieter=$(cat "$work/quieter-bytes")
silent_until=$(od -An -v -t u1 -w1 "$work/mute.raw" | awk '!found && $1 != 128 { print NR - 1; found = 1 }')
echo "  $muted bytes written while muted; the first sound at byte ${silent_until:-none}"
# The game ran muted for over three seconds: start sounds and ticks came.
((muted >= 2 * 11025)) || fail "only $muted bytes were played while muted"
[ -n "$silent_until" ] || fail "nothing was heard after M"
((silent_until >= muted)) || fail "sound reached the device while muted"
mapfile -t loud < <("$work/sound_positions" "$work/mute.raw" "$work/time.u8")
mapfile -t soft < <("$work/sound_positions" "$work/mute.raw" "$work/time80.u8")
echo "  ticks heard at ${loud[*]:-none}; at 80 % (minus at byte $quieter) at ${soft[*]:-none}"
((${#loud[@]} >= 1)) || fail "no tick heard after M"
((${#soft[@]} >= 1)) || fail "no tick heard at 80 % after minus"
((soft[0] >= quieter)) || fail "a tick came at 80 % before minus"
mapfile -t ticks < <(printf '%s\n' "${loud[@]}" "${soft[@]}" | sort -n)
# The next whole tick after M: within a second and a block or so (11025
# bytes a second), or one more second when the key cut a tick in two.
((ticks[0] >= muted && ticks[0] - muted < 2 * 11025 + 8192)) ||
  fail "the first tick heard is $((ticks[0] - muted)) bytes after M"
# Neither mute nor volume moved the mixer's clock: the ticks keep their
# second apart (two where the volume key cut one).
for ((i = 1; i < ${#ticks[@]}; i++)); do
  apart=$((ticks[i] - ticks[i - 1]))
  ((apart > 11025 - 4096 && apart < 11025 + 4096)) ||
    ((apart > 22050 - 4096 && apart < 22050 + 4096 && ticks[i] == soft[0])) ||
    fail "ticks $apart bytes apart"
done
echo "comfort.sh: scaled window, fullscreen, mute and the options work"
