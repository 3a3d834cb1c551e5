# Read by CTest after the discovered tests: the tests that measure the null
# output's real-time mixing against the wall clock run alone.
set_tests_properties(
  RefillThreadTest.StreamEndIsNoticedWithinAPeriodOrSo
  RefillThreadTest.LoopingStreamPlaysPastItsLength
  RefillThreadTest.ErrorStateIsNotSharedBetweenTheThreads
  PROPERTIES RUN_SERIAL TRUE)
