# The Windows executable's own resources: the mascot's icon as an .ico, the
# version information and the manifest, compiled into the program by the
# resource compiler. The icon is drawn on the build machine from the same
# drawing as the Linux menus' icons, so both come from one picture.
#
#   mofron_add_windows_resources(<target>)
# Included wherever its names are needed (no include guard: the names are
# set in the including directory's scope).

# Names Windows shows, shared with the installer (cmake/PackagingWindows.cmake).
set(MOFRON_PRODUCT_NAME "モフロンちゃんのさがしっこ？")
set(MOFRON_WINDOWS_DESCRIPTION "${MOFRON_PRODUCT_NAME}")
set(MOFRON_PUBLISHER "the mofron authors")
# Windows counts versions in four parts.
set(MOFRON_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(MOFRON_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
# The title bar's and taskbar's sizes at 100 %, 125 %, 150 % and 200 %,
# Explorer's larger ones.
set(MOFRON_ICON_SIZES 16 20 24 32 40 48 64 256)

# Tools of the build machine, never of the target: a cross build's search
# root must not hide them.
function(mofron_find_host_program var name package)
  find_program(${var} ${name} NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${name} not found: the Windows icon is made with it "
                        "(Debian package ${package}; scripts/setup installs it)")
  endif()
endfunction()

# The .ico from the mascot's drawing: one PNG per size, joined by ImageMagick.
function(mofron_windows_icon out_ico)
  mofron_find_host_program(MOFRON_XMLLINT xmllint libxml2-utils)
  mofron_find_host_program(MOFRON_RSVG_CONVERT rsvg-convert librsvg2-bin)
  mofron_find_host_program(MOFRON_IMAGEMAGICK convert imagemagick)
  set(dir ${CMAKE_BINARY_DIR}/packaging/windows)
  set(svg ${dir}/icon.svg)
  set(source ${PROJECT_SOURCE_DIR}/assets/pictures/icon.svg)
  # The renderer reads the drawing on its own: the mascot's definitions are
  # pulled in first.
  add_custom_command(
    OUTPUT ${svg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${MOFRON_XMLLINT} --xinclude --noxincludenode --nofixup-base-uris --output ${svg} ${source}
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/assets/pictures/mofron.svg
    COMMENT "Making the Windows icon's drawing"
    VERBATIM)
  set(pngs)
  foreach(size IN LISTS MOFRON_ICON_SIZES)
    set(png ${dir}/icon-${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${MOFRON_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Drawing the ${size} px Windows icon"
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  set(ico ${dir}/mofron.ico)
  # Each size with its alpha; ImageMagick keeps the 256 px one as PNG
  # inside the .ico, as Windows Vista and later expect.
  add_custom_command(
    OUTPUT ${ico}
    COMMAND ${MOFRON_IMAGEMAGICK} ${pngs} ${ico}
    DEPENDS ${pngs}
    COMMENT "Joining the Windows icon"
    VERBATIM)
  set(${out_ico} ${ico} PARENT_SCOPE)
endfunction()

function(mofron_add_windows_resources target)
  enable_language(RC)
  mofron_windows_icon(MOFRON_ICO)
  set(dir ${CMAKE_BINARY_DIR}/packaging/windows)
  set(MOFRON_MANIFEST ${dir}/mofron.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/mofron.manifest.in ${MOFRON_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/mofron.rc.in ${dir}/mofron.rc @ONLY)
  add_custom_target(${target}_windows_icon DEPENDS ${MOFRON_ICO})
  add_dependencies(${target} ${target}_windows_icon)
  set_source_files_properties(${dir}/mofron.rc PROPERTIES OBJECT_DEPENDS "${MOFRON_ICO};${MOFRON_MANIFEST}")
  target_sources(${target} PRIVATE ${dir}/mofron.rc)
endfunction()
