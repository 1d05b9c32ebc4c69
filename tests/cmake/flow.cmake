# The flow benchmark drives whole games through the test rig.
function(didovi_flow_bench_rig)
  if(TARGET bench_flow_hint)
    target_link_libraries(bench_flow_hint PRIVATE didovi_test_support)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_flow_bench_rig)

# test_flow_alloc: counts heap allocations over whole gameplay frames (its own
# executable, since it replaces operator new and delete).
if(DIDOVI_ALLOC_COUNT AND NOT DIDOVI_SANITIZE)
  add_executable(test_flow_alloc ${CMAKE_CURRENT_SOURCE_DIR}/core/alloc/flow_alloc.cc)
  target_link_libraries(test_flow_alloc PRIVATE didovi_test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(test_flow_alloc DISCOVERY_TIMEOUT 60)
endif()
