#!/usr/bin/env bash
# The package sets of scripts/setup: scripts/play asks for the play set,
# scripts/test for the test set; every play package is in the test set,
# none is named twice, and each is a real Debian package (installed, or
# known to apt).
#   tests/scripts/package_sets.sh SOURCE-FOLDER
set -euo pipefail
source_dir=${1:?usage: package_sets.sh SOURCE-FOLDER}
setup="$source_dir/scripts/setup"
fail() { echo "package_sets.sh: $*" >&2; exit 1; }

grep -q '^if ! scripts/setup play ' "$source_dir/scripts/play" || fail "scripts/play does not install the play set"
grep -qx 'scripts/setup test' "$source_dir/scripts/test" || fail "scripts/test does not install the test set"

mapfile -t play < <("$setup" --list play)
mapfile -t test < <("$setup" --list test)
((${#play[@]} > 0)) || fail "the play set is empty"
((${#test[@]} > ${#play[@]})) || fail "the test set adds nothing to the play set"

for set in play test; do
  dupes=$("$setup" --list "$set" | sort | uniq -d)
  [ -z "$dupes" ] || fail "named twice in the $set set: $dupes"
done
for p in "${play[@]}"; do
  printf '%s\n' "${test[@]}" | grep -qx -- "$p" || fail "$p is in the play set but not in the test set"
done

unknown=()
for p in "${test[@]}"; do
  dpkg-query -W "$p" > /dev/null 2>&1 || apt-cache show "$p" > /dev/null 2>&1 || unknown+=("$p")
done
((${#unknown[@]} == 0)) || fail "no such Debian package: ${unknown[*]}"
echo "package_sets.sh: ${#play[@]} packages to play, ${#test[@]} to test, all known"
