# Read by CTest after the discovered tests: ceilings for a hang, not speed
# checks. The runs step the game on a fixed clock, so their time is their
# frames' cost alone; they draw only the frames a shot reads. Measured on a
# loaded 8-core machine (load about 40) while every frame was drawn: the tail
# 1281 frames in 16-19 s; the whole chain 13289 frames in 254 s. The ceilings
# leave room for a machine several times slower than that. Each run prints its
# frames and seconds ("the run: ...") to measure it again.
set_tests_properties(WholeGame.SplashToTheCreditsAndBackToTheTitle PROPERTIES TIMEOUT 1800)
set_tests_properties(WholeGame.CutsceneAndCreditsReturnToTheTitleAsTheyFoundIt PROPERTIES TIMEOUT 900)
