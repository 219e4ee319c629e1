#!/usr/bin/env bash
# Builds the unit test programs with emscripten and runs each whole under
# Node, with the same test data as on Linux:
#   tests/wasm/run_unit_tests.sh [BUILD_DIR]   (default build-wasm)
# WebAssembly is a 32-bit target, so this also checks what the code
# assumes of sizes and overflow. The programs have WebAssembly threads
# (their cases start threads); the site is built without. Needs the Linux
# build in build/ (its pictures), as the Windows build does.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-wasm}
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
[ -r "$toolchain" ] || { echo "run_unit_tests: emscripten is missing (scripts/setup test installs it)" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs
programs=(platform_tests options_tests mixer_tests game_tests tools_tests)

scripts/configure "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DMOFRON_WEB_THREADS=ON -DMOFRON_HOST_BUILD_DIR="$PWD/build"
cmake --build "$build" -j"$(nproc)" --target "${programs[@]}"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
