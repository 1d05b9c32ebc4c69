# Stand-ins for the modules the gameplay flow calls that are not on main yet
# (tests/support/interim/flow_interim.cpp), linked as objects into every test
# and benchmark executable that links the game. Remove once those modules land.
add_library(didovi_flow_interim OBJECT ${CMAKE_SOURCE_DIR}/tests/support/interim/flow_interim.cpp)
target_include_directories(didovi_flow_interim PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(didovi_flow_interim PRIVATE didovi_engine)

function(didovi_flow_attach_interim)
  set(dirs ${CMAKE_SOURCE_DIR}/tests)
  if(DIDOVI_BENCH AND NOT DIDOVI_SANITIZE)
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/bench)
  endif()
  foreach(dir ${dirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(type STREQUAL "EXECUTABLE" AND libs AND ("didovi_game" IN_LIST libs OR "didovi_test_support" IN_LIST libs))
        target_link_libraries(${t} PRIVATE didovi_flow_interim)
      endif()
    endforeach()
  endforeach()
  # The flow benchmark drives whole games through the test rig.
  if(TARGET bench_flow_hint)
    target_link_libraries(bench_flow_hint PRIVATE didovi_test_support)
    if(TARGET didovi_core_interim)
      target_link_libraries(bench_flow_hint PRIVATE didovi_core_interim)
    endif()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL didovi_flow_attach_interim)

# test_flow_alloc: counts heap allocations over whole gameplay frames (its own
# executable, since it replaces operator new and delete).
if(DIDOVI_ALLOC_COUNT AND NOT DIDOVI_SANITIZE)
  add_executable(test_flow_alloc ${CMAKE_CURRENT_SOURCE_DIR}/core/alloc/flow_alloc.cc)
  target_link_libraries(test_flow_alloc PRIVATE didovi_test_support GTest::gtest GTest::gtest_main)
  if(TARGET didovi_core_interim)
    target_link_libraries(test_flow_alloc PRIVATE didovi_core_interim)
  endif()
  gtest_discover_tests(test_flow_alloc DISCOVERY_TIMEOUT 60)
endif()
