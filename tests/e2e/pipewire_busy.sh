#!/usr/bin/env bash
# A whole game on a busy machine through a private PipeWire server as a
# desktop runs it (wireplumber and pipewire-pulse beside it): pulse_busy.sh
# with the server chosen. With no DRIVER the game picks SDL's driver
# itself, as it does for a player; pipewire or pulseaudio names one (the
# latter is PipeWire's PulseAudio door). No stream of the program may run
# dry while the machine runs steadily, by PipeWire's own reports from the
# moment the game's window shows (see pulse_busy.sh).
#   tests/e2e/pipewire_busy.sh BUILD-FOLDER [DRIVER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/pulse_busy.sh" "${1:-build}" pipewire "${2:-}"
