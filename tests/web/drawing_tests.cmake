# drawing-side-by-side: the language names and a set of editor graphics drawn as the web build's page draws them.
# Natively a program of its own; in the web build the same program as a page for headless Chromium, whose drawing
# the test web.drawing compares with the native build's (GLIMMER_NATIVE_BUILD_DIR).
set(drawing_sources ${CMAKE_CURRENT_LIST_DIR}/drawing_side_by_side.cpp)
if(NOT GLIMMER_WEB)
  add_executable(drawing-side-by-side ${drawing_sources} ${CMAKE_CURRENT_LIST_DIR}/drawing_native_runtime.cpp)
  target_compile_options(drawing-side-by-side PRIVATE ${GLIMMER_WARNINGS})
  target_link_libraries(drawing-side-by-side PRIVATE glimmer_localization glimmer_testsupport)
else()
  set(drawing_site ${CMAKE_CURRENT_BINARY_DIR}/drawing_site)
  add_executable(drawing_side_by_side ${drawing_sources} ${CMAKE_CURRENT_LIST_DIR}/drawing_web_runtime.cpp)
  target_compile_options(drawing_side_by_side PRIVATE ${GLIMMER_WARNINGS})
  target_link_libraries(drawing_side_by_side PRIVATE glimmer_localization glimmer_platform)
  set_target_properties(drawing_side_by_side PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${drawing_site})
  target_link_options(drawing_side_by_side PRIVATE -sPROXY_TO_PTHREAD -sALLOW_MEMORY_GROWTH=1 -sPTHREAD_POOL_SIZE=8
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/js/browser_drawing.js"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/appdir/fonts@/appdir/fonts"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/graphics@/appdir/graphics")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/drawing_page.html ${drawing_site}/index.html COPYONLY)
  set(GLIMMER_NATIVE_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH
      "The native build whose drawing the web tests compare with")
  add_test(NAME web.drawing COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/drawing_test.sh ${drawing_site}
           ${GLIMMER_NATIVE_BUILD_DIR} ${CMAKE_CURRENT_BINARY_DIR}/drawing_out)
  set_tests_properties(web.drawing PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
