# Fuzzing of the save file reader with clang's libFuzzer.
#
# The main build uses g++, so the fuzzer is compiled by a custom command with
# clang++ (-fsanitize=fuzzer,address,undefined) from the few sources it needs.
# The CTest test "save_parse_fuzz" runs it for DIDOVI_FUZZ_SECONDS. Without a
# clang that can build libFuzzer targets, the test reports itself skipped.

set(DIDOVI_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz test runs")
find_program(DIDOVI_FUZZ_CLANG NAMES clang++-14 clang++)

set(_save_fuzz_ok FALSE)
if(DIDOVI_FUZZ_CLANG)
  # Probe once: clang may be present without the libFuzzer runtime.
  set(_probe_dir ${CMAKE_CURRENT_BINARY_DIR}/save_fuzz_probe)
  file(MAKE_DIRECTORY ${_probe_dir})
  file(WRITE ${_probe_dir}/probe.cpp
    "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(
    COMMAND ${DIDOVI_FUZZ_CLANG} -fsanitize=fuzzer ${_probe_dir}/probe.cpp -o ${_probe_dir}/probe
    RESULT_VARIABLE _probe_rc OUTPUT_QUIET ERROR_QUIET)
  if(_probe_rc EQUAL 0)
    set(_save_fuzz_ok TRUE)
  endif()
endif()

if(_save_fuzz_ok)
  set(_fuzz_bin ${CMAKE_CURRENT_BINARY_DIR}/save_parse_fuzz)
  set(_fuzz_src
    ${CMAKE_SOURCE_DIR}/tests/fuzz/save_parse_fuzz.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/save_store.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/save_writer.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/files.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/log.cpp)
  add_custom_command(
    OUTPUT ${_fuzz_bin}
    COMMAND ${DIDOVI_FUZZ_CLANG} -std=c++20 -O1 -g -fno-omit-frame-pointer
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR}/src ${_fuzz_src} -o ${_fuzz_bin}
    DEPENDS ${_fuzz_src}
      ${CMAKE_SOURCE_DIR}/src/platform/save_store.h ${CMAKE_SOURCE_DIR}/src/engine/log.h
    COMMENT "Building the save file fuzzer with ${DIDOVI_FUZZ_CLANG}"
    VERBATIM)
  add_custom_target(save_parse_fuzz_build ALL DEPENDS ${_fuzz_bin})
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/save_fuzz_corpus)
  file(MAKE_DIRECTORY ${_corpus})
  add_test(NAME save_parse_fuzz
    COMMAND ${_fuzz_bin} -max_total_time=${DIDOVI_FUZZ_SECONDS} -rss_limit_mb=2048 -max_len=4096
            -print_final_stats=1 ${_corpus} ${CMAKE_SOURCE_DIR}/tests/fuzz/save_seeds)
  set_tests_properties(save_parse_fuzz PROPERTIES LABELS fuzz TIMEOUT 300)
else()
  message(STATUS "save fuzz: no clang with libFuzzer found; the fuzz test will report itself skipped")
  add_test(NAME save_parse_fuzz COMMAND ${CMAKE_COMMAND} -E echo "save_parse_fuzz skipped: no clang with libFuzzer")
  set_tests_properties(save_parse_fuzz PROPERTIES LABELS fuzz SKIP_REGULAR_EXPRESSION "skipped")
endif()
