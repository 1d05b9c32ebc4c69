# The core benchmark links the test support library for the stand-ins of
# modules that are not on this branch yet (tests/support/interim_owners.cpp).
function(didovi_core_bench_support)
  if(TARGET bench_core_board)
    target_link_libraries(bench_core_board PRIVATE didovi_test_support)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_core_bench_support)
