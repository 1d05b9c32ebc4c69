# The scene, effect and shake tests and the scene benchmark build a whole
# controller, so until the save and menu modules are on this branch they link
# the core's stand-ins for them (tests/support/interim). Remove with the
# stand-ins.
foreach(t test_draw test_draw_window)
  if(TARGET ${t} AND TARGET didovi_core_interim)
    target_link_libraries(${t} PRIVATE didovi_core_interim)
  endif()
endforeach()
function(didovi_scene_bench_interim)
  if(TARGET bench_scene_frame AND TARGET didovi_core_interim)
    target_link_libraries(bench_scene_frame PRIVATE didovi_core_interim)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_scene_bench_interim)

# test_draw_scene_alloc: counts heap allocations over busy scene frames (its
# own executable, since it replaces operator new and delete).
if(DIDOVI_ALLOC_COUNT AND NOT DIDOVI_SANITIZE)
  add_executable(test_draw_scene_alloc ${CMAKE_CURRENT_SOURCE_DIR}/draw/scene_alloc.cc)
  target_link_libraries(test_draw_scene_alloc PRIVATE didovi_test_support GTest::gtest GTest::gtest_main)
  if(TARGET didovi_core_interim)
    target_link_libraries(test_draw_scene_alloc PRIVATE didovi_core_interim)
  endif()
  gtest_discover_tests(test_draw_scene_alloc DISCOVERY_TIMEOUT 60)
endif()
