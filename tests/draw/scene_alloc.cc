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

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0};
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (std::getenv("SCENE_ALLOC_TRAP")) __builtin_trap();  // SCENE_ALLOC_TRAP=1 under gdb shows the caller
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
