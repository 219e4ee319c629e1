# What both mingw-w64 toolchains share; MOFRON_MINGW_TRIPLE names the target.
set(CMAKE_C_COMPILER ${MOFRON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MOFRON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MOFRON_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MOFRON_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The runtime of the compiler inside every executable: the program folder
# holds the .exe and its data, and no DLL but Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
