# Helpers for the end-to-end scripts that run under Xvfb. Sourced, not run.
# shellcheck shell=bash

# The X server's options. An X server resets itself whenever its last
# client leaves, and Xvfb then runs xkbcomp again for its keymap: every
# poll of wait_window before the program has connected is such a client, so
# without -noreset the program's first connection lands among repeated
# resets, which on a busy machine delays its window by seconds.
xvfb_args="-noreset -screen 0 800x600x24"

# under_xvfb COMMAND...: runs the command against an X server of its own.
under_xvfb() {
  xvfb-run -a -s "$xvfb_args" "$@"
}

# under_xvfb_sized WxH COMMAND...: the same with a screen of that size.
under_xvfb_sized() {
  local size=$1
  shift
  xvfb-run -a -s "-noreset -screen 0 ${size}x24" "$@"
}

# wait_until SECONDS COMMAND...: runs the command every 0.1 s until it
# succeeds or SECONDS have passed. The deadline is by the clock, so a slow
# try on a busy machine does not stretch it.
wait_until() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@"; do
    [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Prints the id of the first top-level window whose name is exactly $1
# (xdotool cannot search UTF-8 names).
window_named() {
  xwininfo -root -children 2>/dev/null | awk -v name="\"$1\":" '$2 == name { print $1; exit }'
}

# Succeeds once window $1 is gone.
window_gone() { ! xwininfo -id "$1" > /dev/null 2>&1; }

# wait_window NAME [SECONDS]: waits up to SECONDS (30) for a window named
# NAME and prints its id. A first start on a busy machine can take seconds.
window_named_nonempty() { [ -n "$(window_named "$1")" ]; }
wait_window() {
  wait_until "${2:-30}" window_named_nonempty "$1" && window_named "$1"
}

# wait_exit PID [SECONDS]: waits up to SECONDS (30) for the process to end.
process_ended() { ! kill -0 "$1" 2>/dev/null; }
wait_exit() {
  wait_until "${2:-30}" process_ended "$1"
}

# answer_farewell PID [WHEN]: answers the game's farewell dialog with
# Return and waits for the program PID (a child of this shell) to end with
# status 0; otherwise says what went wrong (after WHEN, if given) on
# standard error and fails.
answer_farewell() {
  local dialog status=0 when=${2:+ $2}
  dialog=$(wait_window "モフロンちゃん") || { echo "no farewell dialog$when" >&2; return 1; }
  xdotool windowfocus --sync "$dialog" key Return
  wait_exit "$1" || {
    echo "the program did not end after the farewell$when" >&2
    # Where it hangs, when the script has the means to say (lib/pulse.sh).
    if declare -F describe_stuck > /dev/null; then describe_stuck "$1" >&2; fi
    return 1
  }
  wait "$1" || status=$?
  ((status == 0)) || { echo "the program ended with status $status$when" >&2; return 1; }
}
