# shellcheck shell=bash
# A private Wine for the end-to-end scripts of the Windows build: a fresh
# prefix per run, no Mono or Gecko prompts, no menu entries written to this
# machine's desktop, sound through Wine's PulseAudio driver. Sourced, not
# run; needs wait_until (x11.sh).
#   start_wine FOLDER      makes a fresh prefix in FOLDER and exports
#                          WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES
#   stop_wine              ends every process of that prefix (wineserver -k)
#                          and fails, naming them, when any is left after
#                          15 s; those are then killed by their PIDs
#   wine_known_folder VAR  prints the Unix path of %VAR% (APPDATA, ...)
#   wine_unix_path PATH    prints the Unix path of a Windows path
# A script that starts a prefix stops it in its EXIT trap, so a failing test
# leaves no Wine process behind.

start_wine() {
  export WINEPREFIX=$1 WINEDEBUG=-all
  # No .NET or HTML engine to offer, and no host menu entries for the
  # shortcuts an installer makes.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wine wineboot --init > /dev/null 2>&1 || {
    echo "wine.sh: the prefix $WINEPREFIX could not be made" >&2
    return 1
  }
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f > /dev/null 2>&1
}

# The PIDs of Wine's processes for this prefix (its server, its programs),
# one a line. The tools this script runs get WINEPREFIX too, so only
# processes running Wine's own executables count.
wine_pids() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  local pid
  for pid in $(grep -l -s -z -x -F "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ | cut -d / -f 3); do
    [[ "$(readlink "/proc/$pid/exe" 2> /dev/null)" == */wine* ]] && echo "$pid"
  done
  return 0
}
no_wine_left() { [ -z "$(wine_pids)" ]; }

stop_wine() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k > /dev/null 2>&1 || true
  if ! wait_until 15 no_wine_left; then
    echo "wine.sh: Wine processes of $WINEPREFIX are left; killing them:" >&2
    ps -o pid=,args= -p "$(wine_pids | paste -sd ,)" >&2 || true
    # shellcheck disable=SC2046
    kill -KILL $(wine_pids) 2> /dev/null || true
    return 1
  fi
}

wine_known_folder() {
  local folder
  folder=$(wine cmd /c echo "%$1%" 2> /dev/null | tr -d '\r')
  [ -n "$folder" ] && [ "$folder" != "%$1%" ] || {
    echo "wine.sh: %$1% is not set in the prefix" >&2
    return 1
  }
  wine_unix_path "$folder"
}

wine_unix_path() {
  winepath -u "$1" 2> /dev/null | tr -d '\r'
}
