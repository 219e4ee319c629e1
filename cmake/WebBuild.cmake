# The web build, compiled with emscripten (its own Emscripten.cmake
# toolchain): the unit tests link GoogleTest built from Debian's sources with
# the same compiler and run under Node; the game runs in the browser on the
# back end in platform/web/. The pictures and sounds come from a Linux
# build, as for Windows.
set(MOFRON_HOST_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "A Linux build of this project whose game/cg, game/dat and assets/embedded are shipped")
set(MOFRON_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
# WebAssembly threads need a page served with cross-origin isolation, which
# a plain static host does not give: the site is built without them. The
# unit tests under Node start threads of their own, so their build has them.
option(MOFRON_WEB_THREADS "Build with WebAssembly threads (the unit tests under Node)" OFF)

# The program catches what it throws (errors become the error box), which
# emscripten leaves off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Nothing is placed in the first 64 KiB, as on Windows, where a resource's
# name below 65536 is its number (MAKEINTRESOURCE): emscripten would
# otherwise put the program's own texts there.
add_link_options(-sGLOBAL_BASE=65536)
if(MOFRON_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()

set(MOFRON_RUNTIME_DIR ${CMAKE_BINARY_DIR}/game)
set(MOFRON_EMBEDDED_DIR ${MOFRON_HOST_BUILD_DIR}/assets/embedded)
if(NOT EXISTS ${MOFRON_EMBEDDED_DIR}/title.bmp)
  message(FATAL_ERROR "No pictures in ${MOFRON_EMBEDDED_DIR}: build the Linux targets "
                      "pictures, embedded_pictures and sounds there first (scripts/build-web does)")
endif()
set(MOFRON_HOST_ASSETS ON)

# stb_truetype (Debian's libstb-dev) draws the text: the browser's own text
# is not at hand under Node, and one renderer keeps the tests and the page
# alike.
find_path(MOFRON_STB_DIR stb_truetype.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${MOFRON_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Node runs a test program as a plain process: the host's files (test
# data, temporary folders), its environment, its exit status.
# The light link optimisation keeps the links quick; the code itself is
# compiled as the site's is.
# Some cases build pictures of the largest size the game takes: memory
# grows as far as a 32-bit program's may.
set(MOFRON_NODE_TEST_LINK_OPTIONS
    -O1 -sNODERAWFS=1 -sENVIRONMENT=node,worker -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=4GB --pre-js ${PROJECT_SOURCE_DIR}/tests/wasm/host_environment.js)
if(MOFRON_WEB_THREADS)
  # Threads started at once. Growing memory costs threads only in
  # JavaScript's own code, which the tests hardly run.
  list(APPEND MOFRON_NODE_TEST_LINK_OPTIONS -sPTHREAD_POOL_SIZE=4 -Wno-pthreads-mem-growth)
endif()
# Node 18 and later have a fetch that emscripten's loader then takes for
# the way to read the .wasm file, and fails.
find_program(MOFRON_NODE node REQUIRED)
set(MOFRON_NODE_RUN ${MOFRON_NODE} --no-experimental-fetch)
