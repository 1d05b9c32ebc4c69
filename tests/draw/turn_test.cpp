// TurnOf against the C library: the same sine and cosine bits for every float
// angle the inline method handles (|angle| from 2^-12 up to 120, both signs),
// a spread of the tiny angles below that, and the library's own range above.
// The second registration in tests/cmake/draw_turn.cmake runs these with the
// library's fused build switched off, so both builds are checked here.
#include "draw/turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace didovi {
namespace {

float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

struct Mismatch {
  std::atomic<uint64_t> count{0};
  std::atomic<uint32_t> first{0};
};

// Compares bit patterns lo..hi-1 (stepping by `step`), each with both signs.
void CompareRange(uint32_t lo, uint32_t hi, uint32_t step, Mismatch& m) {
  for (uint32_t u = lo; u < hi; u += step)
    for (const uint32_t sign : {0u, 0x80000000u}) {
      const float a = FromBits(u | sign);
      const Turn t = TurnOf(a);
      if (Bits(t.s) != Bits(sinf(a)) || Bits(t.k) != Bits(cosf(a))) {
        if (m.count++ == 0) m.first = u | sign;
      }
    }
}

// The range split over a few threads, so the whole sweep stays short.
uint64_t CompareRangeInParallel(uint32_t lo, uint32_t hi, uint32_t step, uint32_t& first) {
  Mismatch m;
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  const uint64_t steps = (static_cast<uint64_t>(hi - lo) + step - 1) / step;
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < n; i++) {
    const uint32_t a = lo + static_cast<uint32_t>(steps * i / n) * step;
    const uint32_t b = lo + static_cast<uint32_t>(steps * (i + 1) / n) * step;
    workers.emplace_back([a, b, step, &m] { CompareRange(a, std::min(b, 0x7f800000u), step, m); });
  }
  for (std::thread& w : workers) w.join();
  first = m.first;
  return m.count;
}

TEST(Turn, EveryAngleBelow120GivesTheLibrarysBits) {
  RecordProperty("library_build", turn_detail::kLibraryFused ? "fused" : "plain");
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables != nullptr && std::strstr(tunables, "-FMA") != nullptr) {
    EXPECT_FALSE(turn_detail::kLibraryFused) << "the library was told to run its plain build";
  }
  uint32_t first = 0;
  // 2^-12 (0x39800000) up to the first float past 120 (0x42f00000).
  const uint64_t bad = CompareRangeInParallel(0x39800000u, 0x42f00001u, 1, first);
  EXPECT_EQ(bad, 0u) << "first differing angle " << FromBits(first) << " (" << std::hexfloat << FromBits(first)
                     << ")";
}

TEST(Turn, TinyAnglesAndTheLibrarysRangeGiveTheLibrarysBits) {
  uint32_t first = 0;
  EXPECT_EQ(CompareRangeInParallel(0u, 0x39800000u, 997, first), 0u) << std::hexfloat << FromBits(first);
  EXPECT_EQ(CompareRangeInParallel(0x42f00000u, 0x7f800000u, 4099, first), 0u) << std::hexfloat << FromBits(first);
  for (const float a : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::denorm_min(), 0.0f, -0.0f, 0.75f, 120.0f, 1e30f}) {
    const Turn t = TurnOf(a);
    const float s = sinf(a), k = cosf(a);
    if (std::isnan(s)) {
      EXPECT_TRUE(std::isnan(t.s) && std::isnan(t.k)) << a;
    } else {
      EXPECT_EQ(Bits(t.s), Bits(s)) << a;
      EXPECT_EQ(Bits(t.k), Bits(k)) << a;
    }
  }
}

}  // namespace
}  // namespace didovi
