# Small helpers so that every layer declares its library, tests, fuzzers and
# benchmarks the same way.

# Sanitizer flags apply to everything built in this tree.
if(OXA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(OXA_SANITIZE STREQUAL "fuzzer")
  # Everything gets coverage for libFuzzer; only fuzz targets link its main.
  # Optimised whatever the build type (asserts stay on in Debug): at -O0 the
  # parsers ran a few thousand inputs a second, a quarter of the -O2 speed.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -O2)
  add_link_options(-fsanitize=address,undefined)
elseif(OXA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT OXA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "OXA_SANITIZE: unknown value '${OXA_SANITIZE}'")
endif()

# Debian's hardening flags (dpkg-buildflags): a stack protector, relocations
# read-only and bound at start, and the C library's checked calls where the
# optimiser can size the buffers. Not in the sanitizer builds, which check the
# same calls their own way; _FORTIFY_SOURCE needs optimisation, so not in
# Debug either (glibc would warn).
if(OXA_SANITIZE STREQUAL "")
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
# The release build keeps its debug information: the Debian package strips it
# into oxa-remote-dbgsym, so a crash report can still be read.
string(APPEND CMAKE_C_FLAGS_RELEASE " -g")
string(APPEND CMAKE_CXX_FLAGS_RELEASE " -g")

set(OXA_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(OXA_WERROR)
  list(APPEND OXA_WARNINGS -Werror)
endif()

# A misspelt or missing library target is a configure error, not a "-l" flag.
set(CMAKE_LINK_LIBRARIES_ONLY_TARGETS ON)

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
#   SERIAL suites run alone (they drive the shared X server's real pointer and
#   keyboard, which a parallel test's window would disturb).
function(oxa_add_test name)
  cmake_parse_arguments(A "SERIAL" "" "SOURCES;DEPS;LABELS" ${ARGN})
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
  # Discovered tests take a single label (a list does not survive the
  # generated set_tests_properties call); `ctest -L` matches by regex, so a
  # label such as "net_threads" is selected by both -L net and -L threads.
  string(REPLACE ";" "_" labels "${labels}")
  set(serial FALSE)
  if(A_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300 RUN_SERIAL ${serial})
endfunction()

# oxa_add_fuzzer(<name> SOURCES ... DEPS ...)
#   libFuzzer targets exist only when the compiler is clang; g++ builds skip them.
function(oxa_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -g ${OXA_WARNINGS})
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

# oxa_layer(<layer> DEPS ... [EXCLUDE file...])
#   The layer's library from every .cpp/.c in its folder (subfolders are layers
#   of their own), so people adding a file do not have to touch the CMakeLists.
#   A layer without sources is a configure error, like a misspelt dependency.
function(oxa_layer layer)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(NOT srcs)
    message(FATAL_ERROR "layer ${layer}: no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  oxa_add_library(${layer} SOURCES ${srcs} DEPS ${A_DEPS})
endfunction()

# oxa_layer_tests(<layer> DEPS ...)
#   tests/<layer>/test_*.cpp     -> <layer>_tests           (label <layer>)
#   tests/<layer>/threads_*.cpp  -> <layer>_threads_tests   (label <layer>_threads:
#                                   these also run under ThreadSanitizer)
#   tests/<layer>/serial_*.cpp   -> <layer>_serial_tests    (each test runs alone)
#   tests/<layer>/fuzz_*.cpp     -> one libFuzzer target each (clang only)
#   PLAIN: without the GL test support (layers that build without any window).
#   NEEDS: targets that must be built before the tests run (skin, fonts, tools).
function(oxa_layer_tests layer)
  cmake_parse_arguments(A "PLAIN" "" "DEPS;NEEDS" ${ARGN})
  set(deps ${A_DEPS})
  if(NOT A_PLAIN)
    list(APPEND deps oxa_test_support)
  endif()
  file(GLOB unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB thr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/threads_*.cpp)
  file(GLOB serial CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/serial_*.cpp)
  file(GLOB fuzz CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.cpp)
  if(unit)
    oxa_add_test(${layer}_tests SOURCES ${unit} DEPS ${deps} LABELS ${layer})
  endif()
  if(thr)
    oxa_add_test(${layer}_threads_tests SOURCES ${thr} DEPS ${deps} LABELS ${layer} threads)
  endif()
  if(serial)
    oxa_add_test(${layer}_serial_tests SOURCES ${serial} DEPS ${deps} LABELS ${layer} SERIAL)
  endif()
  foreach(f ${fuzz})
    get_filename_component(n ${f} NAME_WE)
    oxa_add_fuzzer(${layer}_${n} SOURCES ${f} DEPS ${A_DEPS})
  endforeach()
  if(A_NEEDS)
    foreach(t ${layer}_tests ${layer}_threads_tests ${layer}_serial_tests)
      if(TARGET ${t})
        add_dependencies(${t} ${A_NEEDS})
      endif()
    endforeach()
  endif()
endfunction()

# oxa_layer_bench(<layer> DEPS ...): bench/<layer>/*.cpp -> bench_<layer>_<file>.
function(oxa_layer_bench layer)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(f ${files})
    get_filename_component(n ${f} NAME_WE)
    oxa_add_bench(bench_${layer}_${n} SOURCES ${f} DEPS ${A_DEPS})
  endforeach()
endfunction()
