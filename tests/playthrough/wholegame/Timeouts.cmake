# Read by CTest after the discovered tests: the runs' times in the normal
# build, with a margin of two. Measured on a loaded 8-core machine: the tail
# 1281 frames in 16-19 s; the main path from the splash to level three 1860
# frames in 27-40 s, some 50 frames a second; the whole chain 13289 frames
# in 254 s on the machine at a load of about 40 (52 frames a second). Each
# run prints its frames and seconds ("the run: ...") to measure it again.
set_tests_properties(WholeGame.SplashToTheCreditsAndBackToTheTitle PROPERTIES TIMEOUT 600)
set_tests_properties(WholeGame.CutsceneAndCreditsReturnToTheTitleAsTheyFoundIt PROPERTIES TIMEOUT 60)
