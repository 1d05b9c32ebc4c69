# The draw and host tests and the draw benchmark build a whole controller, so
# until the save, score and menu modules land they link the core's interim
# stand-ins (tests/cmake/core.cmake). Remove with those stand-ins.
if(TARGET didovi_core_interim)
  foreach(t test_draw test_host test_host_window)
    if(TARGET ${t})
      target_link_libraries(${t} PRIVATE didovi_core_interim)
    endif()
  endforeach()
endif()
function(didovi_draw_bench_interim)
  if(TARGET bench_draw_batch AND TARGET didovi_core_interim)
    target_link_libraries(bench_draw_batch PRIVATE didovi_core_interim)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_draw_bench_interim)
