# Run at install time: puts a link in PREFIX/share/glimmer/fonts to each font file of Debian's font packages that
# the app draws with (cmake/FontList.cmake), so that the package carries none of them. A font under the install
# prefix (the package's /usr) is linked relatively, as Debian asks of links within one top folder; any other
# prefix (~/.local) gets absolute links to the system's files.
# Expects GLIMMER_FONT_FILES and GLIMMER_FONT_INSTALL_DIR (relative to the prefix).
set(dir "${CMAKE_INSTALL_PREFIX}/${GLIMMER_FONT_INSTALL_DIR}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${dir}")
foreach(font ${GLIMMER_FONT_FILES})
  get_filename_component(name "${font}" NAME)
  cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${font}" NORMALIZE inside)
  if(inside)
    file(RELATIVE_PATH target "${dir}" "${font}")
  else()
    set(target "${font}")
  endif()
  message(STATUS "Installing: $ENV{DESTDIR}${dir}/${name} -> ${target}")
  file(REMOVE "$ENV{DESTDIR}${dir}/${name}")
  file(CREATE_LINK "${target}" "$ENV{DESTDIR}${dir}/${name}" SYMBOLIC)
endforeach()
