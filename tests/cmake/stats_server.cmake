# The test support's StatsServer launches didovi-stats-server from the build.
target_compile_definitions(didovi_test_support PRIVATE DIDOVI_STATS_SERVER="$<TARGET_FILE:didovi-stats-server>")
add_dependencies(didovi_test_support didovi-stats-server)
