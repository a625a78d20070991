# cpack -G DEB: the Debian package. Its library dependencies come from the shared libraries the binaries link;
# the fonts come from Debian's font packages (cmake/FontList.cmake), and xdg-open opens store pages.
set(CPACK_PACKAGE_NAME glimmer)
set(CPACK_PACKAGE_VENDOR "The Glimmer developers")
set(CPACK_PACKAGE_CONTACT "The Glimmer developers <packages@glimmer-kids.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "glowing drawings and coloring pages for small children")
# Lines of at most 80 columns, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION [=[
Every stroke on the dark canvas leaves a trail of glowing, animated brush
elements; line-art coloring pages fill with colour by touch. All its text is
translated into 74 languages.
.
The app fetches the maker's promotion campaigns (its other apps, with their
store pages) at start. No advertising network is used on the desktop.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install runs with the final prefix (/usr) under DESTDIR, so that the font links can be relative.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the app opens when it first needs them (FFmpeg's for campaign media, SDL2_mixer for sound) are not
# linked, so the library dependencies found in the program do not name them: the package does.
set(GLIMMER_OPENED_PACKAGES libsdl2-mixer-2.0-0)
foreach(lib avutil swscale avcodec avformat)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${lib}_VERSION}")
  list(APPEND GLIMMER_OPENED_PACKAGES "lib${lib}${major}")
endforeach()
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${GLIMMER_FONT_PACKAGES};${GLIMMER_OPENED_PACKAGES}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# A cross build packages for the architecture it builds for (arm64 from aarch64-linux-gnu), and dpkg-shlibdeps, run
# by cpack, then reads that architecture's libraries and their package names (packaging/CrossPackage.cmake.in).
if(CMAKE_CROSSCOMPILING)
  find_program(DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
  execute_process(COMMAND ${DPKG_ARCHITECTURE} -t${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE GLIMMER_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${GLIMMER_DEB_ARCH})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/CrossPackage.cmake.in ${CMAKE_BINARY_DIR}/CrossPackage.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CrossPackage.cmake)
endif()
