# Window test programs (test_<folder>_window) skip their tests with a message
# when no X server is there (tests/support/window/needs_display.cc). The
# programs that start SDL run without the leak checker unless asked
# (tests/support/window/sdl_leak_check.cc).
foreach(dir ${TEST_DIRS})
  string(REPLACE "/" "_" name ${dir})
  if(TARGET test_${name}_window)
    target_sources(test_${name}_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/window/needs_display.cc
                                               ${CMAKE_CURRENT_SOURCE_DIR}/support/window/sdl_leak_check.cc)
  endif()
endforeach()
if(TARGET test_engine_sdl)
  target_sources(test_engine_sdl PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/window/sdl_leak_check.cc)
endif()
