# test_engine's web tests run a real HTTP server from cpp-httplib (Debian
# ships it compiled: link the library as well as the header).
if(TARGET test_engine)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(test_engine PRIVATE PkgConfig::HTTPLIB)
endif()
