# test_engine_alloc: counts heap allocations over steady-state engine frames
# (its own executable, since it replaces operator new and delete).
if(DIDOVI_ALLOC_COUNT AND NOT DIDOVI_SANITIZE)
  add_executable(test_engine_alloc ${CMAKE_CURRENT_SOURCE_DIR}/engine/alloc/steady_state_alloc.cc)
  target_link_libraries(test_engine_alloc PRIVATE didovi_engine GTest::gtest GTest::gtest_main)
  target_include_directories(test_engine_alloc PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  gtest_discover_tests(test_engine_alloc DISCOVERY_TIMEOUT 60)
endif()
