# Read by CTest after the discovered tests: the tests that write the saves
# folder beside the test program, or read it whole, share it one at a time
# (every test of the save fixture, and the listing test of the script
# fixture). framework_tests_TESTS: the names test discovery listed.
# The APART filter in this folder's CMakeLists.txt names the same cases for
# the sanitizer build's shards: change both together.
include(${CMAKE_CURRENT_LIST_DIR}/../TestLocks.cmake)
lumora_lock_matching(lumora_saves_folder
                     "^(SaveFixture\\..*|GameScriptFixture\\.ListingsGiveNoValueForAnEmptyFolder)$"
                     ${framework_tests_TESTS})
