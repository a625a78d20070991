# The sanitizer builds. -DGLIMMER_SANITIZE=ON: AddressSanitizer and UndefinedBehaviorSanitizer in every target,
# stopping at the first error. -DGLIMMER_TSAN=ON: ThreadSanitizer (it cannot share a build with AddressSanitizer),
# where any report fails the program that shows it. Every program carries its own run-time options and
# suppressions, so the test programs, the app they start and the discovery of tests at build time all run the same
# way without any environment.
option(GLIMMER_SANITIZE "Build with AddressSanitizer and UBSan (halt on error)" OFF)
option(GLIMMER_TSAN "Build with ThreadSanitizer (a report fails the program)" OFF)
option(GLIMMER_FUZZ "Build libFuzzer programs of the fuzz targets (clang)" OFF)

if(GLIMMER_SANITIZE AND GLIMMER_TSAN)
  message(FATAL_ERROR "GLIMMER_SANITIZE and GLIMMER_TSAN need separate build folders")
endif()
# The sanitizers' reports need no more of the debug information than the line tables (-g1): smaller objects that
# compile and link faster.
if(GLIMMER_SANITIZE OR GLIMMER_TSAN)
  add_compile_options(-g1)
endif()
if(GLIMMER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(GLIMMER_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/sanitize/tsan.supp" GLIMMER_TSAN_SUPPRESSIONS)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/sanitize/tsan.supp")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/sanitize/ThreadSanitizerDefaults.cpp.in"
                 "${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp" @ONLY)
endif()
# The libFuzzer programs (GLIMMER_FUZZ) run under AddressSanitizer too and take the same defaults.
if(GLIMMER_SANITIZE OR GLIMMER_FUZZ)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/sanitize/lsan.supp" GLIMMER_LSAN_SUPPRESSIONS)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/sanitize/lsan.supp")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/sanitize/SanitizerDefaults.cpp.in" "${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp" @ONLY)
endif()

# Adds the run-time options to every program below `dir`; called once all folders are added.
function(glimmer_sanitize_programs dir)
  if(NOT GLIMMER_SANITIZE AND NOT GLIMMER_TSAN AND NOT GLIMMER_FUZZ)
    return()
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE "${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    glimmer_sanitize_programs("${sub}")
  endforeach()
endfunction()
