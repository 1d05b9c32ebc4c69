# test_core_alloc: counts heap allocations over the board's frames (its own
# executable, since it replaces operator new and delete).
if(DIDOVI_ALLOC_COUNT AND NOT DIDOVI_SANITIZE)
  add_executable(test_core_alloc ${CMAKE_CURRENT_SOURCE_DIR}/core/alloc/board_alloc.cc)
  target_link_libraries(test_core_alloc PRIVATE didovi_game GTest::gtest GTest::gtest_main)
  target_include_directories(test_core_alloc PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  gtest_discover_tests(test_core_alloc DISCOVERY_TIMEOUT 60)
endif()
