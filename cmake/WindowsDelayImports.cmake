# Windows looks for a DLL the program imports in the program's own folder
# first, before System32, unless the DLL is one of its KnownDLLs: a
# winmm.dll left beside mofron.exe in Downloads or a shared folder would be
# loaded in place of Windows' own before the program runs a line. Such DLLs
# are imported late instead, at their first call, through the delay-load
# helper of mingw-w64's runtime, which loads them by name once the program
# has told the loader to look in System32 only (platform/win32/
# NativeLoaderSafety.cpp, before anything else runs).
#   mofron_delay_imports(DLL VARIABLE)   VARIABLE names a library that
#                                        imports DLL late, made here from
#                                        the toolchain's import library
find_program(MOFRON_DLLTOOL ${MOFRON_MINGW_TRIPLE}-dlltool REQUIRED)
find_program(MOFRON_NM ${MOFRON_MINGW_TRIPLE}-nm REQUIRED)

function(mofron_delay_imports dll variable)
  find_library(MOFRON_IMPORTS_${dll} NAMES lib${dll}.a REQUIRED)
  set(folder ${CMAKE_BINARY_DIR}/delay-imports)
  set(library ${folder}/lib${dll}-delayed.a)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${MOFRON_NM} -g ${MOFRON_IMPORTS_${dll}}
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  # Each function the DLL exports is an import symbol "__imp_NAME"; 32-bit
  # names carry a leading underscore and their stack size ("@N") there.
  string(REGEX MATCHALL "[^\n]* I __imp_[^\n]*" lines "${symbols}")
  set(exports "")
  foreach(line ${lines})
    string(REGEX REPLACE ".* I __imp_" "" name "${line}")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      string(REGEX REPLACE "^_" "" name "${name}")
    endif()
    string(APPEND exports "  ${name}\n")
  endforeach()
  if(exports STREQUAL "")
    message(FATAL_ERROR "No functions read from ${MOFRON_IMPORTS_${dll}}")
  endif()
  string(TOUPPER ${dll} upper)
  file(WRITE ${folder}/${dll}.def "LIBRARY ${upper}.dll\nEXPORTS\n${exports}")
  set(options)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The DLL's own names have no "@N".
    set(options --kill-at)
  endif()
  execute_process(COMMAND ${MOFRON_DLLTOOL} ${options} --input-def ${folder}/${dll}.def
                          --dllname ${upper}.dll --output-delaylib ${library}
                  COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} ${library} PARENT_SCOPE)
endfunction()
