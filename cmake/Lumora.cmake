# Helpers shared by every folder's build file.

set(LUMORA_WARNINGS -Wall -Wextra)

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
  if(LUMORA_POOL_PASSTHROUGH)
    target_compile_definitions(${name} PUBLIC LUMORA_POOL_PASSTHROUGH=1)
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# lumora_tests(<folder> [DEPS <targets...>])
# One test executable per folder, built from tests/<folder>/*.cpp and the
# shared test main, registered with CTest test by test.
function(lumora_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe ${folder}_tests)
  add_executable(${exe} ${sources})
  target_compile_options(${exe} PRIVATE ${LUMORA_WARNINGS})
  target_link_libraries(${exe} PRIVATE lumora_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${exe}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS ${folder})
endfunction()
