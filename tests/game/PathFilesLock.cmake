# Read by CTest after the discovered tests. The tests that write the moving
# platforms' path files beside the test program (each its own paths, all under
# the same names) run one at a time.
# game_tests_TESTS: the names test discovery listed.
set(path_writers)
foreach(test IN LISTS game_tests_TESTS)
  if(test MATCHES "^(Platforms|LevelFourPlatform|PlatformRider|LevelFourTest|LevelSixTest|LevelSevenTest|LevelEightTest)\\.|LevelWiringTest\\.")
    list(APPEND path_writers ${test})
  endif()
endforeach()
if(path_writers)
  set_tests_properties(${path_writers} PROPERTIES RESOURCE_LOCK lumora_platform_paths)
endif()
