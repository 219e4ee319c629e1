#!/usr/bin/env bash
# The Windows installer as a family runs it, under Wine on Xvfb with sound
# through Wine's PulseAudio driver to a private null sink: made by cpack
# from the cross build, run silently (/S) in a fresh prefix; the program,
# its pictures, sounds and tunes are where it put them, the Start-menu
# shortcut points at the program and the installed-apps entry is in the
# registry. The installed game is then played as the Linux scripts play
# the Linux build (title compared with the Linux build's frame, a hit and a
# miss, the result screen, the farewell answered, exit status 0), every
# effect heard at its moment (a game where one is not is played again, at
# most twice more, saying FLAKY with the longest time the machine stood
# still in it: a busy or paused machine can stall Wine's sound thread, see
# lib/wine_game.sh); the best score must be in
# %APPDATA%\mofron\my.dat with CR LF line ends and the install folder
# unchanged. Last, the silent uninstall removes the folder, the shortcut and
# the entry, and keeps the score. Then the same installer, run with
# /S /AllUsers as a school's administrator runs it (Wine's user is an
# administrator; the refusal for anyone else is not tried here), puts the
# same files into %ProgramFiles%\mofron, the shortcut into all users' Start
# menu and the entry into HKLM, registered to uninstall with /AllUsers,
# which then removes all three and leaves the player's score.
#   tests/e2e/win_install.sh LINUX-BUILD [WINDOWS-BUILD]
# The Linux build gives the frame to compare with and the tools that find
# sounds in a recording; the Windows build defaults to build-win64 beside
# the sources (scripts/build-windows), and its absence fails the test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
win_build=${2:-$source_dir/build-win64}
fail() { echo "win_install.sh: $*" >&2; exit 1; }
say() { echo "win_install.sh: $*"; }

[ -f "$win_build/game/mofron.exe" ] ||
  fail "no game/mofron.exe in $win_build: the Windows build is made by scripts/build-windows"
win_build=$(cd "$win_build" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win_build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $win_build/CMakeCache.txt"

work=$(mktemp -d)
prefix="$work/prefix"
# shellcheck source=lib/x11.sh
source "$here/lib/x11.sh"
# shellcheck source=lib/pulse.sh
source "$here/lib/pulse.sh"
# shellcheck source=lib/wine.sh
source "$here/lib/wine.sh"
# shellcheck source=lib/wine_game.sh
source "$here/lib/wine_game.sh"
# shellcheck source=lib/stalls.sh
source "$here/lib/stalls.sh"
cleanup() {
  local status=$?
  stop_stall_probe || true
  WINEPREFIX=$prefix stop_wine || status=1
  stop_pulse
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

(cd "$win_build" && cpack -G NSIS -B "$work/pkg") > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G NSIS failed"; }
installer="$work/pkg/mofron-$version-win64.exe"
[ -s "$installer" ] || fail "cpack made no $(basename "$installer"): $(ls "$work/pkg")"
say "installer $(basename "$installer"), $(($(stat -c %s "$installer") / 1024)) KiB"

wine_game_tools "$build" "$work" || fail "the test's tools could not be made"
cp "$source_dir/game/dat/my.dat" "$work/shipped_my.dat"
# What the install folder must hold besides the uninstaller: the program,
# the content as built, the shipped score file, the readme and the licences.
{
  echo bin/mofron.exe
  (cd "$win_build/game" && find cg -name '*.bmp' && find dat -name '*.wav' -o -name '*.mid') |
    sed 's|^|share/games/mofron/|'
  echo share/games/mofron/dat/my.dat
  echo README.txt
  [ ! -f "$source_dir/LICENSE" ] || echo LICENSE.txt
  # The font and the texts that go with it, and the mixer's settings,
  # beside the program.
  (cd "$win_build/game" && find . \( -path ./cg -o -path ./dat -o -path ./CMakeFiles \) -prune -o \
    -type f \( -name '*.ttf' -o -name '*.txt' -o -name MIXER.INI \) -printf 'bin/%P\n')
  echo Uninstall.exe
} | sort > "$work/expected.txt"
start_pulse "$work/run" || fail "no sound server"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1 prefix=$2 installer=$3 build=$4 version=$5 win_build=$6
fail() { echo "win_install.sh: $*" >&2; exit 1; }
say() { echo "win_install.sh: $*"; }
for lib in x11 picture pulse wine wine_game stalls; do . "$work/$lib.sh"; done
game= recorder= stamper=
trap 'kill $game $recorder $stamper 2>/dev/null || true' EXIT

start_wine "$prefix" || fail "no Wine prefix"
wine "$installer" /S > "$work/installer.txt" 2>&1 || fail "the silent install failed: $(cat "$work/installer.txt")"
appdata=$(wine_known_folder APPDATA) && local_appdata=$(wine_known_folder LOCALAPPDATA) ||
  fail "the user's folders are unknown"
inst="$local_appdata/Programs/mofron"
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/モフロンちゃんのさがしっこ？.lnk"
program_win=$(winepath -w "$inst/bin/mofron.exe" 2> /dev/null | tr -d '\r')
[ -n "$program_win" ] || fail "no Windows path for $inst/bin/mofron.exe"

# --- what the installer put where ------------------------------------------
[ -d "$inst" ] || fail "nothing installed in %LOCALAPPDATA%\\Programs\\mofron"
(cd "$inst" && find . -type f -printf '%P\n' | sort) > "$work/installed.txt"
diff "$work/expected.txt" "$work/installed.txt" ||
  fail "the install folder does not hold what was built (< expected, > installed)"
for file in $(cd "$win_build/game" && find cg dat -name '*.bmp' -o -name '*.wav' -o -name '*.mid'); do
  cmp -s "$win_build/game/$file" "$inst/share/games/mofron/$file" || fail "$file differs from the build's"
done
cmp -s "$work/shipped_my.dat" "$inst/share/games/mofron/dat/my.dat" ||
  fail "the installed score file is not the shipped one"
say "installed: $(wc -l < "$work/installed.txt") files in %LOCALAPPDATA%\\Programs\\mofron"

[ -s "$shortcut" ] || fail "no Start-menu shortcut: $(ls "$(dirname "$shortcut")")"
strings -a "$shortcut" | grep -qixF "$program_win" ||
  fail "the shortcut does not point at $program_win: $(strings -a "$shortcut" | paste -sd ' ')"
say "Start-menu shortcut $(basename "$shortcut") points at $program_win"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mofron'
wine reg query "$key" > /dev/null 2>&1 || fail "no installed-apps entry $key"
wine reg export "$key" "$work/entry.reg" /y > /dev/null 2>&1 || fail "the entry could not be exported"
iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r' > "$work/entry.txt"
value() { sed -n "s/^\"$1\"=//p" "$work/entry.txt"; }
escaped() { sed 's/\\/\\\\/g' <<< "$1"; }
[ "$(value DisplayName)" = '"モフロンちゃんのさがしっこ？"' ] || fail "DisplayName: $(value DisplayName)"
[ "$(value DisplayVersion)" = "\"$version\"" ] || fail "DisplayVersion: $(value DisplayVersion)"
[ "$(value Publisher)" = '"the mofron authors"' ] || fail "Publisher: $(value Publisher)"
[ "$(value DisplayIcon)" = "\"$(escaped "$program_win"),0\"" ] || fail "DisplayIcon: $(value DisplayIcon)"
uninstaller_win=${program_win%\\bin\\mofron.exe}'\Uninstall.exe'
[ "$(value UninstallString)" = "\"\\\"$(escaped "$uninstaller_win")\\\"\"" ] ||
  fail "UninstallString: $(value UninstallString)"
size_kib=$(value EstimatedSize | sed -n 's/^dword://p')
[ -n "$size_kib" ] || fail "no EstimatedSize"
size_kib=$((16#$size_kib))
actual_kib=$(du -sk --apparent-size "$inst" | cut -f 1)
((size_kib > actual_kib * 9 / 10 && size_kib < actual_kib * 11 / 10)) ||
  fail "EstimatedSize $size_kib KiB, the folder holds $actual_kib KiB"
say "installed-apps entry: $(value DisplayName), version $version, $size_kib KiB"

inventory() { (cd "$1" && find . -type f -exec sha256sum {} + | sort -k 2 && find . -printf '%M %p\n' | sort -k 2); }
inventory "$inst" > "$work/inst.before"

# --- the installed game, played ----------------------------------------------
linux_title_frame "$build" "$work" || fail "no Linux frame to compare with"
play_heard "$inst/bin/mofron.exe" "$inst/share/games/mofron/cg" "$work" "$build" win_install.sh ||
  fail "the installed game did not play through with every sound at its moment"

score="$appdata/mofron/my.dat"
[ -f "$score" ] || fail "no score file in %APPDATA%\\mofron"
misses=$(score_after_one_hit "$score") ||
  fail "%APPDATA%\\mofron\\my.dat does not hold the best score 1 in CR LF lines"
say "%APPDATA%\\mofron\\my.dat: best score 1, $misses misses, CR LF lines"
cp "$score" "$work/score.kept"
inventory "$inst" > "$work/inst.after"
diff "$work/inst.before" "$work/inst.after" || fail "the install folder changed while playing"
say "install folder unchanged"

# --- the silent uninstall ----------------------------------------------------
# The uninstaller copies itself aside and returns at once: its work is
# waited for.
wine "$inst/Uninstall.exe" /S > "$work/uninstaller.txt" 2>&1 || fail "the silent uninstall failed"
install_gone() { [ ! -e "$inst" ]; }
wait_until 60 install_gone ||
  fail "the install folder is still there: $(cd "$inst" && find . | paste -sd ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
if wine reg query "$key" > /dev/null 2>&1; then fail "the installed-apps entry is still there"; fi
cmp -s "$work/score.kept" "$score" || fail "the uninstall did not keep %APPDATA%\\mofron\\my.dat"
say "uninstalled: folder, shortcut and entry gone, the score kept"

# --- for all users (a school's administrator; Wine's user is one) ------------
wine "$installer" /S /AllUsers > "$work/installer_all.txt" 2>&1 ||
  fail "the silent install for all users failed: $(cat "$work/installer_all.txt")"
program_files=$(wine_known_folder ProgramFiles) && program_data=$(wine_known_folder ProgramData) ||
  fail "the computer's folders are unknown"
all="$program_files/mofron"
all_shortcut="$program_data/Microsoft/Windows/Start Menu/Programs/モフロンちゃんのさがしっこ？.lnk"
[ -d "$all" ] || fail "nothing installed in %ProgramFiles%\\mofron"
(cd "$all" && find . -type f -printf '%P\n' | sort) > "$work/installed_all.txt"
diff "$work/expected.txt" "$work/installed_all.txt" ||
  fail "the all-users install folder does not hold what was built (< expected, > installed)"
[ ! -e "$inst" ] && [ ! -e "$shortcut" ] || fail "the all-users install wrote into the user's own folders"
all_program_win=$(winepath -w "$all/bin/mofron.exe" 2> /dev/null | tr -d '\r')
[ -s "$all_shortcut" ] || fail "no Start-menu shortcut for all users"
strings -a "$all_shortcut" | grep -qixF "$all_program_win" ||
  fail "the all-users shortcut does not point at $all_program_win"
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\mofron'
if wine reg query "$key" > /dev/null 2>&1; then fail "the all-users install wrote the user's entry"; fi
wine reg export "$machine_key" "$work/entry_all.reg" /y > /dev/null 2>&1 ||
  fail "no installed-apps entry $machine_key"
iconv -f UTF-16 -t UTF-8 "$work/entry_all.reg" | tr -d '\r' > "$work/entry.txt"
all_uninstaller_win=${all_program_win%\\bin\\mofron.exe}'\Uninstall.exe'
[ "$(value UninstallString)" = "\"\\\"$(escaped "$all_uninstaller_win")\\\" /AllUsers\"" ] ||
  fail "all users' UninstallString: $(value UninstallString)"
[ "$(value DisplayName)" = '"モフロンちゃんのさがしっこ？"' ] || fail "all users' DisplayName: $(value DisplayName)"
say "installed for all users: $(wc -l < "$work/installed_all.txt") files in %ProgramFiles%\\mofron," \
  "the shortcut in all users' Start menu, the entry in HKLM"
wine "$all/Uninstall.exe" /S /AllUsers > "$work/uninstaller_all.txt" 2>&1 ||
  fail "the silent uninstall for all users failed"
all_gone() { [ ! -e "$all" ]; }
wait_until 60 all_gone || fail "the all-users install folder is still there: $(cd "$all" && find . | paste -sd ' ')"
[ ! -e "$all_shortcut" ] || fail "the all-users Start-menu shortcut is still there"
if wine reg query "$machine_key" > /dev/null 2>&1; then fail "the HKLM entry is still there"; fi
cmp -s "$work/score.kept" "$score" || fail "the all-users uninstall touched %APPDATA%\\mofron\\my.dat"
say "uninstalled for all users: folder, shortcut and HKLM entry gone, the player's score kept"
stop_wine || fail "Wine processes were left"
INSIDE

start_stall_probe "$work"
under_xvfb bash "$work/inside.sh" "$work" "$prefix" "$installer" "$build" "$version" "$win_build"
stop_stall_probe || fail "the stall probe failed"
stop_pulse
say "passed"
