# Stand-ins for modules that are not on this branch yet
# (tests/support/interim/interim_owners.cpp), linked as objects into the core
# tests and the core benchmark. Remove once those modules are on main.
add_library(didovi_core_interim OBJECT ${CMAKE_SOURCE_DIR}/tests/support/interim/interim_owners.cpp)
target_include_directories(didovi_core_interim PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(didovi_core_interim PRIVATE didovi_engine)
if(TARGET test_core)
  target_link_libraries(test_core PRIVATE didovi_core_interim)
endif()
function(didovi_core_bench_interim)
  if(TARGET bench_core_board)
    target_link_libraries(bench_core_board PRIVATE didovi_core_interim)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_core_bench_interim)
