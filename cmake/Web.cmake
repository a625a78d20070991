# The web build's libraries: every one from the wasm prefix that scripts/web/build-prefix makes (static, found
# through its pkg-config files and CMake packages), under the names the native build's targets use. Pango,
# librsvg, curl, SDL2, SDL2_mixer and fontconfig are not looked up: the browser stands in for them.
if(NOT GLIMMER_WEB_PREFIX)
  execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/web/build-prefix" --print-prefix
                  OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(GLIMMER_WEB_PREFIX "${prefix}" CACHE PATH "The wasm prefix of the web build's libraries")
endif()
if(NOT EXISTS "${GLIMMER_WEB_PREFIX}/lib/pkgconfig")
  message(FATAL_ERROR "No wasm prefix at ${GLIMMER_WEB_PREFIX}: scripts/setup --web builds it")
endif()
message(STATUS "Web build with the libraries of ${GLIMMER_WEB_PREFIX}")

set(ENV{PKG_CONFIG_LIBDIR} "${GLIMMER_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Static libraries: each target takes what its libraries need in turn.
set(PKG_CONFIG_ARGN --static)
list(APPEND CMAKE_FIND_ROOT_PATH "${GLIMMER_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${GLIMMER_WEB_PREFIX}")

# The flags every library of the prefix was built with: threads (the band workers), C++ exceptions and -O2 (also
# at the link, where emscripten optimizes the whole program).
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_RELEASE "-O2 -DNDEBUG")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O2")
add_compile_options(-pthread -fexceptions
                    "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/compat/WasmCompat.h")
add_link_options(-pthread -fexceptions)

find_package(PkgConfig REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo pixman-1)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
# Headers only: the few glib helpers the code calls are implemented in the platform floors.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
find_package(pugixml REQUIRED)
find_package(Threads REQUIRED)
if(GLIMMER_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()

# CLI11 is headers only: the machine's, through a folder that holds nothing else of the machine's headers.
if(NOT TARGET CLI11::CLI11)
  find_path(GLIMMER_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/web-include")
  file(CREATE_LINK "${GLIMMER_CLI11_DIR}/CLI" "${CMAKE_BINARY_DIR}/web-include/CLI" SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE "${CMAKE_BINARY_DIR}/web-include")
endif()

include(cmake/NativeOnlySources.cmake)
glimmer_native_only_regex(GLIMMER_NATIVE_ONLY_REGEX)
