# test_draw_scene_alloc: counts heap allocations over busy scene frames (its
# own executable, since it replaces operator new and delete).
if(DIDOVI_ALLOC_COUNT AND NOT DIDOVI_SANITIZE)
  add_executable(test_draw_scene_alloc ${CMAKE_CURRENT_SOURCE_DIR}/draw/scene_alloc.cc)
  target_link_libraries(test_draw_scene_alloc PRIVATE didovi_test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(test_draw_scene_alloc DISCOVERY_TIMEOUT 60)
endif()
