# The sine and cosine tests once more with the C library's fused build
# switched off (a glibc tunable), so the plain build is compared as well on
# machines that have fused multiply-add.
if(TARGET test_draw)
  add_test(NAME Turn.WithTheLibrarysPlainBuild COMMAND test_draw --gtest_filter=Turn.*)
  set_tests_properties(Turn.WithTheLibrarysPlainBuild PROPERTIES
    ENVIRONMENT "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA")
endif()
