# A private copy of the built game for one end-to-end script, so that the
# player's own score file is never touched. Sourced, not run; brings the X11
# helpers (under_xvfb and the waits) along.

# shellcheck source=x11.sh
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

# copy_game BUILD-FOLDER WORK-FOLDER: the program with its cg/ and dat/, the
# shared helpers (sourced again inside the script's X session), the result
# picture the scripts compare the screen with, and the tool that closes a
# window as a window manager would.
copy_game() {
  local build=$1 work=$2 e2e
  e2e=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cp "$build/game/mofron" "$work/"
  cp -r "$build/game/cg" "$build/game/dat" "$work/"
  cp "$e2e"/lib/*.sh "$work/"
  # The result picture is compiled into the program; its source picture is
  # in the build, or the stand-in from the tests when the artwork is not.
  local ending="$build/assets/embedded/ending.bmp"
  [ -f "$ending" ] || ending="$e2e/../game/data/embedded/ending.bmp"
  cp "$ending" "$work/ending.bmp"
  c++ -O1 -o "$work/wm_close" "$e2e/wm_close.cpp" -lX11
  private_runtime_folder "$work"
}

# private_runtime_folder WORK-FOLDER: the game allows one copy per player at
# a time, locked in the player's runtime folder. The script's games get a
# runtime folder of their own, so that neither a player's game nor another
# script's running beside this one turns them away.
private_runtime_folder() {
  mkdir -p -m 0700 "$1/run"
  export XDG_RUNTIME_DIR="$1/run"
}

# build_timed_press E2E-FOLDER WORK-FOLDER: the tool that sends a press and
# prints when the X server took it.
build_timed_press() {
  c++ -O1 -o "$2/timed_press" "$1/timed_press.cpp" -lX11 -lXtst
}
