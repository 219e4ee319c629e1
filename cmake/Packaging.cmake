# The Debian package: `cpack -G DEB` in the build folder, after a build.
# Its dependencies on shared libraries are worked out by dpkg-shlibdeps
# (package dpkg-dev); the font and the sound font are opened by path at run
# time, so they are named here.
set(CPACK_PACKAGE_NAME mofron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the mofron authors")
set(CPACK_PACKAGE_CONTACT "The mofron maintainers <maintainers@users.noreply.c-seed-5dccffce.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "spot-the-difference game for young children")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Two pictures are shown side by side, and the player finds the one spot\n"
  "where they differ before the clock runs out, together with the mascot\n"
  "Mofron-chan. Japanese texts and voices, sound effects through a real-time\n"
  "8-bit mixer, music through FluidSynth. The best score is kept in the\n"
  "player's own data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, timgm6mb-soundfont")
include(CPack)
