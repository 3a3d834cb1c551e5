# Read by CTest after the discovered tests: the tests that write the saves
# folder beside the test program share it, one at a time.
set_tests_properties(
  SaveFixture.ALoadRestoresTheSavedGameAndEveryBodyMovesItsOwnObject
  SaveFixture.RequestsRefuseNamesThatLeaveTheSavesFolder
  SaveFixture.WithoutASavesFolderSavingDoesNothingAndCreatesNoFolder
  SaveFixture.ANetworkGameSetsNoSaveLoadOrReplayRequest
  SaveFixture.DamagedSavesLeaveAGameThatRunsOn
  SaveFixture.ListingsTellSavesFromReplaysByTheirMarkers
  SaveFixture.AReplayFileHoldsEveryFrameButTheLast
  SaveFixture.APlaybackRepeatsEveryPoseOfTheRecordingBitForBit
  SaveFixture.EscapeEndsAPlaybackAtOnceAndRestoresTheStateBeforeIt
  PROPERTIES RESOURCE_LOCK lumora_saves_folder)
