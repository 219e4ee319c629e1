# shellcheck shell=bash source-path=SCRIPTDIR
# The start that the Windows scripts share: a fresh folder in $work with a
# private Wine prefix ($prefix) inside it, the X, PulseAudio and Wine
# helpers, and a trap that stops that Wine and the PulseAudio started by the
# script, by their own process ids, and removes the folder, also when the
# script fails. Sourced, not run; the script's own EXIT trap replaces it.

work=$(mktemp -d)
prefix="$work/prefix"
# shellcheck source=x11.sh
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"
# shellcheck source=pulse.sh
source "$(dirname "${BASH_SOURCE[0]}")/pulse.sh"
# shellcheck source=wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
end_wine_session() {
  local status=$?
  WINEPREFIX=$prefix stop_wine || status=1
  stop_pulse
  rm -rf "$work"
  exit $status
}
trap end_wine_session EXIT
