// Ring pools: wrap of the write slot, growth and fade, and the end of a ring
// whose edges have faded out.
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Checks how rings enter the pool, change with each Update and die. FullRing and FullRingFlash
// write at next_ring and move it on, wrapping after slot 399; Update then changes size, rotation
// and the two edge lives, and clears alive when nothing is left to show. The tests fill the slots
// in order from 0, so ring[n] is the ring made by call n, counted from 0.
constexpr engine::Color kA{1, 0, 0, 1}, kB{0, 0, 1, 1};

TEST_F(CoreTest, RingPoolsStartEmptyAndTheWriteSlotWraps) {
  RingManager& rm = *game->pm_ring;
  EXPECT_EQ(rm.MAX_RINGS, 400);
  EXPECT_EQ(game->pm_ring_add->MAX_RINGS, 400);
  EXPECT_EQ(rm.LiveCount(), 0);
  rm.next_ring = 399;
  rm.FullRing(0, {0, 0}, 8, 50, 1, 10, 0, kA, 1, kB, 1, 1);
  EXPECT_EQ(rm.next_ring, 0);
  EXPECT_TRUE(rm.ring[399].alive);
  EXPECT_EQ(rm.LiveCount(), 1);

  rm.next_ring = 399;
  rm.NotLastRing();
  EXPECT_EQ(rm.next_ring, 0) << "the last slot is skipped";
  rm.next_ring = 398;
  rm.NotLastRing();
  EXPECT_EQ(rm.next_ring, 398);
}

TEST_F(CoreTest, RingGrowsTurnsAndFadesPerFrame) {
  RingManager& rm = *game->pm_ring;
  rm.FullRingFlash(0, {0, 0}, 8, 0.5f, 50, 2, 10, -1, kA, 1, kB, 0.5f, 30);
  const RingStruct& r = rm.ring[0];
  EXPECT_TRUE(r.flash);
  EXPECT_FLOAT_EQ(r.color_flash.a, 0.75f) << "mean of the two alphas";
  QGame::FRAMETIME_RATIO = 2;
  rm.Update();
  // Ratio 2 doubles the size changes: 50 + 2 * 2 = 54 and 10 - 1 * 2 = 8. The outer life still
  // falls by just 30 / 60 = 0.5.
  EXPECT_FLOAT_EQ(r.radius, 54);
  EXPECT_FLOAT_EQ(r.thickness, 8);
  EXPECT_FLOAT_EQ(r.rotation, 0.5f) << "no rotation speed";
  EXPECT_FLOAT_EQ(r.alpha1, 0.5f);
  EXPECT_FLOAT_EQ(r.alpha2, 0.5f) << "a flashing ring's inner life does not fall";
  EXPECT_FLOAT_EQ(r.color_flash.a, 0.75f);
}

TEST_F(CoreTest, RingEndsWhenItsShownAlphasHaveFallenBelowZero) {
  RingManager& rm = *game->pm_ring;
  rm.FullRing(0, {0, 0}, 8, 50, 0, 10, 0, kA, 1, kB, 0.4f, 36);  // both lives fall 0.6 a frame
  rm.FullRing(0, {0, 0}, 8, 50, 0, 10, 0, kA, 1, kB, 0.4f, 0);   // decay 0: lives on
  rm.FullRingFlash(0, {0, 0}, 8, 0, 50, 0, 10, 0, kA, 0.3f, kB, 1, 36);
  rm.Update();
  EXPECT_TRUE(rm.ring[0].alive) << "outer edge still shows";
  EXPECT_FALSE(rm.ring[2].alive) << "a flashing ring shows only its outer life";
  EXPECT_FLOAT_EQ(rm.ring[0].color2.a, 0);
  // The first ring's lives are now 0.4 and -0.2, and the second frame takes the outer one to -0.2
  // as well. The shown alpha stops at 0 though the life goes below it.
  rm.Update();
  EXPECT_FALSE(rm.ring[0].alive);
  for (int f = 0; f < 100; f++) rm.Update();
  EXPECT_TRUE(rm.ring[1].alive);
}

TEST_F(CoreTest, RingEndsWhenRadiusOrThicknessDropsBelowZero) {
  RingManager& rm = *game->pm_ring;
  // Decay 0 keeps both lives at 1, so only the shrinking radius or thickness can end these rings.
  rm.FullRing(0, {0, 0}, 8, 1, -2, 10, 0, kA, 1, kB, 1, 0);
  rm.FullRing(0, {0, 0}, 8, 10, 0, 1, -2, kA, 1, kB, 1, 0);
  rm.Update();
  EXPECT_FALSE(rm.ring[0].alive);
  EXPECT_FALSE(rm.ring[1].alive);
  game->ResetParticles();
  EXPECT_EQ(rm.next_ring, 0);
}

}  // namespace
}  // namespace didovi::test
