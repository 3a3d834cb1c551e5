# Read by CTest after the discovered tests: the tests that write the saves
# folder beside the test program, or read it whole, share it one at a time.
# Every test of the save fixture holds the lock, so that one added later does
# too. framework_tests_TESTS: the names test discovery listed.
set(saves_users)
foreach(test IN LISTS framework_tests_TESTS)
  if(test MATCHES "^SaveFixture\\." OR test STREQUAL "GameScriptFixture.ListingsGiveNoValueForAnEmptyFolder")
    list(APPEND saves_users ${test})
  endif()
endforeach()
if(saves_users)
  set_tests_properties(${saves_users} PROPERTIES RESOURCE_LOCK lumora_saves_folder)
endif()
