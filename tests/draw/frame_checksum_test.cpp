// The arrays a busy frame hands to the render layers, as one checksum: the
// quad writing may be made faster, never different. A change of the drawing
// that is meant to change the picture updates the numbers below with it.
#include <gtest/gtest.h>

#include <cstdint>

#include "draw/layer_checksum.h"
#include "draw/scene_busy.h"

namespace didovi::test {
namespace {

uint64_t FrameChecksum(const BusyScene& scene) { return LayersChecksum(kChecksumStart, scene.layers); }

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
