# tests/support's HTTPS loopback server: cpp-httplib's SSLServer (Debian's
# build has OpenSSL support) and a certificate made with OpenSSL at test time.
pkg_check_modules(TLS_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(didovi_test_support PRIVATE PkgConfig::TLS_HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
