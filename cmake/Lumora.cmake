# Helpers shared by every folder's build file.

set(LUMORA_WARNINGS -Wall -Wextra)

# The standard headers that the libraries' sources read again and again,
# compiled once a library (precompiled headers) in clang builds, where a
# source reads only the declarations it uses from them; GCC reads the whole
# file for every source, which costs more than it saves here.
set(LUMORA_LIBRARY_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <iterator> <limits> <list> <map> <memory> <mutex> <new> <set> <string>
    <type_traits> <unordered_map> <unordered_set> <utility> <vector>)

# lumora_batch_sources(<target> [<alone>...])
# Compiles the target's sources LUMORA_UNITY_BATCH at a time, one compiler
# run a batch, so that the headers they share are read and their templates
# made once a batch. The sources named after the target (file names or
# patterns in the current folder) hold file-local names that another source
# of the target holds too: each compiles on its own. For test programs only:
# a program links every object of its own, but only the objects of a library
# it refers to, and the registry tests check what a library keeps linked
# object by object, so the libraries compile each source on its own.
function(lumora_batch_sources target)
  if(NOT LUMORA_UNITY_BATCH GREATER 0)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMORA_UNITY_BATCH})
  foreach(pattern IN LISTS ARGN)
    file(GLOB alone ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    if(NOT alone)
      message(FATAL_ERROR "${target}: no source matches ${pattern}")
    endif()
    set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# lumora_library(<name> [DEPS <targets...>])
# One static library per folder, built from every .cpp in it. The folder is
# the include root of its headers; dependencies are linked PUBLIC so headers
# of lower libraries are visible to the ones above.
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    # A folder with headers only (or none yet) still gives its include root.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${LUMORA_WARNINGS}>)
  # (C++ headers: a library with C sources goes without.)
  set(c_sources ${sources})
  list(FILTER c_sources INCLUDE REGEX "\\.c$")
  if(LUMORA_LIBRARY_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT c_sources)
    target_precompile_headers(${name} PRIVATE ${LUMORA_LIBRARY_PCH_HEADERS})
  endif()
  if(LUMORA_POOL_PASSTHROUGH)
    target_compile_definitions(${name} PUBLIC LUMORA_POOL_PASSTHROUGH=1)
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# lumora_content(<target>)
# The generated resources (tools/contentgen) go beside the target's
# executable as Resources/, copied afresh before the target is built and
# whenever the generator has remade them.
function(lumora_content target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR})
  set(stamp ${folder}/Resources.stamp)
  # Programs of one folder share one copy: a second rule for the same stamp
  # would let two builds empty and fill the folder at once.
  get_property(copier DIRECTORY PROPERTY LUMORA_CONTENT_COPIER)
  if(copier)
    add_dependencies(${target} ${copier})
    return()
  endif()
  set_property(DIRECTORY PROPERTY LUMORA_CONTENT_COPIER ${target}_resources)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}/Resources
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${LUMORA_CONTENT_DIR}/Resources ${folder}/Resources
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${LUMORA_CONTENT_STAMP}
    COMMENT "Copying the generated resources beside ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${stamp})
  add_dependencies(${target}_resources lumora_content)
  add_dependencies(${target} ${target}_resources)
endfunction()

# lumora_tests(<folder> [DEPS <targets...>] [RESOURCE_LOCK <name>] [CONTENT] [TIMEOUT <seconds>]
#              [SHARDS <count>] [APART <gtest filter>] [SERIAL <gtest filter>] [ALONE <sources...>]
#              [EACH_CASE] [TEST_INCLUDE <file>] [LONG] [COST <n>])
# One test executable per folder, built from tests/<folder>/*.cpp and the
# shared test main. A process start (a window, an OpenGL context, the
# libraries loaded) costs more than most cases, so CTest runs the program as
# one test, or, with SHARDS n, as n tests that split its cases (Google Test's
# sharding) and run side by side. APART names the cases that share a file or
# folder beside the program: they run in one more test of their own, one
# after another, and the shards run the rest. SERIAL names cases that measure
# time: they run in a test of their own that runs alone. RESOURCE_LOCK is what
# each of the program's tests holds. CONTENT puts the generated resources
# beside the test program (lumora_content). ALONE names the sources that
# compile each on its own (lumora_batch_sources).
# LONG marks a program that runs for a minute or more (under the sanitizers,
# on a busy machine): CTest starts its tests first, so that on many cores
# they do not end the run alone (before CTest has timed a run of its own).
# LONG is a CTest cost of 1000; COST gives another (CTest starts the tests of
# the highest cost first), for the longest programs.
# EACH_CASE registers every case as a test of its own (Google Test
# discovery), for programs of a few long cases (the playthroughs): TIMEOUT is
# then each case's ceiling (120 s unless given) and TEST_INCLUDE names a file
# of per-case properties. Every ceiling is for a hang, with room for a
# machine several times slower than the usual one.
function(lumora_tests folder)
  cmake_parse_arguments(ARG "CONTENT;EACH_CASE;LONG" "TEST_INCLUDE;RESOURCE_LOCK;TIMEOUT;SHARDS;APART;SERIAL;COST"
                        "DEPS;ALONE" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ARG_TEST_INCLUDE AND NOT ARG_EACH_CASE)
    message(FATAL_ERROR "lumora_tests(${folder}): TEST_INCLUDE sets per-case properties: it needs EACH_CASE")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe ${folder}_tests)
  add_executable(${exe} ${sources})
  lumora_batch_sources(${exe} ${ARG_ALONE})
  target_compile_options(${exe} PRIVATE ${LUMORA_WARNINGS})
  target_link_libraries(${exe} PRIVATE lumora_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(TARGET lumora_test_pch)
    target_precompile_headers(${exe} REUSE_FROM lumora_test_pch)
  endif()
  if(ARG_CONTENT)
    lumora_content(${exe})
  endif()
  set(cost)
  if(ARG_COST)
    set(cost COST ${ARG_COST})
  elseif(ARG_LONG)
    set(cost COST 1000)
  endif()
  if(ARG_EACH_CASE)
    gtest_discover_tests(${exe}
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${folder} ${cost})
    if(ARG_TEST_INCLUDE)
      # Per-case properties, read by CTest after discovery.
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ARG_TEST_INCLUDE})
    endif()
    return()
  endif()

  # The cases that the shards (or the one whole run) leave out.
  set(entries)
  set(excluded)
  if(ARG_APART)
    add_test(NAME ${exe}_apart COMMAND ${exe} --gtest_filter=${ARG_APART})
    list(APPEND entries ${exe}_apart)
    list(APPEND excluded ${ARG_APART})
  endif()
  if(ARG_SERIAL)
    add_test(NAME ${exe}_serial COMMAND ${exe} --gtest_filter=${ARG_SERIAL})
    set_tests_properties(${exe}_serial PROPERTIES RUN_SERIAL TRUE)
    list(APPEND entries ${exe}_serial)
    list(APPEND excluded ${ARG_SERIAL})
  endif()
  set(rest)
  if(excluded)
    list(JOIN excluded ":" excluded)
    set(rest --gtest_filter=-${excluded})
  endif()
  if(ARG_SHARDS GREATER 1)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${exe}_shard${shard} COMMAND ${exe} ${rest})
      set_property(TEST ${exe}_shard${shard} APPEND PROPERTY ENVIRONMENT
                   GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${shard})
      list(APPEND entries ${exe}_shard${shard})
    endforeach()
  else()
    add_test(NAME ${exe} COMMAND ${exe} ${rest})
    list(APPEND entries ${exe})
  endif()
  set_tests_properties(${entries} PROPERTIES TIMEOUT 1500 LABELS ${folder} ${cost})
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${entries} PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
endfunction()

# lumora_fuzzer(<name> <source> [DEPS <targets...>] [RUNS <count>])
# One fuzz harness: <source> defines LLVMFuzzerTestOneInput (and, when it
# needs one, LLVMFuzzerInitialize). It is built twice from one object file:
# fuzz_<name>_replay, a plain driver that feeds it every file it is given, and,
# where clang's libFuzzer is available, the coverage-guided fuzz_<name>.
# CTest runs the replay over fuzz/corpus/<name>/ and fuzz/regressions/<name>/,
# then (with libFuzzer) RUNS executions from a fixed seed, 5000 by default.
function(lumora_fuzzer name source)
  cmake_parse_arguments(ARG "" "RUNS" "DEPS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 5000)
  endif()
  set(harness fuzz_${name}_harness)
  add_library(${harness} OBJECT ${source})
  target_compile_options(${harness} PRIVATE ${LUMORA_WARNINGS})
  target_link_libraries(${harness} PUBLIC lumora_fuzz_support ${ARG_DEPS})

  set(corpus ${LUMORA_FUZZ_ROOT}/corpus/${name})
  set(regressions ${LUMORA_FUZZ_ROOT}/regressions/${name})

  add_executable(fuzz_${name}_replay $<TARGET_OBJECTS:${harness}>)
  target_link_libraries(fuzz_${name}_replay PRIVATE ${harness} lumora_fuzz_driver)
  add_test(NAME fuzz_${name}_replay
           COMMAND fuzz_${name}_replay ${corpus} ${regressions})
  set_tests_properties(fuzz_${name}_replay PROPERTIES TIMEOUT 600 LABELS fuzz)

  if(LUMORA_LIBFUZZER)
    add_executable(fuzz_${name} $<TARGET_OBJECTS:${harness}>)
    target_link_libraries(fuzz_${name} PRIVATE ${harness})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_${name}
             COMMAND bash ${LUMORA_FUZZ_ROOT}/run-fixed-seed.sh $<TARGET_FILE:fuzz_${name}>
                     ${corpus} ${CMAKE_CURRENT_BINARY_DIR}/fixed-seed/${name} ${ARG_RUNS})
    set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 900 LABELS fuzz)
  endif()
endfunction()

# lumora_gallery(<name> <folder> <variable> <test program> <filter> <comment>)
# A target that remakes a folder of docs/gallery from screens of the running
# game: it empties the folder and runs the test program's tests matching the
# filter under xvfb-run, with <variable> naming the folder they write to.
# The target joins `gallery` when that exists.
function(lumora_gallery name folder variable program filter comment)
  find_program(LUMORA_XVFB_RUN xvfb-run)
  add_custom_target(${name}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E env ${variable}=${folder} SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
            SDL_NO_SIGNAL_HANDLERS=1 LUMORA_MESSAGEBOX=stderr LIBGL_ALWAYS_SOFTWARE=1
            ${LUMORA_XVFB_RUN} -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${program}> --gtest_filter=${filter}
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${program}>
    DEPENDS ${program}
    COMMENT "${comment}"
    VERBATIM)
  if(TARGET gallery)
    add_dependencies(gallery ${name})
  endif()
endfunction()
