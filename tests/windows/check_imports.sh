#!/usr/bin/env bash
# The Windows program imports only Windows' own DLLs, so its folder needs
# nothing but the .exe and its data; and of those, only Windows' KnownDLLs
# (always taken from System32) and the common controls (which the manifest
# names) are imported at start: any other would be looked for beside the
# program first, and is imported late instead
# (cmake/WindowsDelayImports.cmake):
#   tests/windows/check_imports.sh [BUILD_DIR]   (default build-win64; a
#   32-bit build is read as such)
set -euo pipefail
cd "$(dirname "$0")/../.."
exe=${1:-build-win64}/game/mofron.exe
[ -f "$exe" ] || { echo "check_imports: $exe is missing" >&2; exit 1; }
# The 64-bit or the 32-bit program, read with its own toolchain's objdump.
format=$(x86_64-w64-mingw32-objdump -f "$exe" | awk '/file format/ { print $NF }')
case $format in
  pei-x86-64) objdump=x86_64-w64-mingw32-objdump ;;
  pei-i386) objdump=i686-w64-mingw32-objdump ;;
  *) echo "check_imports: $exe is no Windows program ($format)" >&2; exit 1 ;;
esac
allowed=" ADVAPI32.DLL COMCTL32.DLL COMDLG32.DLL GDI32.DLL IMM32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL OLEAUT32.DLL SHCORE.DLL SHELL32.DLL SHLWAPI.DLL USER32.DLL "
mapfile -t dlls < <("$objdump" -p "$exe" | awk '/DLL Name:/ { print toupper($3) }')
((${#dlls[@]} > 0)) || { echo "check_imports: no imports read from $exe" >&2; exit 1; }
status=0
for dll in "${dlls[@]}"; do
  [[ "$allowed" == *" $dll "* ]] ||
    { echo "check_imports: $exe imports $dll at start (no KnownDLL: import it late)" >&2; status=1; }
done
grep -q "Subsystem.*Windows GUI" <("$objdump" -p "$exe") ||
  { echo "check_imports: $exe is not a GUI program" >&2; status=1; }
# The late imports are there: the program does play sound.
grep -aq "WINMM.dll" "$exe" || { echo "check_imports: $exe imports no winmm, not even late" >&2; status=1; }
((status == 0)) && echo "check_imports: $exe imports only ${dlls[*]} at start, winmm late"
exit $status
