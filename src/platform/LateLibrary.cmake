# trakola_soname(VAR NAME DIRS): sets VAR to the name the dynamic loader knows the library NAME by
# (its SONAME, "libxlsxwriter.so.4" for xlsxwriter), read from the library found in DIRS (else in
# the system's folders). A library opened at its first use (LateLibrary) is opened by that name.
function(trakola_soname out name dirs)
  find_library(TRAKOLA_LIBRARY_${name} NAMES ${name} HINTS ${dirs})
  if(NOT TRAKOLA_LIBRARY_${name} OR NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "lib${name} or objdump not found: the library's SONAME cannot be read")
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${TRAKOLA_LIBRARY_${name}}
                  OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dump MATCHES "SONAME +([^ \t\r\n]+)")
    message(FATAL_ERROR "${TRAKOLA_LIBRARY_${name}} has no SONAME")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
