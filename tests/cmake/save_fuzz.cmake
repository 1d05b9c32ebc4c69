# Fuzzing of the save file reader with clang's libFuzzer (see fuzz_common.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/fuzz_common.cmake)

didovi_fuzz_test(NAME save_parse_fuzz
  SOURCES tests/fuzz/save_parse_fuzz.cpp src/platform/save_store.cpp src/platform/save_writer.cpp
          src/engine/file_writer.cpp src/engine/files.cpp src/engine/log.cpp
  DEPENDS src/platform/save_store.h src/engine/log.h
  SEEDS tests/fuzz/save_seeds
  ARGS -max_len=4096)
