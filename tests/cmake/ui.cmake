# The menus call into a module not yet on main (scene drawing);
# their stand-ins join the core's interim objects, which every executable
# that builds a whole controller links (tests/cmake/core.cmake).
# The menu tests link them too. Remove with those stand-ins.
if(TARGET didovi_core_interim)
  target_sources(didovi_core_interim PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/interim/ui_interim.cpp)
  if(TARGET test_ui)
    target_link_libraries(test_ui PRIVATE didovi_core_interim)
  endif()
endif()
function(didovi_ui_bench_interim)
  if(TARGET bench_ui_frame AND TARGET didovi_core_interim)
    target_link_libraries(bench_ui_frame PRIVATE didovi_core_interim)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_ui_bench_interim)
