# The flow benchmark drives whole games through the test rig
# (tests/support/flow_rig.cpp) and needs the stand-ins of modules not yet on
# main (tests/support/flow_interim.cpp, tests/support/interim/).
function(didovi_flow_bench_support)
  if(TARGET bench_flow_hint)
    target_link_libraries(bench_flow_hint PRIVATE didovi_test_support)
    if(TARGET didovi_core_interim)
      target_link_libraries(bench_flow_hint PRIVATE didovi_core_interim)
    endif()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_flow_bench_support)
