#!/usr/bin/env bash
# The mixer's block mix natively, in WebAssembly, and in WebAssembly with
# ASYNCIFY (as the page is built), one after the other in one run, each
# against a plain copy of the block on the same machine:
#   bench/wasm/compare.sh [NATIVE_BUILD] [WASM_BUILD]   (default build, build-web)
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build}
wasm=${2:-build-web}
export NODE_PATH=/usr/share/nodejs
cmake --build "$native" --target block_mix_timing >/dev/null
cmake --build "$wasm" --target block_mix_timing block_mix_timing_asyncify >/dev/null
run() { "$@" | sed -n 's/^block mix \([0-9]*\) ns, copy \([0-9]*\) ns$/\1 \2/p'; }
read -r n_mix n_copy < <(run "$native/bench/wasm/block_mix_timing")
read -r w_mix w_copy < <(run node --no-experimental-fetch "$wasm/bench/wasm/block_mix_timing.js")
read -r a_mix a_copy < <(run node --no-experimental-fetch "$wasm/bench/wasm/block_mix_timing_asyncify.js")
[ -n "${n_mix:-}" ] && [ -n "${w_mix:-}" ] && [ -n "${a_mix:-}" ] || { echo "compare.sh: a program printed no figure" >&2; exit 1; }
echo "block mix (8 plays, 4096 bytes): native ${n_mix} ns, WebAssembly ${w_mix} ns, with ASYNCIFY ${a_mix} ns"
echo "copy of the block:               native ${n_copy} ns, WebAssembly ${w_copy} ns, with ASYNCIFY ${a_copy} ns"
awk -v n="$n_mix" -v w="$w_mix" -v a="$a_mix" 'BEGIN {
  printf "WebAssembly / native: %.2f; with ASYNCIFY / without: %.2f\n", w / n, a / w }'
