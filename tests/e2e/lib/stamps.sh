# shellcheck shell=bash
# When the samples of a recording were heard, from the times its reads came
# (stamp_reads.cpp writes them, "SECONDS BYTES" a line). Sourced, not run.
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
