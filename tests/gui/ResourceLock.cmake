# Read by CTest after the discovered tests: the tests that write the HUD's
# images beside the test program, or need them absent, run one at a time.
# Every test of their fixtures holds the lock, so that one added later does
# too. gui_tests_TESTS: the names test discovery listed.
set(hud_image_users)
foreach(test IN LISTS gui_tests_TESTS)
  if(test MATCHES "^(HUDResources|HUDPixels|ScriptedForms)\\.")
    list(APPEND hud_image_users ${test})
  endif()
endforeach()
if(hud_image_users)
  set_tests_properties(${hud_image_users} PROPERTIES RESOURCE_LOCK gui_resources)
endif()
