# Read by CTest after the discovered tests: the tests that write the HUD's
# images beside the test program, or need them absent.
set_tests_properties(
  HUDResources.ImagesComeFromTheProgramsResourceFolders
  HUDResources.MissingImagesGiveTheTestPattern
  HUDPixels.CursorSquareShowsTheImageUnderTheHotSpot
  ScriptedForms.ClicksRadioGroupsModalityAndDragsThroughTheTables
  PROPERTIES RESOURCE_LOCK gui_resources)
