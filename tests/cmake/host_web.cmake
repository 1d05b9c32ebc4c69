# test_host's replay uploads talk to a real HTTP server from cpp-httplib.
if(TARGET test_host)
  pkg_check_modules(HTTPLIB_HOST REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(test_host PRIVATE PkgConfig::HTTPLIB_HOST)
endif()
