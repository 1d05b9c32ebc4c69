# test_ui_alloc: counts heap allocations over steady interface frames (its own
# executable, since it replaces operator new and delete).
if(DIDOVI_ALLOC_COUNT AND NOT DIDOVI_SANITIZE)
  add_executable(test_ui_alloc ${CMAKE_CURRENT_SOURCE_DIR}/ui/alloc/ui_alloc.cc)
  target_link_libraries(test_ui_alloc PRIVATE didovi_game GTest::gtest GTest::gtest_main)
  target_include_directories(test_ui_alloc PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  gtest_discover_tests(test_ui_alloc DISCOVERY_TIMEOUT 60)
endif()
