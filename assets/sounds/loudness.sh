#!/usr/bin/env bash
# Measures the built effects the way the game's default mixer session hears
# them (stereo averaged to mono), and the tunes as the music output renders
# them (FluidSynth, the General MIDI font, gain 0.5, 44100 Hz), for the table
# in LOUDNESS.md.
#
#   loudness.sh DAT-FOLDER
#
# Columns: peak and body level in dBFS, the body being the loudest 100 ms
# (sox stats' windowed RMS peak), the RMS over the whole file, and the length
# in seconds. The tunes need the fluidsynth program; without it they are
# left out.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: loudness.sh DAT-FOLDER" >&2
  exit 2
fi
dat=$1
font=/usr/share/sounds/sf2/TimGM6mb.sf2

# stats FILE REMIX: prints peak, body and whole-file RMS of the file, all
# in dBFS. The body is the RMS over the loudest 100 ms: a window that slides
# over the samples, and over silence after the end of a shorter sound.
stats() {
  sox "$1" -t dat - remix "$2" | awk -v rate="$(soxi -r "$1")" '
    function db(x) { return x > 0 ? 20 * log(x) / log(10) : -999 }
    BEGIN { w = int(rate / 10) }
    /^;/ { next }
    {
      v = $2 * $2
      if (v > pk) pk = v
      if (n >= w) win -= ring[n % w]
      ring[n % w] = v; win += v; all += v; n++
      if (win > body) body = win
    }
    END { printf "%7.2f %7.2f %7.2f", db(sqrt(pk)), db(sqrt(body / w)), db(sqrt(all / n)) }'
}

printf '%-13s %7s %7s %7s %7s\n' file peak body rms seconds
for wave in "$dat"/*.wav; do
  printf '%-13s %s %7.2f\n' "$(basename "$wave")" "$(stats "$wave" -)" "$(soxi -D "$wave")"
done

command -v fluidsynth >/dev/null || exit 0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for tune in "$dat"/*.mid; do
  out=$scratch/$(basename "$tune" .mid).wav
  fluidsynth -q -n -i -g 0.5 -r 44100 -F "$out" "$font" "$tune" >/dev/null 2>&1
  # Music reaches both speakers as stereo: the level of one channel counts.
  printf '%-13s %s %7.2f\n' "$(basename "$tune")" "$(stats "$out" 1)" "$(soxi -D "$out")"
done
