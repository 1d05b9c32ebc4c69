# Shared set-up of the libFuzzer tests (included by each *_fuzz.cmake).
#
# The main build uses g++, so a fuzzer is compiled by a custom command with
# clang++ (-fsanitize=fuzzer,address,undefined) from the few sources it needs,
# and its CTest test runs it for DIDOVI_FUZZ_SECONDS. Without a clang that can
# build libFuzzer targets, each fuzz test reports itself skipped.
include_guard(GLOBAL)

set(DIDOVI_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz test runs")
find_program(DIDOVI_FUZZ_CLANG NAMES clang++-14 clang++)

set(DIDOVI_FUZZ_OK FALSE)
if(DIDOVI_FUZZ_CLANG)
  # Probe once: clang may be present without the libFuzzer runtime.
  set(_probe_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe)
  file(MAKE_DIRECTORY ${_probe_dir})
  file(WRITE ${_probe_dir}/probe.cpp
    "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(
    COMMAND ${DIDOVI_FUZZ_CLANG} -fsanitize=fuzzer ${_probe_dir}/probe.cpp -o ${_probe_dir}/probe
    RESULT_VARIABLE _probe_rc OUTPUT_QUIET ERROR_QUIET)
  if(_probe_rc EQUAL 0)
    set(DIDOVI_FUZZ_OK TRUE)
  endif()
endif()
if(NOT DIDOVI_FUZZ_OK)
  message(STATUS "fuzz: no clang with libFuzzer found; the fuzz tests will report themselves skipped")
endif()

# didovi_fuzz_test(NAME name SOURCES src... DEPENDS file... SEEDS dir ARGS libfuzzer-option...)
# Sources are relative to the source tree.
function(didovi_fuzz_test)
  cmake_parse_arguments(F "" "NAME;SEEDS" "SOURCES;DEPENDS;ARGS" ${ARGN})
  if(NOT DIDOVI_FUZZ_OK)
    add_test(NAME ${F_NAME} COMMAND ${CMAKE_COMMAND} -E echo "${F_NAME} skipped: no clang with libFuzzer")
    set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz SKIP_REGULAR_EXPRESSION "skipped")
    return()
  endif()
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME})
  list(TRANSFORM F_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
  list(TRANSFORM F_DEPENDS PREPEND ${CMAKE_SOURCE_DIR}/)
  add_custom_command(
    OUTPUT ${bin}
    COMMAND ${DIDOVI_FUZZ_CLANG} -std=c++20 -O1 -g -fno-omit-frame-pointer
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_SOURCE_DIR}/tests ${F_SOURCES} -o ${bin}
    DEPENDS ${F_SOURCES} ${F_DEPENDS}
    COMMENT "Building the fuzzer ${F_NAME} with ${DIDOVI_FUZZ_CLANG}"
    VERBATIM)
  add_custom_target(${F_NAME}_build ALL DEPENDS ${bin})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${F_NAME}
    COMMAND ${bin} -max_total_time=${DIDOVI_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1 ${F_ARGS}
            ${corpus} ${CMAKE_SOURCE_DIR}/${F_SEEDS})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
