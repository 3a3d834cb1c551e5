# Read by CTest after the discovered tests: the runs' times measured in the
# normal build, with a margin of two.
set_tests_properties(WholeGame.SplashToTheCreditsAndBackToTheTitle PROPERTIES TIMEOUT 240)
set_tests_properties(WholeGame.CutsceneAndCreditsReturnToTheTitleAsTheyFoundIt PROPERTIES TIMEOUT 120)
