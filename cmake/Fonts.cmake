# Assembles the application directory of the build tree (build/appdir): the shipped assets, the seed promotion
# folder and editor graphics from assets/, and the fonts as links to the files of Debian's font packages.
set(GLIMMER_APPDIR "${CMAKE_BINARY_DIR}/appdir")
file(MAKE_DIRECTORY "${GLIMMER_APPDIR}/fonts")
file(CREATE_LINK "${GLIMMER_SOURCE_ASSETS}" "${GLIMMER_APPDIR}/assets" SYMBOLIC)
file(CREATE_LINK "${GLIMMER_SOURCE_ASSETS}/graphics" "${GLIMMER_APPDIR}/graphics" SYMBOLIC)
file(CREATE_LINK "${GLIMMER_SOURCE_ASSETS}/AND_promotion" "${GLIMMER_APPDIR}/AND_promotion" SYMBOLIC)

# The fonts: the list is the one place that names them.
include(${CMAKE_SOURCE_DIR}/cmake/FontList.cmake)
# A font dropped from the list must leave the folder too: the app loads every file in it, and a stale face with the
# same family name (e.g. a Droid Sans Fallback without Hangul) could be picked first.
set(wanted "")
foreach(font ${GLIMMER_FONT_FILES})
  get_filename_component(fname "${font}" NAME)
  list(APPEND wanted "${fname}")
endforeach()
file(GLOB present RELATIVE "${GLIMMER_APPDIR}/fonts" "${GLIMMER_APPDIR}/fonts/*")
foreach(fname ${present})
  if(NOT fname IN_LIST wanted)
    file(REMOVE "${GLIMMER_APPDIR}/fonts/${fname}")
  endif()
endforeach()
# Links, not copies: the build tree's app draws with exactly the files the installed one finds (glimmer_font_links).
foreach(font ${GLIMMER_FONT_FILES})
  get_filename_component(fname "${font}" NAME)
  if(NOT EXISTS "${font}")
    message(WARNING "Font file missing (run scripts/setup): ${font}")
  endif()
  file(REMOVE "${GLIMMER_APPDIR}/fonts/${fname}")
  file(CREATE_LINK "${font}" "${GLIMMER_APPDIR}/fonts/${fname}" SYMBOLIC)
endforeach()
