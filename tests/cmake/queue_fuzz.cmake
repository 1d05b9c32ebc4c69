# Fuzzing of the binary event queue with clang's libFuzzer (see fuzz_common.cmake):
# random operation sequences, with reopening and damaged bytes, against a std::deque.
include(${CMAKE_CURRENT_LIST_DIR}/fuzz_common.cmake)

didovi_fuzz_test(NAME binary_queue_fuzz
  SOURCES tests/fuzz/binary_queue_fuzz.cpp src/services/analytics/binary_queue.cpp src/engine/files.cpp
          src/engine/log.cpp src/engine/file_writer.cpp src/platform/save_writer.cpp
  DEPENDS src/services/analytics/binary_queue.h src/engine/files.h tests/support/binary_queue_model.h
          src/platform/save_writer.h src/engine/file_writer.h
  SEEDS tests/fuzz/queue_seeds
  ARGS -max_len=2048)
