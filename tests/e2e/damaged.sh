#!/usr/bin/env bash
# The real program with damaged or missing content, each case on a fresh
# copy of the game folder, under Xvfb with SDL's disk audio driver so that
# the mixer really runs. In every case the program must not crash, must
# still answer a click, must report what the player should be told (an
# error box, one at a time) and must leave the score file whole: either
# written completely or exactly as it was.
#
#   missing effect wave     time.wav gone: the countdown runs silently to
#                           the result screen, the other effects are heard
#   truncated effect wave   start.wav cut in its data chunk: not heard, not
#                           even in part; the click and the ticks are heard
#   wave that is text       1.wav is a text file: start-up goes on, the
#                           click is not heard, the jingle and ticks are
#   missing music           no MIDI files: the music output stays silent,
#                           the game goes on
#   missing pair pictures   all pairs of the first level but pair 1 have a
#                           picture missing: an error box (never two) when
#                           one is chosen, and pair 1 after it is dismissed
#   score file missing      error box at start-up, the window opens, a click
#                           starts a game, closing writes a fresh file
#   score file empty        no error: empty name and zeros
#   letters for a number    error box at start-up; what was read before
#                           the bad line is kept and written back
#   read-only score folder  dat/ cannot be written from the start (a copy
#                           from a read-only medium): no error box, the
#                           farewell; the score is kept in the player's own
#                           data folder and dat/my.dat is unchanged
#   display lost            the X server is killed at the title, during a
#                           game and under the farewell: the program ends
#                           at once with a message, without memory
#                           corruption, and the score file is whole
#
#   tests/e2e/damaged.sh BUILD-FOLDER
#   tests/e2e/damaged.sh BUILD-FOLDER CASE...    only the named cases
# A failed case runs once more; a pass at that second run is reported as
# FLAKY with both runs' output and counted in the last line.
# MOFRON_E2E_NO_RETRY=1 makes the first failure final.
# MOFRON_E2E_KEEP=1 keeps the work folders for a look afterwards.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script="$here/$(basename "$0")"

say() { echo "damaged.sh: $*"; }
fail() { echo "damaged.sh: $case: $*" >&2; exit 1; }

# ---------------------------------------------------------------------------
# Helpers that run against an X server.

# window_named, wait_window, wait_exit
# shellcheck source=lib/x11.sh
source "$here/lib/x11.sh"
# grab, shot, looks_like, pair_on_screen, on_result_screen
# shellcheck source=lib/picture.sh
source "$here/lib/picture.sh"
count_windows_named() {
  xwininfo -root -children 2>/dev/null | awk -v name="\"$1\":" '$2 == name { n++ } END { print n + 0 }'
}

readonly kCaption="モフロンちゃんのさがしっこ？"
readonly kTitle="モフロンちゃん"  # the caption of every dialog of the game

# Starts the game in $dir, with $wrap (if any) in front of it.
start_game() {
  # shellcheck disable=SC2086
  XDG_DATA_HOME="$dir/home/data" XDG_CONFIG_HOME="$dir/home/config" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/effects.raw" $wrap "$dir/mofron" \
    > "$dir/out.txt" 2> "$dir/err.txt" &
  game=$!
  # TERM would only become a close request, which a stuck program never
  # answers: a failed case must not leave one behind.
  trap 'kill -KILL $game 2>/dev/null || true' EXIT
}
wait_main() {
  main=$(wait_window "$kCaption") || fail "no game window"
}
# The main window with the title picture on it, and from then on taking
# clicks. The picture comes a moment after the window, longer on a busy
# machine, so it is waited for rather than slept for.
wait_title() {
  wait_main
  wait_until 30 shows_title || fail "the title screen does not show cg/start.bmp"
}
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

# The picture area shows the title picture.
shows_title() {
  shot "$main" "$dir/now.png" && looks_like "$dir/now.png" "$dir/cg/start.bmp" 400x300+0+0
}
shows_pair() { pair_on_screen "$main" "$dir/cg" "$dir/now.png"; }
wait_pair() { wait_until 30 shows_pair; }
result_screen() { on_result_screen "$main" "$dir/ending.bmp" "$dir/now.png"; }

# The error box carries a red mark; the farewell message has none.
is_error_box() {
  grab "$1" "$dir/dialog.png" || return 1
  red=$(convert "$dir/dialog.png" -fx "r > 0.7 && g < 0.3 && b < 0.3" \
    -format "%[fx:round(mean*w*h)]" info:)
  [ "$red" -gt 100 ]
}
dismiss() {
  xdotool windowfocus --sync "$1" key Return
  wait_until 10 window_gone "$1" || fail "the dialog $1 stays after Return"
}
# No dialog at all for a while.
no_dialog_for() {
  for _ in $(seq "$1"); do
    [ -z "$(window_named "$kTitle")" ] || return 1
    sleep 0.1
  done
}

click_starts_a_game() {
  click 200 150
  pair=$(wait_pair) || fail "a click on the title screen shows no pair"
  say "$case: a click on the title shows pair $pair"
}
# A close request as a window manager sends it, answered by the farewell.
close_with_farewell() {
  "$tools/wm_close" "$main"
  dialog=$(wait_window "$kTitle") || fail "no farewell dialog"
  is_error_box "$dialog" && fail "an error box came instead of the farewell"
  dismiss "$dialog"
}
ends_with() {
  wait_exit "$game" || fail "the program did not end"
  status=0
  wait "$game" || status=$?
  trap - EXIT
  [ "$status" -eq "$1" ] || fail "the program ended with status $status, not $1"
}

# ---------------------------------------------------------------------------
# Helpers on the results, outside the X server.

# How often a sound's bytes, as the mixer holds them, occur in the output.
# Prints nothing and fails when the recording cannot be searched (missing,
# empty), so that no count check can pass on it.
heard() {
  local found
  found=$("$build/tests/sound_positions" "$dir/effects.raw" "$sounds/$1.u8") || return 1
  [ -z "$found" ] && echo 0 || wc -l <<< "$found"
}
# The first half of the sound, which a file cut in the middle of its data
# still holds, so a partly loaded wave is caught too. A recording that
# cannot be searched fails the case: silence must be shown, not assumed.
never_heard() {
  local size slice found
  size=$(stat -c %s "$sounds/$1.u8")
  slice="$dir/$1.slice"
  head -c $((size / 2 - 16)) "$sounds/$1.u8" > "$slice"
  [ "$(od -An -v -tu1 -w1 "$slice" | sort -u | wc -l)" -gt 8 ] ||
    fail "the start of $1.wav is too plain to search for"
  found=$("$build/tests/sound_positions" "$dir/effects.raw" "$slice") ||
    fail "the recording cannot be searched for $1.wav"
  [ -z "$found" ]
}
crashed() {
  grep -E -i "segmentation|double free|corruption|sanitizer|runtime error|terminate called|aborted" \
    "$dir/err.txt"
}
score_file_is() {
  local actual
  actual=$(cat "$dir/dat/my.dat"; echo x)
  if [ "${actual%x}" != "$1" ]; then
    od -c "$dir/dat/my.dat" >&2
    fail "dat/my.dat is not as expected"
  fi
}
score_lines() { tr -d '\r' < "$dir/dat/my.dat" | paste -sd ' '; }

# Cuts a wave in the middle of its data chunk.
cut_data_chunk() {
  local at size
  at=$(grep -obUa "data" "$1" | head -n 1 | cut -d: -f1)
  [ -n "$at" ] || fail "no data chunk in $1"
  size=$(od -An -tu4 -j $((at + 4)) -N 4 "$1" | tr -d ' ')
  truncate -s $((at + 8 + size / 2)) "$1"
}

# ---------------------------------------------------------------------------
# The cases: damage_ changes the copy, play_ runs under Xvfb, check_ looks
# at what is left.

damage_time_missing() { rm "$dir/dat/time.wav"; }
play_time_missing() {
  start_game
  wait_title
  click_starts_a_game
  # Misses cost a second each, so the game ends in well under a minute.
  for round in $(seq 100); do
    xdotool mousemove --window "$main" 100 280 click --repeat 20 --delay 50 1
    result_screen && break
  done
  result_screen || fail "the countdown never reached the result screen"
  say "$case: result screen after $round rounds of misses"
  close_with_farewell
  ends_with 0
}
check_time_missing() {
  [ "$(heard start)" -ge 1 ] || fail "the start jingle is not heard"
  [ "$(heard gya1)" -ge 1 ] || fail "the misses are not heard"
  never_heard time || fail "a tick was heard without time.wav"
  read -r name best flag score misses <<< "$(score_lines)"
  [ "$name $best $flag $score" = "E2E 7 1 0" ] && [ "$misses" -ge 1 ] ||
    fail "dat/my.dat holds: $(score_lines)"
}

damage_start_truncated() { cut_data_chunk "$dir/dat/start.wav"; }
play_start_truncated() {
  start_game
  wait_title
  click_starts_a_game
  sleep 3
  close_with_farewell
  ends_with 0
}
check_start_truncated() {
  never_heard start || fail "the cut start.wav was heard"
  [ "$(heard 1)" -ge 1 ] || fail "the click is not heard"
  [ "$(heard time)" -ge 2 ] || fail "the countdown is not heard"
  score_file_is $'E2E\r\n7\r\n1\r\n0\r\n0\r\n'
}

damage_click_is_text() { printf 'not a wave at all\r\njust text\r\n' > "$dir/dat/1.wav"; }
play_click_is_text() { play_start_truncated; }
check_click_is_text() {
  never_heard 1 || fail "the text file was heard"
  [ "$(heard start)" -ge 1 ] || fail "the start jingle is not heard"
  [ "$(heard time)" -ge 2 ] || fail "the countdown is not heard"
  score_file_is $'E2E\r\n7\r\n1\r\n0\r\n0\r\n'
}

damage_music_missing() { rm "$dir"/dat/*.mid; }
play_music_missing() {
  start_game
  wait_title
  click_starts_a_game
  sleep 2
  close_with_farewell
  ends_with 0
}
check_music_missing() {
  [ "$(heard start)" -ge 1 ] || fail "the start jingle is not heard"
  # Without a MIDI file the music device is never opened, so its recording
  # may well not exist; the effects' recording above shows that the run did.
  local music="$dir/effects.raw.music" audible=0
  if [ -f "$music" ]; then
    audible=$(od -An -v -t d2 -w2 "$music" | awk '$1 > 300 || $1 < -300 { n++ } END { print n + 0 }')
  fi
  [ "$audible" -eq 0 ] || fail "music heard without MIDI files ($audible samples)"
  score_file_is $'E2E\r\n7\r\n1\r\n0\r\n0\r\n'
}

# The first level draws from pairs 1 to 4 and never the same pair twice in
# a row, so after pair 1 the next choice always meets a missing picture.
damage_pairs_missing() { rm "$dir/cg/2.bmp" "$dir/cg/3.bmp" "$dir/cg/4a.bmp"; }
play_pairs_missing() {
  start_game
  wait_title
  click 200 150
  local box=""
  for _ in $(seq 40); do
    box=$(window_named "$kTitle")
    [ -n "$box" ] && break
    # A miss on pair 1 brings the next choice.
    [ "$(shows_pair)" = 1 ] && click 100 280
    sleep 0.3
  done
  [ -n "$box" ] || fail "no error box for the missing pictures"
  is_error_box "$box" || fail "the dialog is not an error box"
  # The ticks go on under the box and keep meeting missing pictures.
  for _ in $(seq 20); do
    n=$(count_windows_named "$kTitle")
    [ "$n" -le 1 ] || fail "$n dialogs at once"
    sleep 0.1
  done
  dismiss "$box"
  boxes_until_pair_1
  say "$case: $boxes error box(es), then pair 1"
  click 100 280  # the game goes on: this miss counts, and meets the next box
  box=$(wait_window "$kTitle") || fail "no error box for the next choice"
  dismiss "$box"
  boxes=$((boxes + 1))
  boxes_until_pair_1
  say "$case: after a miss, $boxes error box(es) in all, then pair 1 again"
  close_with_farewell
  ends_with 0
}
# Under a box the ticks go on choosing, without more boxes, until pair 1
# comes up; if it has not when the box is dismissed, the next choice that
# meets a missing picture brings another box. Dismisses such boxes (counted
# in $boxes) until pair 1 shows and waits with no box.
boxes=1
boxes_until_pair_1() {
  local box pair
  for _ in $(seq 50); do
    box=$(window_named "$kTitle")
    if [ -n "$box" ]; then
      is_error_box "$box" || fail "a dialog that is not an error box came"
      dismiss "$box"
      boxes=$((boxes + 1))
      continue
    fi
    pair=$(shows_pair) || { sleep 0.1; continue; }
    [ "$pair" = 1 ] || fail "pair $pair shows, though its picture is missing"
    no_dialog_for 10 || fail "another box while pair 1 waits"
    return 0
  done
  fail "pair 1 does not come back after the error boxes"
}
check_pairs_missing() {
  read -r name best flag score misses <<< "$(score_lines)"
  [ "$name $best $flag $score" = "E2E 7 1 0" ] && [ "$misses" -ge 1 ] ||
    fail "dat/my.dat holds: $(score_lines)"
}

damage_score_missing() { rm "$dir/dat/my.dat"; }
# A failed read ends the window's creation early, so the title picture and
# the back buffer are never loaded: the picture area stays empty, and the
# start of a game is told by its sound.
startup_error_then_a_game() {
  start_game
  box=$(wait_window "$kTitle") || fail "no error box at start-up"
  is_error_box "$box" || fail "the start-up dialog is not an error box"
  dismiss "$box"
  wait_main
  no_dialog_for 10 || fail "a dialog after the start-up error"
  click 200 150
  sleep 2
  close_with_farewell
  ends_with 0
}
play_score_missing() { startup_error_then_a_game; }
check_score_missing() {
  [ "$(heard start)" -ge 1 ] || fail "the click did not start a game"
  [ "$(heard time)" -ge 1 ] || fail "the countdown did not run"
  # Nothing after the failed read ran, so the flag stays 0.
  score_file_is $'\r\n0\r\n0\r\n0\r\n0\r\n'
}

damage_score_empty() { : > "$dir/dat/my.dat"; }
play_score_empty() {
  start_game
  wait_main
  no_dialog_for 10 || fail "a dialog at start-up"
  wait_title
  click_starts_a_game
  close_with_farewell
  ends_with 0
}
check_score_empty() { score_file_is $'\r\n0\r\n1\r\n0\r\n0\r\n'; }

damage_score_letters() { printf 'E2E\r\n7\r\nx\r\n4\r\n2\r\n' > "$dir/dat/my.dat"; }
play_score_letters() { startup_error_then_a_game; }
check_score_letters() {
  [ "$(heard start)" -ge 1 ] || fail "the click did not start a game"
  # The name and best score read before the bad line are kept.
  score_file_is $'E2E\r\n7\r\n0\r\n0\r\n0\r\n'
}

damage_read_only() {
  cp "$dir/dat/my.dat" "$dir/my.dat.before"
  read_only "$dir/dat" || {
    say "$case: SKIPPED: no way to make a folder read-only here"
    return 2
  }
}
play_read_only() {
  start_game
  wait_main
  no_dialog_for 10 || fail "a dialog at start-up"
  wait_title
  click_starts_a_game
  close_with_farewell
  ends_with 0
}
check_read_only() {
  cmp "$dir/my.dat.before" "$dir/dat/my.dat" || fail "dat/my.dat changed"
  ! compgen -G "$dir/dat/my.dat.new*" > /dev/null || fail "a part-written file is left beside dat/my.dat"
  local own="$dir/home/data/mofron/my.dat"
  [ -f "$own" ] || fail "the score was not kept in the player's data folder"
  # The shipped name and best score, and the flag of a game played.
  [ "$(head -n 2 "$own")" = "$(head -n 2 "$dir/my.dat.before")" ] &&
    [ "$(sed -n 3p "$own" | tr -d '\r')" = 1 ] || fail "the player's score file holds $(od -c "$own")"
}

# Makes FOLDER read-only for the program, after checking that it works. We
# run as root, whom file modes do not stop: a read-only bind mount in a
# mount namespace of the program's own is undone when it ends, and the
# program is started through $dir/wrap for it; otherwise the folder is made
# immutable (and made mutable again by the caller); as anyone else, taking
# away the write bit does.
read_only() {
  local folder=$1
  cat > "$dir/read-only" <<WRAP
#!/usr/bin/env bash
exec unshare -m --propagation private bash -c \
  'mount --bind "\$0" "\$0" && mount -o remount,bind,ro "\$0" && exec "\$@"' "$folder" "\$@"
WRAP
  chmod +x "$dir/read-only"
  if "$dir/read-only" bash -c '! touch "$0/.probe"' "$folder" 2> /dev/null; then
    echo "$dir/read-only" > "$dir/wrap"
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    chmod a-w "$folder"
  elif ! chattr +i "$folder" 2>/dev/null; then
    return 1
  fi
  if touch "$folder/.probe" 2>/dev/null; then
    rm -f "$folder/.probe"
    return 1
  fi
}

# The display is lost at three moments. Each runs against a server of its
# own, since it is killed.
display_lost() {
  local moment=$1 xvfb
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 $xvfb_args -nolisten tcp 3> "$dir/display" > /dev/null 2>&1 &
  xvfb=$!
  wait_until 30 test -s "$dir/display" || { kill $xvfb; fail "Xvfb did not start"; }
  export DISPLAY=":$(cat "$dir/display")"
  start_game
  trap 'kill -KILL $game 2>/dev/null; kill $xvfb 2>/dev/null || true' EXIT
  wait_title
  if [ "$moment" != title ]; then
    click_starts_a_game
    sleep 0.6  # a pair takes clicks once it is fully shown
    click 100 280
    sleep 0.5
  fi
  if [ "$moment" = farewell ]; then
    "$tools/wm_close" "$main"
    wait_window "$kTitle" > /dev/null || fail "no farewell dialog"
  fi
  kill $xvfb
  wait $xvfb 2>/dev/null || true
  trap 'kill -KILL $game 2>/dev/null || true' EXIT
  wait_exit "$game" || fail "the program did not end when the display went away"
  status=0
  wait "$game" || status=$?
  trap - EXIT
  [ "$status" -eq 1 ] || fail "the program ended with status $status, not 1"
  grep -q "connection to the display was lost" "$dir/err.txt" ||
    fail "no word of the lost display: $(cat "$dir/err.txt")"
}
check_display_lost() {
  if [ "$1" = farewell ]; then
    read -r name best flag score misses <<< "$(score_lines)"
    [ "$name $best $flag $score $misses" = "E2E 7 1 0 1" ] ||
      fail "dat/my.dat holds: $(score_lines)"
  else
    score_file_is $'E2E\r\n7\r\n0\r\n4\r\n2\r\n'
  fi
}
damage_display_lost_title() { :; }
play_display_lost_title() { display_lost title; }
check_display_lost_title() { check_display_lost title; }
damage_display_lost_game() { :; }
play_display_lost_game() { display_lost game; }
check_display_lost_game() { check_display_lost game; }
damage_display_lost_farewell() { :; }
play_display_lost_farewell() { display_lost farewell; }
check_display_lost_farewell() { check_display_lost farewell; }

own_server() { [[ "$1" == display_lost_* ]]; }

# ---------------------------------------------------------------------------

if [ "${1:-}" = --play ]; then
  # Under Xvfb: damaged.sh --play CASE FOLDER BUILD TOOLS WRAP
  case=$2 dir=$3 build=$4 tools=$5 wrap=$6
  set -e
  "play_$case"
  exit 0
fi

build=$(cd "${1:-build}" && pwd)
shift || true
for need in game/mofron tests/convert_wave tests/sound_positions; do
  [ -x "$build/$need" ] || { say "no $need in $build"; exit 1; }
done
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(time_missing start_truncated click_is_text music_missing
  pairs_missing score_missing score_empty score_letters read_only
  display_lost_title display_lost_game display_lost_farewell)

work=$(mktemp -d)
cleanup() {
  # An immutable folder cannot be removed until it is made mutable again.
  chattr -R -i "$work" 2> /dev/null || true
  chmod -R u+w "$work" 2> /dev/null || true
  if [ -n "${MOFRON_E2E_KEEP:-}" ]; then say "kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
# The one-game lock of the script's games in a runtime folder of their own.
mkdir -m 0700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
tools="$work/tools" sounds="$work/sounds"
mkdir -p "$tools" "$sounds"
c++ -O1 -o "$tools/wm_close" "$here/wm_close.cpp" -lX11
for wave in "$build"/game/dat/*.wav; do
  "$build/tests/convert_wave" "$wave" > "$sounds/$(basename "$wave" .wav).u8"
done
ending="$build/assets/embedded/ending.bmp"
[ -f "$ending" ] || ending="$here/../game/data/embedded/ending.bmp"

# One run of $case in a fresh copy, $work/$case.RUN: 0 passed, 1 failed,
# 2 skipped.
run_case() {
  dir="$work/$case.$1"
  mkdir "$dir"
  cp "$build/game/mofron" "$dir/"
  cp -r "$build/game/cg" "$build/game/dat" "$dir/"
  cp "$ending" "$dir/ending.bmp"
  printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$dir/dat/my.dat"
  say "$case"
  (set -e; "damage_$case")
  local damaged=$? played wrap
  [ $damaged -eq 2 ] && return 2
  [ $damaged -eq 0 ] || return 1
  wrap=$(cat "$dir/wrap" 2> /dev/null || true)
  if own_server "$case"; then
    (set -e; "play_$case")
  else
    under_xvfb bash "$script" --play "$case" "$dir" "$build" "$tools" "$wrap"
  fi
  played=$?
  chattr -i "$dir/dat" 2> /dev/null || true
  chmod u+w "$dir/dat" 2> /dev/null || true
  if [ $played -eq 0 ] && ! (set -e; "check_$case"); then played=1; fi
  if crashed; then say "$case: the program crashed:"; cat "$dir/err.txt"; played=1; fi
  if [ $played -eq 0 ]; then
    say "$case: passed"
    return 0
  fi
  say "$case: FAILED; standard error of the program:"
  grep -v '^CRITICAL:' "$dir/err.txt" || true
  return 1
}

# A failed case runs once more, so that one bad moment does not hide the
# other cases' results, but never quietly: a pass at the second run is
# reported as FLAKY with the output of both runs, and counted at the end.
# MOFRON_E2E_NO_RETRY=1 makes the first failure final.
passed=() flaky=() failed=() skipped=()
for case in "${cases[@]}"; do
  status=0
  run_case 1 > "$work/$case.1.log" 2>&1 || status=$?
  if [ $status -ne 1 ]; then
    cat "$work/$case.1.log"
    if [ $status -eq 0 ]; then passed+=("$case"); else skipped+=("$case"); fi
    continue
  fi
  if [ -n "${MOFRON_E2E_NO_RETRY:-}" ]; then
    cat "$work/$case.1.log"
    failed+=("$case")
    continue
  fi
  if run_case 2 > "$work/$case.2.log" 2>&1; then
    flaky+=("$case")
    say "FLAKY: $case failed, then passed when run again; both runs follow"
  else
    failed+=("$case")
    say "$case failed twice; both runs follow"
  fi
  sed 's/^/  first run | /' "$work/$case.1.log"
  sed 's/^/ second run | /' "$work/$case.2.log"
done

say "${#passed[@]} passed, ${#flaky[@]} FLAKY${flaky[*]:+ (${flaky[*]})}," \
  "${#failed[@]} failed${failed[*]:+ (${failed[*]})}, ${#skipped[@]} skipped${skipped[*]:+ (${skipped[*]})}"
[ ${#failed[@]} -eq 0 ]
