#!/usr/bin/env bash
# The web game as an app, in a real Chromium (tests/web/test_app.py): a
# whole game heard with the site's server stopped after the first visit,
# every request of the page to its own origin and none past its
# Content-Security-Policy; a new build at the same address taking over whole
# after one restart with no old cache left; the manifest and Chromium's
# installability check; a second tab waiting with its notice while the first
# plays, then playing; storage evicted. The site is built first by
# scripts/build-web into build-web/site (nothing to do when it is up to
# date); Chromium, chromedriver, the site's servers and PulseAudio are
# started and stopped by the test, by PID.
#   tests/e2e/web_app.sh BUILD-FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../web/run_browser_tests.sh" "${1:-build}" test_app.py
