// The arrays a busy frame hands to the render layers, as one checksum: the
// quad writing may be made faster, never different. A change of the drawing
// that is meant to change the picture updates the numbers below with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "draw/scene_busy.h"

namespace didovi::test {
namespace {

// FNV-1a over the bytes of the first `n` entries.
template <class T>
uint64_t Hash(uint64_t h, const T* data, size_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n * sizeof(T); i++) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

uint64_t FrameChecksum(const BusyScene& scene) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const EngineRenderLayer* l : scene.layers) {
    const size_t n = static_cast<size_t>(l->quadIndex) * 4;
    h = Hash(h, &n, 1);
    h = Hash(h, l->MXvertices.data(), n);
    h = Hash(h, l->MXUVs.data(), n);
    h = Hash(h, l->MXcolors.data(), n);
  }
  return h;
}

TEST(FrameChecksum, ABusyFrameWritesTheSameBitsAsBefore) {
  BusyScene scene;
  uint64_t sums[3];
  int quads = 0;
  for (int i = 0; i < 3; i++) {
    for (int f = 0; f < 10; f++) scene.Frame();
    sums[i] = FrameChecksum(scene);
  }
  for (const EngineRenderLayer* l : scene.layers) quads += l->quadIndex;
  EXPECT_GT(quads, 2000);
  const uint64_t want[3] = {7754793494268279825ull, 3457368396285470451ull, 6770516694378437009ull};
  for (int i = 0; i < 3; i++) EXPECT_EQ(sums[i], want[i]) << "after " << (i + 1) * 10 << " frames";
}

}  // namespace
}  // namespace didovi::test
