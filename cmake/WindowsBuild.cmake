# The Windows build, cross-compiled with mingw-w64 (cmake/toolchains/): the
# unit tests link GoogleTest built from Debian's sources with the same
# compiler, and the program ships the pictures and sounds that a Linux build
# made (its tools, Inkscape's and sox's kin, do not run here).
set(MOFRON_HOST_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "A Linux build of this project whose game/cg, game/dat and assets/embedded are shipped")
set(MOFRON_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${MOFRON_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(MOFRON_RUNTIME_DIR ${CMAKE_BINARY_DIR}/game)
set(MOFRON_EMBEDDED_DIR ${MOFRON_HOST_BUILD_DIR}/assets/embedded)
if(NOT EXISTS ${MOFRON_EMBEDDED_DIR}/title.bmp)
  message(FATAL_ERROR "No pictures in ${MOFRON_EMBEDDED_DIR}: build the Linux targets "
                      "pictures, embedded_pictures and sounds there first (scripts/build-windows does)")
endif()
set(MOFRON_HOST_ASSETS ON)

# The face the texts are drawn in and its licence, shipped beside the
# program, so that a Windows without Japanese fonts shows them right.
set(MOFRON_FONT_FILE /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf CACHE FILEPATH
    "IPA P Gothic")
set(MOFRON_FONT_LICENCE /usr/share/doc/fonts-ipafont-gothic/copyright CACHE FILEPATH
    "Its licence text")
include(WindowsDelayImports)
