# The debug-mode checker's and the file downloader's tests fetch from a real
# cpp-httplib server on 127.0.0.1.
foreach(exe test_host test_services)
  if(TARGET ${exe})
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    target_link_libraries(${exe} PRIVATE PkgConfig::HTTPLIB)
  endif()
endforeach()
