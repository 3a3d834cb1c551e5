# Read by CTest after the discovered tests: the tests that write the HUD's
# images beside the test program, or need them absent, run one at a time
# (every test of their fixtures). gui_tests_TESTS: the names test discovery
# listed.
# The APART filter in this folder's CMakeLists.txt names the same cases for
# the sanitizer build's shards: change both together.
include(${CMAKE_CURRENT_LIST_DIR}/../TestLocks.cmake)
lumora_lock_matching(gui_resources "^(HUDResources|HUDPixels|ScriptedForms)\\." ${gui_tests_TESTS})
