#!/usr/bin/env bash
# The package sets of scripts/setup: scripts/play asks for the play set,
# scripts/play --web for the web set, scripts/test for the test set; every
# play package is in the web set and every web package in the test set,
# none is named twice, and each is a real Debian package (installed, or
# known to apt).
#   tests/scripts/package_sets.sh SOURCE-FOLDER
set -euo pipefail
source_dir=${1:?usage: package_sets.sh SOURCE-FOLDER}
setup="$source_dir/scripts/setup"
fail() { echo "package_sets.sh: $*" >&2; exit 1; }

grep -q '^if ! scripts/setup play ' "$source_dir/scripts/play" || fail "scripts/play does not install the play set"
grep -q 'scripts/setup web' "$source_dir/scripts/play" || fail "scripts/play --web does not install the web set"
grep -qx 'scripts/setup test' "$source_dir/scripts/test" || fail "scripts/test does not install the test set"

mapfile -t play < <("$setup" --list play)
mapfile -t web < <("$setup" --list web)
mapfile -t test < <("$setup" --list test)
((${#play[@]} > 0)) || fail "the play set is empty"
((${#web[@]} > ${#play[@]})) || fail "the web set adds nothing to the play set"
((${#test[@]} > ${#web[@]})) || fail "the test set adds nothing to the web set"

for set in play web test; do
  dupes=$("$setup" --list "$set" | sort | uniq -d)
  [ -z "$dupes" ] || fail "named twice in the $set set: $dupes"
done
# contained SMALL BIG: every package of set SMALL is in set BIG.
contained() {
  local p big
  big=$("$setup" --list "$2")
  for p in $("$setup" --list "$1"); do
    grep -qx -- "$p" <<< "$big" || fail "$p is in the $1 set but not in the $2 set"
  done
}
contained play web
contained web test

unknown=()
for p in "${test[@]}"; do
  dpkg-query -W "$p" > /dev/null 2>&1 || apt-cache show "$p" > /dev/null 2>&1 || unknown+=("$p")
done
((${#unknown[@]} == 0)) || fail "no such Debian package: ${unknown[*]}"
echo "package_sets.sh: ${#play[@]} packages to play, ${#web[@]} to build the site, ${#test[@]} to test, all known"
