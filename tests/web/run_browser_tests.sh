#!/usr/bin/env bash
# The game's web site in a real Chromium (tests/web/test_browser.py): the
# title, a whole game by mouse with its first click and start jingle
# recorded whole from a private PulseAudio sink, a miss and a hit, the
# clock, the result screen and its dialog, the best score kept after a
# reload and a browser restart, storage refused (a game started by a tap,
# its misses timed click-to-sound with every core busy), a damaged picture,
# and three device viewports tapped on cell edges. Another test of the
# site (test_app.py) is run the same way when named. The site is built
# first by scripts/build-web into build-web/site (nothing to do when it is
# up to date); Chromium, chromedriver, the site's server and PulseAudio are
# started and stopped by the test, by PID.
#   tests/web/run_browser_tests.sh BUILD-FOLDER [TEST-PROGRAM]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
program=${2:-test_browser.py}
"$source_dir/scripts/build-web" "$source_dir/build-web" > "$build/web-site-build.log" 2>&1 || {
  echo "run_browser_tests.sh: the site did not build; the last lines of $build/web-site-build.log:" >&2
  tail -n 30 "$build/web-site-build.log" >&2
  exit 1
}
cd "$source_dir/tests/web"
exec /usr/bin/python3 "$program" "$source_dir/build-web/site" "$build"
