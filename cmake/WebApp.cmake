# The web build's programs (included from app/CMakeLists.txt when GLIMMER_WEB is on):
#   glimmer       glimmer.js, glimmer.wasm and glimmer.worker.js for the page, in the build's site/, with the
#                 application directory preloaded at /appdir and the web backend (platform/web: its JavaScript
#                 libraries and the page come with it);
#   glimmer-node  the same program for node, on the machine's own files: headless runs with a script and shots.
# main() runs on a thread of its own (the app's loop thread), so that the browser's main thread keeps the page.
# The maintainer tool is not built, so the splash is not drawn ahead: the web app draws it as any other frame.
set(GLIMMER_WEB_THREADS 8 CACHE STRING "Threads started with the web app: the loop's, the bands' and the workers'")
# The program's data alone (ICU's among it) is over 32 MB: it starts with 64 MB and grows from there.
set(glimmer_web_link -pthread -fexceptions -sPROXY_TO_PTHREAD -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sPTHREAD_POOL_SIZE=${GLIMMER_WEB_THREADS})
# The web backend brings the page's side of the floors' web implementations (platform/web/js) with it; without the
# backend the program takes them itself.
function(glimmer_web_backend TARGET)
  # Found here, so that programs of other folders (bench/) take them as well.
  file(GLOB glimmer_web_js CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/js/*.js")
  if(TARGET glimmer_platform_web)
    target_link_libraries(${TARGET} PRIVATE glimmer_platform_web)
  else()
    foreach(js ${glimmer_web_js})
      target_link_options(${TARGET} PRIVATE "SHELL:--js-library ${js}")
    endforeach()
    set_property(TARGET ${TARGET} APPEND PROPERTY LINK_DEPENDS ${glimmer_web_js})
  endif()
endfunction()

add_executable(glimmer glimmer_web_main.cpp)
target_compile_options(glimmer PRIVATE ${GLIMMER_WARNINGS})
target_link_libraries(glimmer PRIVATE glimmer_appcore)
glimmer_web_backend(glimmer)
target_link_options(glimmer PRIVATE ${glimmer_web_link} -sEXIT_RUNTIME=0
                    # The packager does not follow the application directory's links to folders: each is named.
                    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/appdir/fonts@/appdir/fonts"
                    "SHELL:--preload-file ${GLIMMER_SOURCE_ASSETS}@/appdir/assets"
                    "SHELL:--preload-file ${GLIMMER_SOURCE_ASSETS}/graphics@/appdir/graphics"
                    "SHELL:--preload-file ${GLIMMER_SOURCE_ASSETS}/AND_promotion@/appdir/AND_promotion")
set_target_properties(glimmer PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/site")

add_executable(glimmer-node glimmer_web_main.cpp)
target_compile_options(glimmer-node PRIVATE ${GLIMMER_WARNINGS})
target_link_libraries(glimmer-node PRIVATE glimmer_appcore)
glimmer_web_backend(glimmer-node)
target_link_options(glimmer-node PRIVATE ${glimmer_web_link} -sEXIT_RUNTIME=1 -sNODERAWFS=1
                    -sENVIRONMENT=node,worker "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/cmake/web/node-env.js")
set_property(TARGET glimmer-node APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/web/node-env.js")
set_target_properties(glimmer-node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
