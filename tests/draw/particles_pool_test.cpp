// Particle rings: overwrite at capacity, fade and death, halved bursts, the
// wells' streak orientation.
#include <cmath>

#include "core/qglobal.h"
#include "support/core_fixture.h"
#include "support/scripted_random.h"

namespace didovi::test {
namespace {

constexpr engine::Color kRed{1, 0, 0, 1};

// Speed is 0, so a spark stays at (x, 0) and x serves as its label in the checks. The alpha is
// also its remaining life, and decay is what it loses per second.
void Spark(ParticleManager& pm, float x, float alpha = 1, float decay = 1, engine::Vec2 growth = {0, 0}) {
  pm.Single(0, {x, 0}, {0, 1}, 0, 0, 0, 0, {10, 10}, growth, kRed, alpha, decay, 0, 0);
}

TEST_F(CoreTest, FullRingOverwritesItsOldestSlot) {
  ParticleManager& pm = *game->pm_back;
  ASSERT_EQ(pm.MAX_PARTICLES, 500);
  // 501 sparks go into 500 slots: number 500 wraps round to slot 0 and leaves next_particle at 1,
  // while slots_used stays at the capacity.
  for (int i = 0; i <= 500; i++) Spark(pm, static_cast<float>(i));
  EXPECT_EQ(pm.next_particle, 1);
  EXPECT_EQ(pm.particle[0].position.x, 500) << "the 501st particle took the first one's slot";
  EXPECT_EQ(pm.particle[1].position.x, 1);
  EXPECT_EQ(pm.LiveCount(), 500);
  EXPECT_EQ(pm.slots_used, 500);

  pm.DestroyAll();
  EXPECT_EQ(pm.LiveCount(), 0);
  EXPECT_EQ(pm.next_particle, 0);
  EXPECT_EQ(pm.slots_used, 0);
}

TEST_F(CoreTest, ShownAlphaFallsSlowlyThenFastAndTheParticleDiesBelowZero) {
  ParticleManager& pm = *game->pm_front;
  // A decay of 30 per second takes 0.5 off the life in a 1/60 s update, so the life runs 1.5, 1,
  // 0.5, 0, -0.5.
  Spark(pm, 0, 1.5f, 30);
  EXPECT_FLOAT_EQ(pm.particle[0].color.a, 1.5f) << "until its first update the creation alpha shows";
  pm.UpdateSparkle();  // life 1.5 - 0.5 = 1
  EXPECT_FLOAT_EQ(pm.particle[0].color.a, 1);
  pm.UpdateSparkle();  // life 0.5: shown 1 - 0.5^2
  EXPECT_FLOAT_EQ(pm.particle[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(pm.particle[0].color.a, 0.75f);
  pm.UpdateSparkle();  // life 0: still alive
  EXPECT_TRUE(pm.particle[0].alive);
  // The fourth update takes the life to -0.5. Death needs a value below zero, so the update
  // before, which ended at exactly 0, left the particle alive.
  pm.UpdateSparkle();
  EXPECT_FALSE(pm.particle[0].alive);
}

TEST_F(CoreTest, DecayZeroLivesAndNegativeGrowthKillsInTheSameUpdate) {
  ParticleManager& pm = *game->pm_front;
  Spark(pm, 0, 1, 0);
  Spark(pm, 1, 1, 0, {-6, 0});  // half width 10 -> 4 -> -2
  pm.UpdateSparkle();
  EXPECT_TRUE(pm.particle[1].alive);
  pm.UpdateSparkle();
  EXPECT_FALSE(pm.particle[1].alive);
  // With decay 0 and no shrinking nothing ends the first spark, however many updates pass.
  for (int f = 0; f < 1000; f++) pm.UpdateSparkle();
  EXPECT_TRUE(pm.particle[0].alive);
}

TEST_F(CoreTest, MotionFollowsFrictionAccelerationAndTheFrameRatio) {
  ParticleManager& pm = *game->pm_front;
  // Direction (1, 0), speed 10, acceleration 0.5 along y, half size (5, 5) growing by (1, 2), and
  // a spin of 0.5. Decay is 0, so the life plays no part here.
  pm.Single(0, {0, 0}, {1, 0}, 10, 0.1f, 0, 0.5f, {5, 5}, {1, 2}, kRed, 1, 0, 0, 0.5f);
  // A ratio of 2 makes one update count as two nominal frames, so the changes below are doubled:
  // the rotation, for example, gains 2 * 0.5 = 1.
  QGame::FRAMETIME_RATIO = 2;
  pm.UpdateSparkle();
  const ParticleStruct& p = pm.particle[0];
  EXPECT_FLOAT_EQ(p.speed, 10 - 2 * (0.1f + 1.0f));  // 7.8
  EXPECT_FLOAT_EQ(p.direction.y, 1);
  // The position moves by the already reduced speed, 7.8 and not 10, and along the already turned
  // direction. That direction is now (1, 1) and is not normalised, so x and y both advance by
  // 15.6.
  EXPECT_FLOAT_EQ(p.position.x, 2 * 7.8f);
  EXPECT_FLOAT_EQ(p.position.y, 2 * 7.8f);
  EXPECT_FLOAT_EQ(p.scale.x, 7);
  EXPECT_FLOAT_EQ(p.scale.y, 9);
  EXPECT_FLOAT_EQ(p.rotation, 1);
}

TEST_F(CoreTest, TwoColourParticlesRePickTheirColourEveryUpdate) {
  ScriptedRandom script;
  // The first value is drawn at creation and blends black to white at 0.25; the second is drawn by
  // the update and gives full white.
  script.floats = {0.25f, 1.0f};
  engine::Random::SetSource(&script);
  ParticleManager& pm = *game->pm_add;
  pm.Single2(0, {0, 0}, {0, 1}, 0, 0, 0, 0, {5, 5}, {0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}, 0.7f, 0, true, 0, 0);
  EXPECT_FLOAT_EQ(pm.particle[0].color.r, 0.25f);
  // The alpha argument wins over the alpha of 1 that both blended colours carry.
  EXPECT_FLOAT_EQ(pm.particle[0].color.a, 0.7f);
  EXPECT_TRUE(pm.particle[0].resize);
  pm.UpdateSparkle();
  EXPECT_FLOAT_EQ(pm.particle[0].color.g, 1);
  EXPECT_EQ(script.float_calls, 2);
  // The script is a local object, so it must be detached before it goes out of scope.
  engine::Random::SetSource(nullptr);
}

TEST_F(CoreTest, HalvedEmittersSpawnHalfWhileFramesRunSlow) {
  ParticleManager& pm = *game->pm_front;
  game->slow_frametime = false;
  pm.RadialSparks(0, {0, 0}, 7, 1, 2, 0, 3, 4, 0, kRed, kRed, 1, 1, 2, false);
  EXPECT_EQ(pm.next_particle, 7);
  game->slow_frametime = true;
  pm.RadialSparks(0, {0, 0}, 7, 1, 2, 0, 3, 4, 0, kRed, kRed, 1, 1, 2, false);
  // Half of 7 is rounded down to 3, which moves the ring from 7 to 10.
  EXPECT_EQ(pm.next_particle, 10);
  pm.RadialSparks(0, {0, 0}, 1, 1, 2, 0, 3, 4, 0, kRed, kRed, 1, 1, 2, false);
  EXPECT_EQ(pm.next_particle, 11) << "a single particle is never halved away";
  pm.StreakWell(0, {0, 0}, 4, 100, 1, 2, 2, 8, 0, 0.1f, kRed, 1, 1);
  EXPECT_EQ(pm.next_particle, 15) << "wells are not halved";
}

TEST_F(CoreTest, RadialSparksDrawAngleSizeSpeedDecayInOrder) {
  ScriptedRandom script;
  // The order of the draws is part of what is checked. 0.25 gives a quarter turn, 0.5 the middle
  // of the size range 6 to 8, 1.0 the top of the speed range 2 to 4, and 0.0 the bottom of the
  // decay range 1 to 3. Swapping two draws would change the results.
  script.floats = {0.25f, 0.5f, 1.0f, 0.0f, /*blend*/ 0.0f};
  engine::Random::SetSource(&script);
  ParticleManager& pm = *game->pm_front;
  pm.RadialSparks(0, {10, 20}, 1, 2, 4, 0.1f, 6, 8, 0.3f, kRed, kRed, 0.9f, 1, 3, true);
  engine::Random::SetSource(nullptr);
  const ParticleStruct& p = pm.particle[0];
  const float angle = 0.25f * 6.28318531f;
  EXPECT_NEAR(p.rotation, angle, 1e-6);
  EXPECT_NEAR(p.direction.x, 1, 1e-6);  // a quarter turn clockwise from up points right
  EXPECT_NEAR(p.direction.y, 0, 1e-6);
  EXPECT_FLOAT_EQ(p.scale.x, 7);
  EXPECT_FLOAT_EQ(p.speed, 4);
  EXPECT_FLOAT_EQ(p.decay, 1);
  EXPECT_FLOAT_EQ(p.growth.y, 0.3f);
  EXPECT_EQ(p.rot_speed, 0);
}

// The wells point each streak along its path and do not spin it.
TEST_F(CoreTest, WellStreaksTakeThePathAngleAsRotationAndDoNotSpin) {
  ParticleManager& pm = *game->pm_front;
  pm.StreakWell(0, {0, 0}, 3, 100, 1, 2, 2, 8, 0, 0.1f, kRed, 1, 1);
  pm.StreakWell2(0, {0, 0}, 3, 100, 1, 2, 2, 8, 0, 0.1f, kRed, kRed, 1, 1);
  pm.StreakWellInvert(0, {0, 0}, 3, 100, 1, 2, 2, 8, 0, 0.1f, kRed, kRed, 1, 1);
  // Slots 0 to 5 hold the streaks of the two inward wells, slots 6 to 8 those of the inverted one,
  // hence the split at 6 below.
  for (int i = 0; i < 9; i++) {
    const ParticleStruct& p = pm.particle[i];
    EXPECT_EQ(p.rot_speed, 0) << i;
    const float expected = i < 6 ? QGlobal::VectorToAngleOld(p.direction) + 3.14159265f
                                 : QGlobal::VectorToAngle(p.direction);
    EXPECT_FLOAT_EQ(p.rotation, expected) << i;
    // The streak starts on the circle of radius 100 and heads in (or out for the inverted well).
    const float dot = p.position.x * p.direction.x + p.position.y * p.direction.y;
    // For a unit direction and a start 100 away from the centre, the dot product reaches -100 only
    // when the streak heads straight at the centre, and 100 only when it heads straight away.
    EXPECT_NEAR(dot, i < 6 ? -100 : 100, 1e-3) << i;
  }
  const float before = pm.particle[0].rotation;
  pm.UpdateSparkle();
  EXPECT_EQ(pm.particle[0].rotation, before);
}

// A derived fixture without additions gives the test below a suite name of its own.
class ParticleRingTest : public CoreTest {};

TEST_F(ParticleRingTest, ParticleRingOverwritesTheOldest) {
  // With three slots the fourth spawn already wraps. The sprite index doubles as the spawn number,
  // so finding 3 in slot 0 shows which particle was replaced.
  ParticleManager ring(game.get(), 3);
  for (int i = 0; i < 4; i++)
    ring.Single(i, {float(i), 0}, {0, 1}, 0, 0, 0, 0, {1, 1}, {0, 0}, {1, 0, 0, 1}, 1, 1, 0, 0);
  EXPECT_EQ(ring.particle[0].tex_index, 3);
  EXPECT_EQ(ring.next_particle, 1);
  // At half a second per update and decay 1 the lives run 1, 0.5, 0, -0.5, so it takes three
  // updates to empty the ring.
  QGame::FRAMETIME_ACTUAL = 0.5f;
  ring.UpdateSparkle();
  EXPECT_FLOAT_EQ(ring.particle[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(ring.particle[0].color.a, 0.75f) << "1 - (1 - alpha)^2";
  ring.UpdateSparkle();
  ring.UpdateSparkle();
  EXPECT_EQ(ring.LiveCount(), 0);
}

}  // namespace
}  // namespace didovi::test
