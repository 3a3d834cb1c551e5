# Read by CTest after the discovered tests: the tests that warp the pointer.
set_tests_properties(
  InputStateTest.CursorWarpsAndReadsBackInScreenPixels
  PROPERTIES RESOURCE_LOCK x11_pointer)
