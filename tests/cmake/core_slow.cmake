# Long seeded games of the core tests carry the label "slow" (each still a
# matter of seconds). The label is set once the tests have been discovered.
if(TARGET test_core)
  set(_slow_file ${CMAKE_CURRENT_BINARY_DIR}/core_slow_labels.cmake)
  file(WRITE ${_slow_file}
       "set_tests_properties(SoakTest.GuidedGameAtTheShippedTuningReachesDifficultyTwo PROPERTIES LABELS slow)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_slow_file})
endif()
