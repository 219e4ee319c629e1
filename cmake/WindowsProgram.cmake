# The game's executable for Windows: a GUI program (no console window; its
# icon, version and manifest come from cmake/WindowsResources.cmake), the
# shipped font and its licence and the mixer's MIXER.INI beside it, and the
# Linux build's pictures and sounds in cg\ and dat\.
target_link_options(mofron PRIVATE -mwindows)

set(HOST_RUNTIME_DIR ${MOFRON_HOST_BUILD_DIR}/game)
add_custom_target(windows_files ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MOFRON_RUNTIME_DIR}/cg ${MOFRON_RUNTIME_DIR}/dat
          ${MOFRON_RUNTIME_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${HOST_RUNTIME_DIR}/cg ${MOFRON_RUNTIME_DIR}/cg
  COMMAND ${CMAKE_COMMAND} -DFROM=${HOST_RUNTIME_DIR}/dat -DTO=${MOFRON_RUNTIME_DIR}/dat
          -P ${PROJECT_SOURCE_DIR}/cmake/CopySounds.cmake
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MOFRON_FONT_FILE} ${MOFRON_RUNTIME_DIR}/fonts/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MOFRON_FONT_LICENCE}
          ${MOFRON_RUNTIME_DIR}/fonts/IPA_Font_License.txt
  VERBATIM)
add_dependencies(mofron windows_files)
# Sound through the wave mapper, so that it follows the player's output
# device; Windows' own line ends, for Notepad.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/MIXER.INI.in ${MOFRON_RUNTIME_DIR}/MIXER.INI
               @ONLY NEWLINE_STYLE CRLF)
