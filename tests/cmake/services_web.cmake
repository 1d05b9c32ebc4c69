# test_services' cross-promotion tests run a real HTTP server from cpp-httplib
# on the loopback address (as test_engine's web tests do).
if(TARGET test_services)
  pkg_check_modules(HTTPLIB_SERVICES REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(test_services PRIVATE PkgConfig::HTTPLIB_SERVICES)
endif()
