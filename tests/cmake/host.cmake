# The host builds a whole controller, so until every module the board calls is
# on main, the host tests and the program link the same stand-ins as the core
# and flow tests (tests/support/interim/: the enjoy prompt, analytics glue,
# popups, the replay recorder). Remove with them.
if(TARGET didovi_core_interim)
  if(TARGET test_host)
    target_link_libraries(test_host PRIVATE didovi_core_interim)
  endif()
  target_link_libraries(didovi PRIVATE didovi_core_interim)
endif()
if(TARGET didovi_flow_interim)
  target_link_libraries(didovi PRIVATE didovi_flow_interim)
endif()
function(didovi_host_bench_interim)
  if(TARGET bench_host_startup AND TARGET didovi_core_interim)
    target_link_libraries(bench_host_startup PRIVATE didovi_core_interim)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_host_bench_interim)
