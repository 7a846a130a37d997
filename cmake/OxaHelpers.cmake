# Small helpers so that every layer declares its library, tests, fuzzers and
# benchmarks the same way.

# Sanitizer flags apply to everything built in this tree.
if(OXA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(OXA_SANITIZE STREQUAL "fuzzer")
  # Everything gets coverage for libFuzzer; only fuzz targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(OXA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

set(OXA_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# oxa_add_library(<layer> SOURCES ... DEPS ...)
#   Creates target oxa_<layer>; the project root is the include root, so code
#   includes "base/VThread.h", "gl/GLWindow.h" and so on.
function(oxa_add_library layer)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(oxa_${layer} STATIC ${A_SOURCES})
  target_include_directories(oxa_${layer} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(oxa_${layer} PRIVATE ${OXA_WARNINGS})
  target_link_libraries(oxa_${layer} PUBLIC ${A_DEPS})
endfunction()

# oxa_add_test(<name> SOURCES ... DEPS ... LABELS ... [GL])
#   One GoogleTest executable; every test case becomes a CTest test (discovered
#   when ctest runs, so GL tests discover under the same X server they run in).
#   GL marks suites that need a display (they run under xvfb-run).
function(oxa_add_test name)
  cmake_parse_arguments(A "GL" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${OXA_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    OXA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    OXA_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden"
    OXA_BUILD_DIR="${CMAKE_BINARY_DIR}"
    OXA_RESOURCES_DIR="${OXA_RESOURCES_DIR}/")
  set(labels ${A_LABELS})
  if(A_GL)
    list(APPEND labels gl_display)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300)
endfunction()

# oxa_add_fuzzer(<name> SOURCES ... DEPS ...)
#   libFuzzer targets exist only when the compiler is clang; g++ builds skip them.
function(oxa_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -g)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# oxa_add_bench(<name> SOURCES ... DEPS ...)
function(oxa_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
endfunction()
