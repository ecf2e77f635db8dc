# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on: fortified
# libc functions, the stack protector, format-string checks, read-only relocations bound at start
# (-z relro -z now). Every build takes them, the Debian package included, except the sanitizer and
# fuzzing builds (which instrument the code their own way). The build type keeps its own optimisation
# and debug flags (-O2 and -g are left out), the paths in the debug data stay the real ones (no
# -ffile-prefix-map), and a Debug build, built without optimisation, goes without fortified functions
# (glibc needs -O for them).
option(TRAKOLA_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(TRAKOLA_HARDENING AND NOT TRAKOLA_SANITIZE AND NOT TRAKOLA_FUZZ)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags absent (paquet dpkg-dev) : compilation sans les options de durcissement")
  else()
    function(trakola_buildflags variable out)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${DPKG_BUILDFLAGS} --get ${variable}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^(-O[0-9s]?|-g[0-9]?|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
      if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        list(FILTER flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE=")
      endif()
      set(${out} ${flags} PARENT_SCOPE)
    endfunction()
    trakola_buildflags(CPPFLAGS cppflags)
    trakola_buildflags(CFLAGS cflags)
    trakola_buildflags(CXXFLAGS cxxflags)
    trakola_buildflags(LDFLAGS ldflags)
    add_compile_options(${cppflags})
    foreach(flag IN LISTS cflags)
      add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
    endforeach()
    foreach(flag IN LISTS cxxflags)
      add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
    endforeach()
    add_link_options(${ldflags})
  endif()
endif()
