// Fuzz target for the binary event queue (built with clang's libFuzzer by
// tests/cmake/queue_fuzz.cmake).
//
// The input is a sequence of queue operations (tests/support/binary_queue_model.h)
// run against a std::deque, with reopening between them; when the first byte
// is odd, single bytes of the file are also damaged between operations. Any
// difference from the model, or an error other than a refused damaged file,
// aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/binary_queue_model.h"

namespace {
std::string QueuePath() {
  // A memory-backed folder keeps the queue's syncs cheap.
  const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string templ = std::string(base) + "/didovi-queue-fuzz-XXXXXX";
  if (!::mkdtemp(templ.data())) std::abort();
  return templ + "/cvx_analytics_binary_queue";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = QueuePath();
  static queuemodel::Runner* runner = new queuemodel::Runner(path);
  if (size == 0) return 0;
  const std::string failure = runner->Run(data + 1, size - 1, (data[0] & 1) != 0);
  if (!failure.empty()) {
    std::fprintf(stderr, "binary queue differs from the model: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
