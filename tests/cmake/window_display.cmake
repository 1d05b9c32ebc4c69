# Window test programs (test_<folder>_window) skip their tests with a message
# when no X server is there (tests/support/window/needs_display.cc).
foreach(dir ${TEST_DIRS})
  string(REPLACE "/" "_" name ${dir})
  if(TARGET test_${name}_window)
    target_sources(test_${name}_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/window/needs_display.cc)
  endif()
endforeach()
