# shellcheck shell=bash
# When the samples of a recording were heard, from the times its reads came
# (stamp_reads.cpp writes them, "SECONDS BYTES" a line, the bytes counted
# from the start). Sourced, not run.
#   heard_by_stamps STAMPS BYTES-PER-SECOND   for places in the recording
#                          (ms from its first sample, the first field of each
#                          line on standard input): each line with the
#                          wall-clock time that sample was heard, at the
#                          latest, added as a last field
# A recorder that falls behind loses samples (a late cycle of the server),
# and a single start time then places everything after the loss too early.
# The quickest read at or after a sample still bounds when it was heard:
# whatever was lost in between only makes the sample older.
heard_by_stamps() {
  awk -v rate="$2" '
    NR == FNR { t[NR] = $1; b[NR] = $2; n = NR; next }
    FNR == 1 { best = ""; for (k = n; k >= 1; --k) {
                 d = t[k] - b[k] / rate; if (best == "" || d < best) best = d; low[k] = best } }
    { at = $1 / 1000 * rate; k = 1; while (k <= n && b[k] < at) ++k
      if (k <= n) printf "%s %.6f\n", $0, low[k] + $1 / 1000 }' "$1" -
}

#   heard_by_nearby_reads STAMPS BYTES-PER-SECOND   the same, counted back
#                          only from the reads that bring the next half
#                          second of the recording
# A server that rewinds its sink when a stream comes back after running dry
# (PulseAudio does, by up to 5 ms, and Wine's stream on a busy machine runs
# dry many times a second) hands its monitor some stretches twice: the
# recording then holds more samples than time passed (0.1 s in two minutes
# seen), and counting back from a read long after a sample places it too
# early by all that was doubled since. Half a second holds a rewind or two,
# and a recorder that falls behind catches up within it.
heard_by_nearby_reads() {
  awk -v rate="$2" '
    NR == FNR { t[NR] = $1; b[NR] = $2; n = NR; next }
    { at = $1 / 1000 * rate; lo = 1; hi = n + 1
      while (lo < hi) { mid = int((lo + hi) / 2); if (b[mid] > at) hi = mid; else lo = mid + 1 }
      if (lo > n) next
      best = t[lo] - (b[lo] - at) / rate
      for (k = lo + 1; k <= n && b[k] - at <= rate / 2; ++k)
        if (t[k] - (b[k] - at) / rate < best) best = t[k] - (b[k] - at) / rate
      printf "%s %.6f\n", $0, best }' "$1" -
}
