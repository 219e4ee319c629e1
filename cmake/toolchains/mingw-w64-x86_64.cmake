# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64). The POSIX
# thread model gives std::thread and std::mutex; winpthread is linked
# statically, so the program needs no DLL of the compiler's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MOFRON_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)
