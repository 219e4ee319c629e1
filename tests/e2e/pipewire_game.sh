#!/usr/bin/env bash
# The whole-game sound test of pulse_game.sh through a private PipeWire
# server (pipewire, wireplumber and pipewire-pulse), as most desktops now
# run: the game's sounds each at its moment, the game outliving the server,
# and the report when no server answers at all.
#   tests/e2e/pipewire_game.sh BUILD-FOLDER [DRIVER]
# DRIVER is what SDL_AUDIODRIVER is set to (pipewire, pulseaudio); none
# leaves it unset, so that the game chooses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/pulse_game.sh" "${1:-build}" pipewire "${2:-}"
