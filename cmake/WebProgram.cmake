# The game's program for the browser: mofron.js and mofron.wasm, with the
# game's files in mofron.data (the Linux build's pictures and sounds, the
# shipped score file, the face the texts are drawn in) mounted at /game,
# the executable's folder. The page around it comes from packaging/web.
set(HOST_RUNTIME_DIR ${MOFRON_HOST_BUILD_DIR}/game)
set(MOFRON_WEB_FONT /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf CACHE FILEPATH
    "The face the texts are drawn in (the site's cut of IPA P Gothic)")
set(WEB_DATA_DIR ${CMAKE_BINARY_DIR}/web-data)
file(GLOB WEB_JS_LIBRARIES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/js/*.js)
list(REMOVE_ITEM WEB_JS_LIBRARIES ${PROJECT_SOURCE_DIR}/platform/web/js/page.js)

# What the game reads; its tunes play from the site's music/ (as MP3).
add_custom_target(web_data
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WEB_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_DATA_DIR}/cg ${WEB_DATA_DIR}/dat
          ${WEB_DATA_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${HOST_RUNTIME_DIR}/cg ${WEB_DATA_DIR}/cg
  COMMAND ${CMAKE_COMMAND} -DFROM=${HOST_RUNTIME_DIR}/dat -DTO=${WEB_DATA_DIR}/dat
          -P ${PROJECT_SOURCE_DIR}/cmake/CopySounds.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/game/dat/my.dat ${WEB_DATA_DIR}/dat/
  COMMAND ${CMAKE_COMMAND} -E copy ${MOFRON_WEB_FONT} ${WEB_DATA_DIR}/fonts/game.ttf
  VERBATIM)
add_dependencies(mofron web_data)

# The wave output's player runs on the browser's audio thread, which loads
# it as a file of its own beside the program.
configure_file(${PROJECT_SOURCE_DIR}/platform/web/worklet/mofron-audio.js
               ${CMAKE_BINARY_DIR}/game/mofron-audio.js COPYONLY)

# The test hook's version.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web-version.js
     CONTENT "window.mofron = window.mofron || {};\nwindow.mofron.version = '${PROJECT_VERSION}';\n")

set(WEB_LINK_OPTIONS
    # The game's loops wait as on the desktop; each wait gives the browser
    # control and comes back where it was.
    -sASYNCIFY -sASYNCIFY_IMPORTS=[mofron_wait]
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
    -lidbfs.js "SHELL:--pre-js ${CMAKE_BINARY_DIR}/web-version.js"
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/platform/web/js/page.js"
    "SHELL:--preload-file ${WEB_DATA_DIR}@/game")
# Each option with its file: CMake would merge the repeated option names.
foreach(library ${WEB_JS_LIBRARIES})
  list(APPEND WEB_LINK_OPTIONS "SHELL:--js-library ${library}")
endforeach()
target_link_options(mofron PRIVATE ${WEB_LINK_OPTIONS})
set_property(TARGET mofron APPEND PROPERTY LINK_DEPENDS ${WEB_JS_LIBRARIES}
             ${PROJECT_SOURCE_DIR}/platform/web/js/page.js)
