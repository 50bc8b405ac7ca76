# Shared compile settings and the helpers every area uses to declare its library, tests and benchmarks.

find_package(Threads REQUIRED)

# Settings every project target gets (not third-party code).
add_library(tolvo_settings INTERFACE)
target_compile_options(tolvo_settings INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math -march=x86-64-v2 -mcx16
  # operator new reports exhaustion and yields null instead of throwing: constructors must not run on null.
  -fcheck-new
  $<$<BOOL:${TOLVO_WERROR}>:-Werror>)
target_include_directories(tolvo_settings INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(tolvo_settings INTERFACE Threads::Threads ${CMAKE_DL_LIBS})

if(TOLVO_SANITIZE)
  target_compile_options(tolvo_settings INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -DTOLVO_SANITIZE=1)
  target_link_options(tolvo_settings INTERFACE -fsanitize=address,undefined)
endif()
# Opt-in libFuzzer build (clang only): every target gets coverage instrumentation and ASan/UBSan, and each
# area builds its *Fuzz.cpp files as fuzzer programs. Never on in the g++ builds; `./project.sh test` builds
# them in their own folder (build/fuzz) and runs each briefly.
option(TOLVO_BUILD_FUZZERS "Build the libFuzzer targets (*Fuzz.cpp); needs clang" OFF)
if(TOLVO_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TOLVO_BUILD_FUZZERS needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Global, so the third-party decoder compiled in (tolvo_lzmadec) is instrumented as well.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # `tolvo_fuzzers` builds every fuzz program; fuzzers.txt lists them for the CI run (name, program, runs).
  add_custom_target(tolvo_fuzzers)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "")
endif()
if(TOLVO_TSAN)
  target_compile_options(tolvo_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer -DTOLVO_TSAN=1)
  target_link_options(tolvo_settings INTERFACE -fsanitize=thread)
endif()

# The libraries of the two bands of scripts/layers.txt, the only cycles between area libraries: the foundation
# (the allocator reports through the log, the log formats strings that allocate) and the object model (objects
# serialize through the back ends, which resolve references through the object tables). The linker scans each
# band's cycle of static libraries this many times (three passes leave test programs unlinked); the other
# libraries form no cycle and keep CMake's default.
set(TOLVO_BAND_LIBRARIES TolvoAllocator TolvoContainers TolvoLogging TolvoStartup TolvoStrings TolvoThreads
  TolvoUtilities TolvoBaseClasses TolvoSerialize TolvoLoading TolvoMono TolvoTransform)
set(TOLVO_BAND_LINK_MULTIPLICITY 4)

# tolvo_library(<name> SOURCES ... [DEPENDS ...])
# One static library per area; headers are included from the project root ("Runtime/Strings/CoreString.h").
function(tolvo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC tolvo_settings ${ARG_DEPENDS})
  if(name IN_LIST TOLVO_BAND_LIBRARIES)
    set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY ${TOLVO_BAND_LINK_MULTIPLICITY})
  endif()
endfunction()

# tolvo_tests(<name> SOURCES ... [DEPENDS ...] [ENVIRONMENT VAR=value...])
# A GoogleTest executable whose cases ctest discovers and runs one by one.
function(tolvo_tests name)
  if(NOT TOLVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tolvo_settings ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TOLVO_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  if(ARG_ENVIRONMENT)
    # Several variables form one list value of ENVIRONMENT, which the discovery's PROPERTIES cannot carry: a
    # test include file run after the discovered tests sets the whole list on each of them.
    set(environment "TOLVO_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" ${ARG_ENVIRONMENT})
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${include_file}
      "foreach(test IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${environment}\")\nendforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endif()
endfunction()

# tolvo_benchmark(<name> SOURCES ... [DEPENDS ...])
# A Google Benchmark program; built only with TOLVO_BUILD_BENCHMARKS and never run by ctest.
function(tolvo_benchmark name)
  if(NOT TOLVO_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tolvo_settings ${ARG_DEPENDS} benchmark::benchmark)
endfunction()

# tolvo_fuzzer(<name> SOURCE <file> DEPENDS ...)
# A libFuzzer program (LLVMFuzzerTestOneInput in <file>); built only with TOLVO_BUILD_FUZZERS, never run by ctest.
# The file states how many runs CI gives it ("CI: -runs=N", about 20 s); without it CI gives 10000.
function(tolvo_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE tolvo_settings ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(tolvo_fuzzers ${name})
  file(STRINGS ${ARG_SOURCE} runs_line REGEX "CI: -runs=[0-9]+" LIMIT_COUNT 1)
  set(runs 10000)
  if(runs_line MATCHES "CI: -runs=([0-9]+)")
    set(runs ${CMAKE_MATCH_1})
  endif()
  file(APPEND ${CMAKE_BINARY_DIR}/fuzzers.txt "${name} ${CMAKE_CURRENT_BINARY_DIR}/${name} ${runs}\n")
endfunction()

# tolvo_area(<Name> [DEPENDS ...] [TEST_DEPENDS ...] [BENCH_DEPENDS ...] [FUZZ_DEPENDS ...] [TEST_ENVIRONMENT VAR=value...])
# Declares one area from the files of its folder (and subfolders), so new files need no CMake edit:
#   library <Name>:             every .cpp except *Tests.cpp, *TestSupport.cpp, *Benchmark.cpp and *Fuzz.cpp
#   (*TestSupport.cpp joins the tests and the benchmarks)
#   tests <Name>Tests:          every *Tests.cpp (GoogleTest; each case is one ctest test)
#   benchmarks <Name>Benchmarks: every *Benchmark.cpp (built only with TOLVO_BUILD_BENCHMARKS)
#   fuzzers <Name>_<FileStem>:  one per *Fuzz.cpp (built only with TOLVO_BUILD_FUZZERS)
function(tolvo_area name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS;BENCH_DEPENDS;FUZZ_DEPENDS;TEST_ENVIRONMENT" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources "")
  set(test_sources "")
  set(bench_sources "")
  set(fuzz_sources "")
  set(support_sources "")
  foreach(src ${all_sources})
    if(src MATCHES "Tests\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "TestSupport\\.cpp$")
      list(APPEND support_sources ${src})
    elseif(src MATCHES "Benchmark\\.cpp$")
      list(APPEND bench_sources ${src})
    elseif(src MATCHES "Fuzz\\.cpp$")
      list(APPEND fuzz_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()
  tolvo_library(${name} SOURCES ${lib_sources} DEPENDS ${ARG_DEPENDS})
  if(test_sources)
    tolvo_tests(${name}Tests SOURCES ${test_sources} ${support_sources} DEPENDS ${name} ${ARG_TEST_DEPENDS}
      ENVIRONMENT ${ARG_TEST_ENVIRONMENT})
  endif()
  if(bench_sources)
    tolvo_benchmark(${name}Benchmarks SOURCES ${bench_sources} ${support_sources} DEPENDS ${name} ${ARG_BENCH_DEPENDS})
  endif()
  if(TOLVO_BUILD_FUZZERS)
    foreach(src ${fuzz_sources})
      get_filename_component(stem ${src} NAME_WE)
      tolvo_fuzzer(${name}_${stem} SOURCE ${src} DEPENDS ${name} ${ARG_FUZZ_DEPENDS})
    endforeach()
  endif()
endfunction()
