#!/usr/bin/env bash
# Click-to-sound through a private PipeWire server as a desktop runs it
# (wireplumber and pipewire-pulse beside it): latency.sh with the server
# chosen. With no DRIVER the game picks SDL's driver itself, as it does for
# a player; pipewire or pulseaudio names one (the latter is PipeWire's
# PulseAudio door). By SDL's pipewire driver the median must be at most
# 30 ms and the worst at most 50 ms, by its pulseaudio driver PulseAudio's
# bounds hold; presses while the host held the machine still are set
# aside (see latency.sh).
#   tests/e2e/pipewire_latency.sh BUILD-FOLDER [DRIVER] [PRESSES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/latency.sh" "${1:-build}" "${3:-7}" pipewire "${2:-}"
