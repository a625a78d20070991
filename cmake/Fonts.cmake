# Assembles the application directory of the build tree (build/appdir): the shipped assets, the seed promotion
# folder and editor graphics from assets/, and the embedded fonts copied from Debian's font packages.
set(GLIMMER_APPDIR "${CMAKE_BINARY_DIR}/appdir")
file(MAKE_DIRECTORY "${GLIMMER_APPDIR}/fonts")
file(CREATE_LINK "${GLIMMER_SOURCE_ASSETS}" "${GLIMMER_APPDIR}/assets" SYMBOLIC)
file(CREATE_LINK "${GLIMMER_SOURCE_ASSETS}/graphics" "${GLIMMER_APPDIR}/graphics" SYMBOLIC)
file(CREATE_LINK "${GLIMMER_SOURCE_ASSETS}/AND_promotion" "${GLIMMER_APPDIR}/AND_promotion" SYMBOLIC)

# The embedded fonts: the list is the one place that names them.
include(${CMAKE_SOURCE_DIR}/cmake/FontList.cmake)
foreach(font ${GLIMMER_FONT_FILES})
  if(EXISTS "${font}")
    get_filename_component(fname "${font}" NAME)
    configure_file("${font}" "${GLIMMER_APPDIR}/fonts/${fname}" COPYONLY)
  else()
    message(WARNING "Font file missing (run scripts/setup): ${font}")
  endif()
endforeach()
