# The web back end's build: the INI reader the Windows build has, the text
# renderer's header, and our JavaScript, linked into every program that
# links the platform.
target_include_directories(platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32/ini)
target_include_directories(platform SYSTEM PRIVATE ${MOFRON_STB_DIR})
