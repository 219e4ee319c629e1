# shellcheck shell=bash
# A busy machine for the end-to-end scripts: one endless loop per core, at
# normal priority, as a build or a browser would keep them. Sourced, not run.
#   start_busy   starts the loops (their PIDs in BUSY_PIDS)
#   stop_busy    stops them; a script that starts them stops them in its
#                EXIT trap

BUSY_PIDS=()

start_busy() {
  local _
  BUSY_PIDS=()
  for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    BUSY_PIDS+=($!)
  done
}

stop_busy() {
  ((${#BUSY_PIDS[@]})) || return 0
  kill "${BUSY_PIDS[@]}" 2> /dev/null || true
  wait "${BUSY_PIDS[@]}" 2> /dev/null || true
  BUSY_PIDS=()
}
