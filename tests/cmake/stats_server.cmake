# The test support's StatsServer launches didovi-stats-server from the build;
# the services' and tools' tests also run HTTP servers of their own (cpp-httplib).
target_compile_definitions(didovi_test_support PRIVATE DIDOVI_STATS_SERVER="$<TARGET_FILE:didovi-stats-server>")
add_dependencies(didovi_test_support didovi-stats-server)
pkg_check_modules(STATS_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
foreach(exe test_services test_tools)
  if(TARGET ${exe})
    target_link_libraries(${exe} PRIVATE PkgConfig::STATS_TEST_HTTPLIB)
  endif()
endforeach()
