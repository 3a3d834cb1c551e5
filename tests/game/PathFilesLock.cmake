# Read by CTest after the discovered tests. The tests that write the moving
# platforms' path files beside the test program (each its own paths, all under
# the same names) run one at a time.
# game_tests_TESTS: the names test discovery listed.
# The APART filter in this folder's CMakeLists.txt names the same cases for
# the sanitizer build's shards: change both together.
include(${CMAKE_CURRENT_LIST_DIR}/../TestLocks.cmake)
lumora_lock_matching(lumora_platform_paths
                     "^(Platforms|LevelFourPlatform|PlatformRider|LevelFourTest|LevelSixTest|LevelSevenTest|LevelEightTest)\\.|LevelWiringTest\\."
                     ${game_tests_TESTS})
