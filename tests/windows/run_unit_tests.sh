#!/usr/bin/env bash
# Runs the Windows unit test programs under Wine, each as a whole:
#   tests/windows/run_unit_tests.sh [BUILD_DIR]   (default build-win64)
#   tests/windows/run_unit_tests.sh --targets     the build targets they are
# A private Wine prefix per run (no Mono or Gecko prompts), whose wineserver
# is ended when the script ends, passed or not.
set -euo pipefail
cd "$(dirname "$0")/../.."
programs=(platform_tests options_tests mixer_tests game_tests windows_tests)
if [ "${1:-}" = --targets ]; then
  printf '%s\n' "${programs[@]}" tools_tests
  exit
fi
build=${1:-build-win64}
for p in "${programs[@]}"; do
  [ -f "$build/tests/$p.exe" ] || { echo "run_unit_tests: $build/tests/$p.exe is missing" >&2; exit 1; }
done
[ -f "$build/tools/tools_tests.exe" ] || { echo "run_unit_tests: tools_tests.exe is missing" >&2; exit 1; }

scratch=$(mktemp -d /tmp/mofron-wine-units.XXXXXX)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
finish() {
  WINEPREFIX=$scratch/prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$scratch/prefix wineserver -w 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT
# The tests read their data through the prefix's Z: drive, which is /.
export MOFRON_TEST_DATA="Z:$(cd tests && pwd | tr / '\\')"
# No display is needed: the unit tests draw off screen through GDI.
unset DISPLAY WAYLAND_DISPLAY

wineboot --init > "$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log" >&2; exit 1; }
status=0
run() {
  local exe=$1
  echo "wine: $exe"
  if wine "$exe" --gtest_brief=1 > "$scratch/out.log" 2>&1; then
    tail -n 3 "$scratch/out.log"
  else
    cat "$scratch/out.log"
    echo "wine: $exe FAILED"
    status=1
  fi
}
for p in "${programs[@]}"; do run "$build/tests/$p.exe"; done
run "$build/tools/tools_tests.exe"
exit $status
