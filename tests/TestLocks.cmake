# Included by the per-test property files that CTest reads after the
# discovered tests (a folder's TEST_INCLUDE).
#
# lumora_lock_matching(<lock> <regex> <test names...>)
# Gives RESOURCE_LOCK <lock> to each named test that matches the regex: the
# tests that share a file or folder beside the test program run one at a
# time, and a test added later to their fixtures holds the lock too.
function(lumora_lock_matching lock pattern)
  set(matching)
  foreach(test IN LISTS ARGN)
    if(test MATCHES "${pattern}")
      list(APPEND matching ${test})
    endif()
  endforeach()
  if(matching)
    set_tests_properties(${matching} PROPERTIES RESOURCE_LOCK ${lock})
  endif()
endfunction()
