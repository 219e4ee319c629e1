#!/usr/bin/env bash
# The real program under Xvfb: it opens its window with its caption and the
# title picture, a window manager's close request brings the farewell
# dialog, Return dismisses it, the program ends and the score file holds
# the five lines. Runs on a copy of the game folder, so the player's score
# file is left alone.
#   tests/e2e/startup.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
# shellcheck source=lib/x11.sh
source "$here/lib/x11.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$here/lib/game_copy.sh"
copy_game "$build" "$work"
printf 'E2E\r\n7\r\n0\r\n4\r\n2\r\n' > "$work/dat/my.dat"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1
fail() { echo "startup.sh: $*" >&2; exit 1; }

. "$work/x11.sh"
. "$work/picture.sh"

SDL_AUDIODRIVER=dummy "$work/mofron" > "$work/out.txt" 2>&1 &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT

main=$(wait_window "モフロンちゃんのさがしっこ？") || fail "no game window with the caption"
echo "game window $main"
size=$(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
echo "client area $size"
sleep 1.5

# The picture area against the title picture; the best of three shots
# counts.
best=1
for try in 1 2 3; do
  shot "$main" "$work/shot.png" || fail "no screenshot of the window"
  error=$(difference "$work/shot.png" "$work/cg/start.bmp" 400x300+0+0) ||
    fail "the shot cannot be compared with cg/start.bmp"
  echo "shot $try: mean absolute difference to cg/start.bmp $error"
  best=$(awk -v a="$best" -v b="$error" 'BEGIN { print (b < a ? b : a) }')
  sleep 0.2
done
below "$best" "$picture_likeness" || fail "picture area does not show cg/start.bmp"

"$work/wm_close" "$main"
answer_farewell $game "the close request" || fail "the game did not close"
INSIDE

under_xvfb bash "$work/inside.sh" "$work"
expected=$'E2E\r\n7\r\n1\r\n0\r\n0\r\n'
actual=$(cat "$work/dat/my.dat"; echo x)
if [ "${actual%x}" != "$expected" ]; then
  echo "startup.sh: dat/my.dat holds:" >&2
  od -c "$work/dat/my.dat" >&2
  exit 1
fi
echo "startup.sh: score file written"
