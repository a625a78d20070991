# The sprite kernels' tests in node (included from tests/web/CMakeLists.txt): the plain and SIMD128 rows and the
# row chooser, each against pixman's OVER, in the module as the web build makes it and in one made without SIMD (for
# browsers that have none), which must choose the plain rows.
set(simd_test_link -pthread -fexceptions -sPROXY_TO_PTHREAD -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sENVIRONMENT=node,worker -Wno-pthreads-mem-growth)

add_executable(web_sprite_over_tests "${CMAKE_SOURCE_DIR}/platform/raster/SpriteOver_test.cpp")
target_compile_definitions(web_sprite_over_tests PRIVATE GLIMMER_WEB_SIMD=$<BOOL:${GLIMMER_WEB_SIMD}>)

# The same tests on the kernels compiled without SIMD; these objects stand in for the library's own. The vector
# rows' file is a copy, which the library's SIMD option does not reach.
configure_file("${CMAKE_SOURCE_DIR}/platform/raster/web/SpriteOverSimd128.cpp"
               "${CMAKE_CURRENT_BINARY_DIR}/without_simd/SpriteOverSimd128.cpp" COPYONLY)
add_executable(web_sprite_over_plain_tests "${CMAKE_SOURCE_DIR}/platform/raster/SpriteOver_test.cpp"
               "${CMAKE_SOURCE_DIR}/platform/raster/SpriteOver.cpp"
               "${CMAKE_CURRENT_BINARY_DIR}/without_simd/SpriteOverSimd128.cpp")
target_compile_definitions(web_sprite_over_plain_tests PRIVATE GLIMMER_WEB_SIMD=0)

foreach(t web_sprite_over_tests web_sprite_over_plain_tests)
  target_compile_options(${t} PRIVATE ${GLIMMER_WARNINGS})
  target_link_libraries(${t} PRIVATE glimmer_platform GTest::gtest GTest::gtest_main)
  target_link_options(${t} PRIVATE ${simd_test_link})
  set_target_properties(${t} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${t} COMMAND "${GLIMMER_NODE}" --no-experimental-fetch "$<TARGET_FILE:${t}>")
endforeach()
