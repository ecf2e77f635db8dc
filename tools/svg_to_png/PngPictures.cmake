# trakola_png_pictures(TARGET RESOURCE PREFIX PREFIX [ICON_SIZE W H] FILES a.svg b.svg...)
# Renders each SVG file (relative to the current source folder) to PNG at build time with
# trakola-svg-to-png and puts the PNG files into TARGET's resources under PREFIX, named as the SVG
# files with .png. Without ICON_SIZE, a.png is the picture at its own size (what a QPixmap of the
# SVG file holds). With ICON_SIZE, a.png is the icon of that size and a@2x.png the icon of twice it,
# which QIcon takes on a screen of two pixels per point.
function(trakola_png_pictures target resource)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX" "ICON_SIZE;FILES")
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${resource})
  set(pngs)
  foreach(svg IN LISTS arg_FILES)
    get_filename_component(stem ${svg} NAME_WE)
    set(in ${CMAKE_CURRENT_SOURCE_DIR}/${svg})
    set(one ${out_dir}/${stem}.png)
    if(arg_ICON_SIZE)
      list(GET arg_ICON_SIZE 0 w)
      list(GET arg_ICON_SIZE 1 h)
      math(EXPR w2 "${w} * 2")
      math(EXPR h2 "${h} * 2")
      set(two ${out_dir}/${stem}@2x.png)
      add_custom_command(OUTPUT ${one} ${two}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        COMMAND trakola-svg-to-png ${in} ${one} ${w} ${h}
        COMMAND trakola-svg-to-png ${in} ${two} ${w2} ${h2}
        DEPENDS trakola-svg-to-png ${in}
        COMMENT "Rendering ${svg} to PNG icons"
        VERBATIM)
      list(APPEND pngs ${one} ${two})
    else()
      add_custom_command(OUTPUT ${one}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        COMMAND trakola-svg-to-png ${in} ${one}
        DEPENDS trakola-svg-to-png ${in}
        COMMENT "Rendering ${svg} to PNG"
        VERBATIM)
      list(APPEND pngs ${one})
    endif()
  endforeach()
  qt_add_resources(${target} ${resource} PREFIX ${arg_PREFIX} BASE ${out_dir} FILES ${pngs})
endfunction()

# trakola_png_icon_sizes(TARGET RESOURCE PREFIX PREFIX FILE a.svg SIZES 16 32...)
# The icon of one SVG file at each square size N, as a-N.png in TARGET's resources under PREFIX (a
# window icon, which the desktop asks for at several sizes).
function(trakola_png_icon_sizes target resource)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX;FILE" "SIZES")
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${resource})
  get_filename_component(stem ${arg_FILE} NAME_WE)
  set(in ${CMAKE_CURRENT_SOURCE_DIR}/${arg_FILE})
  set(pngs)
  foreach(n IN LISTS arg_SIZES)
    set(out ${out_dir}/${stem}-${n}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND trakola-svg-to-png ${in} ${out} ${n} ${n}
      DEPENDS trakola-svg-to-png ${in}
      COMMENT "Rendering ${arg_FILE} to a PNG icon of ${n} pixels"
      VERBATIM)
    list(APPEND pngs ${out})
  endforeach()
  qt_add_resources(${target} ${resource} PREFIX ${arg_PREFIX} BASE ${out_dir} FILES ${pngs})
endfunction()
