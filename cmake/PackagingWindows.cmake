# The Windows packages, made in the cross build's folder by one command:
#   cpack -G "NSIS;ZIP"
# giving mofron-VERSION-win64.exe (the installer) and mofron-VERSION-win64.zip
# (the portable folder), or -win32 from a 32-bit build, whose readme says
# so. The two lay the game out differently, each as one install component:
#   installed  bin\mofron.exe with its content in share\games\mofron\, the
#              layout by which the game knows it is installed: it reads the
#              content there and keeps the player's files in %APPDATA%\mofron,
#              so the install folder is never written
#   portable   mofron.exe with cg\ and dat\ beside it, so that it keeps the
#              best score beside itself wherever it is unpacked
# Both carry the licence texts and a short readme at their top.
include(WindowsResources)

get_target_property(MOFRON_WIN_RUNTIME_DIR mofron RUNTIME_OUTPUT_DIRECTORY)
set(MOFRON_WIN_INSTALLED_PROGRAM_FOLDER bin)
set(MOFRON_WIN_INSTALLED_DATA share/games/mofron)

# The installer is built for the program's own processor, so that it runs
# wherever the program does (Wine without its 32-bit half included).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_MOFRON_NSIS_TARGET amd64-unicode)
  set(CPACK_MOFRON_PROGRAM_FILES "$PROGRAMFILES64")
  set(MOFRON_WIN_EDITION_JA "64 ビット版の Windows 用です。32 ビット版の Windows には win32 のものを使います。")
  set(MOFRON_WIN_EDITION_EN "For 64-bit Windows; 32-bit Windows takes the win32 packages.")
else()
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_MOFRON_NSIS_TARGET x86-unicode)
  # Program Files (x86) on a 64-bit Windows, where 32-bit programs go.
  set(CPACK_MOFRON_PROGRAM_FILES "$PROGRAMFILES32")
  set(MOFRON_WIN_EDITION_JA "32 ビット版の Windows 用です。64 ビット版の Windows では win64 のものを使います。")
  set(MOFRON_WIN_EDITION_EN "For 32-bit Windows; 64-bit Windows takes the win64 packages.")
endif()

set(MOFRON_WIN_DOCS ${CMAKE_BINARY_DIR}/packaging/windows/README.txt)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  # Windows' own line ends, for Notepad; the text has no @ to replace.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/windows/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  list(APPEND MOFRON_WIN_DOCS ${CMAKE_BINARY_DIR}/packaging/windows/LICENSE.txt)
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
               ${CMAKE_BINARY_DIR}/packaging/windows/README.txt @ONLY NEWLINE_STYLE CRLF)

# mofron_windows_layout(COMPONENT PROGRAM-FOLDER DATA-FOLDER): the program
# in PROGRAM-FOLDER, cg\ and dat\ in DATA-FOLDER, the readme and licences at
# the top.
function(mofron_windows_layout component program_folder data_folder)
  install(TARGETS mofron RUNTIME DESTINATION ${program_folder} COMPONENT ${component}
          EXCLUDE_FROM_ALL)
  install(DIRECTORY ${MOFRON_WIN_RUNTIME_DIR}/cg/ DESTINATION ${data_folder}/cg
          COMPONENT ${component} EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.bmp")
  install(DIRECTORY ${MOFRON_WIN_RUNTIME_DIR}/dat/ DESTINATION ${data_folder}/dat
          COMPONENT ${component} EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.wav" PATTERN "*.mid")
  # The shipped score file, never the build tree's, which holds the best
  # score of whoever played there.
  install(FILES ${PROJECT_SOURCE_DIR}/game/dat/my.dat DESTINATION ${data_folder}/dat
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  # The font the game draws its texts with and the texts that go with it
  # (its licence), and the mixer's settings, beside the program as in the
  # build.
  install(DIRECTORY ${MOFRON_WIN_RUNTIME_DIR}/ DESTINATION ${program_folder}
          COMPONENT ${component} EXCLUDE_FROM_ALL
          FILES_MATCHING PATTERN "*.ttf" PATTERN "*.txt" PATTERN "MIXER.INI"
          PATTERN cg EXCLUDE PATTERN dat EXCLUDE PATTERN CMakeFiles EXCLUDE)
  install(FILES ${MOFRON_WIN_DOCS} DESTINATION . COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
mofron_windows_layout(installed ${MOFRON_WIN_INSTALLED_PROGRAM_FOLDER} ${MOFRON_WIN_INSTALLED_DATA})
mofron_windows_layout(portable . .)

set(CPACK_PACKAGE_NAME mofron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${MOFRON_PUBLISHER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "spot-the-difference game for young children")
set(CPACK_PACKAGE_FILE_NAME mofron-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_INSTALL_DIRECTORY mofron)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY mofron)
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_STRIP_FILES ON)
# Written to the CPack configuration as they are (backslashes in paths and texts).
set(CPACK_VERBATIM_VARIABLES ON)
# Which layout each package gets (read by cpack for every generator).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/windows/CPackLayout.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
  "if(CPACK_GENERATOR STREQUAL \"NSIS\")\n"
  "  set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};mofron;installed;/\")\n"
  "else()\n"
  "  set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};mofron;portable;/\")\n"
  "endif()\n")

# The installer's own template: per user (all users with /AllUsers), Unicode, in
# Japanese and English.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
set(CPACK_NSIS_DISPLAY_NAME "${MOFRON_PRODUCT_NAME}")
set(CPACK_NSIS_PACKAGE_NAME "${MOFRON_PRODUCT_NAME}")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/packaging/windows/mofron.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/packaging/windows/mofron.ico)
set(CPACK_MOFRON_PROGRAM "${MOFRON_WIN_INSTALLED_PROGRAM_FOLDER}\\mofron.exe")
set(CPACK_MOFRON_PROGRAM_FOLDER "${MOFRON_WIN_INSTALLED_PROGRAM_FOLDER}")
set(CPACK_MOFRON_SHORTCUT_NAME "${MOFRON_PRODUCT_NAME}")
set(CPACK_MOFRON_VERSION_QUAD "${MOFRON_VERSION_QUAD}")
set(CPACK_MOFRON_KEPT_TEXT_JA
    "いちばんよい点数と設定は %APPDATA%\\mofron に残ります。アンインストールしても消えません。")
set(CPACK_MOFRON_KEPT_TEXT_EN
    "The best score and the settings are kept in %APPDATA%\\mofron; uninstalling leaves them there.")
set(CPACK_MOFRON_NOT_ADMIN_TEXT_JA
    "/AllUsers (すべてのユーザー) のインストールには管理者の権限がいります。管理者として実行してください。")
set(CPACK_MOFRON_NOT_ADMIN_TEXT_EN
    "Installing for all users (/AllUsers) needs an administrator. Run the installer as administrator.")
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_MOFRON_LICENSE_PAGE
      "!insertmacro MUI_PAGE_LICENSE \"${CMAKE_BINARY_DIR}/packaging/windows/LICENSE.txt\"")
else()
  set(CPACK_MOFRON_LICENSE_PAGE "")
endif()
include(CPack)
