// Steady-state scene frames allocate nothing: operator new is replaced by a
// counting version, and 120 frames of Update, Draw and the layers' hand-over
// on a busy board (particles, rings, effects restarted as they end) must
// count zero allocations. (Built as test_draw_scene_alloc; .cc keeps it out
// of test_draw.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "draw/scene_busy.h"
#include "support/alloc_counter.h"


namespace {

TEST(SceneAlloc, BusyFramesAllocateNothing) {
  didovi::test::BusyScene scene;
  auto frame = [&scene] {
    scene.Frame();
    for (didovi::EngineRenderLayer* l : scene.layers) l->DrawFinal();
  };
  // Warm-up: the meshes grow once to the largest size step they are handed.
  for (int f = 0; f < 60; f++) frame();
  g_allocs = 0;
  g_counting = true;
  for (int f = 0; f < 120; f++) frame();
  g_counting = false;
  EXPECT_EQ(g_allocs.load(), 0);
  EXPECT_GT(scene.layers[0]->quadIndex, 1000) << "board, blocks and particles";
  EXPECT_GT(scene.layers[1]->quadIndex, 0) << "additive particles";
}

}  // namespace
