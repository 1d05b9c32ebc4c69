# The save-file benchmark builds a whole controller, so it needs the same
# stand-ins as the core tests until their modules are on main (see core.cmake).
function(didovi_save_bench_interim)
  if(TARGET bench_save_file AND TARGET didovi_core_interim)
    target_link_libraries(bench_save_file PRIVATE didovi_core_interim)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_save_bench_interim)
