#!/usr/bin/env bash
# The Windows program imports only Windows' own DLLs, so its folder needs
# nothing but the .exe and its data:
#   tests/windows/check_imports.sh [BUILD_DIR]   (default build-win64)
set -euo pipefail
cd "$(dirname "$0")/../.."
exe=${1:-build-win64}/game/mofron.exe
[ -f "$exe" ] || { echo "check_imports: $exe is missing" >&2; exit 1; }
allowed=" ADVAPI32.DLL COMCTL32.DLL COMDLG32.DLL GDI32.DLL IMM32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL SHELL32.DLL USER32.DLL WINMM.DLL "
mapfile -t dlls < <(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print toupper($3) }')
((${#dlls[@]} > 0)) || { echo "check_imports: no imports read from $exe" >&2; exit 1; }
status=0
for dll in "${dlls[@]}"; do
  [[ "$allowed" == *" $dll "* ]] || { echo "check_imports: $exe imports $dll" >&2; status=1; }
done
grep -q "Subsystem.*Windows GUI" <(x86_64-w64-mingw32-objdump -p "$exe") ||
  { echo "check_imports: $exe is not a GUI program" >&2; status=1; }
((status == 0)) && echo "check_imports: $exe imports only ${dlls[*]}"
exit $status
