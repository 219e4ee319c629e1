#!/usr/bin/env bash
# The game's web site in a real Chromium (headless, private profiles, its
# sound into a private PulseAudio null sink, recorded): the title against
# the Linux pictures, games started by a click and by a tap, hits, misses
# and the clock, the result screen and its dialog, the best score across a
# reload and a browser restart, storage refused, a damaged picture, three
# device viewports, and the first press's sound heard whole. The site is
# built first (nothing to do when build-web/site is up to date); every
# browser, driver, server and sound server is stopped by its process id.
#   tests/e2e/web_browser.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../web/run_browser_tests.sh" "${1:-build}"
