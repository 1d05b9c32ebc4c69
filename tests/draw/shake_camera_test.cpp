// Camera shake: envelopes, the three-per-type limit, the slot ring and the
// offsets handed to the camera.
#include <cmath>

#include "support/core_fixture.h"
#include "support/scripted_random.h"

namespace didovi::test {
namespace {

// One row of the envelope table: the seconds a shake has run and the strength expected then,
// before the strength given to PlayShake scales it.
struct EnvelopeCase {
  CameraShakeType type;
  float t;
  float strength;
};

TEST_F(CoreTest, EnvelopesAtTheirStatedTimes) {
  // The drop's 0.05 s value lies midway between its neighbours: (1 + 0.25) / 2 = 0.625. Rows past
  // a shake's end, such as 3 s, check that the strength stays at zero and does not go negative.
  const EnvelopeCase cases[] = {
      {CameraShakeType::STANDARD_DROP, 0, 1},
      {CameraShakeType::STANDARD_DROP, 0.05f, 0.625f},
      {CameraShakeType::STANDARD_DROP, 0.1f, 0.25f},
      {CameraShakeType::STANDARD_DROP, 0.25f, 0},
      {CameraShakeType::STANDARD_DROP, 3, 0},
      {CameraShakeType::GRAY_EXPLOSION, 0, 2},
      {CameraShakeType::GRAY_EXPLOSION, 0.3f, 0.3f},
      {CameraShakeType::GRAY_EXPLOSION, 0.6f, 0.05f},
      {CameraShakeType::GRAY_EXPLOSION, 0.8f, 0},
      {CameraShakeType::WIPER_EXPLOSION, 0.45f, 0.15f},
      {CameraShakeType::BOSS_DIE, 1, 0.25f},
      {CameraShakeType::BOMB_EXPLOSION, 0.7f, 0},
  };
  for (const EnvelopeCase& c : cases)
    EXPECT_NEAR(game->camera->GetCameraShakeStrength(c.type, c.t), c.strength, 1e-6)
        << static_cast<int>(c.type) << " at " << c.t;
}

TEST_F(CoreTest, AtMostThreeLimitedRequestsOfOneTypePerFrame) {
  QCamera& cam = *game->camera;
  // Three of these six are accepted. The gray request has its own count and the unlimited one
  // skips the limit, so next_shake reaches 3 + 1 + 1 = 5.
  for (int i = 0; i < 6; i++) cam.PlayShake(CameraShakeType::STANDARD_DROP, 1, true);
  cam.PlayShake(CameraShakeType::GRAY_EXPLOSION, 1, true);
  cam.PlayShake(CameraShakeType::STANDARD_DROP, 1, false);  // unlimited requests always count
  EXPECT_EQ(cam.next_shake, 5);
  cam.UpdateCamera();  // a new frame: the counters start again
  cam.PlayShake(CameraShakeType::STANDARD_DROP, 1, true);
  EXPECT_EQ(cam.next_shake, 6);
}

TEST_F(CoreTest, EleventhShakeReplacesTheFirstSlot) {
  QCamera& cam = *game->camera;
  // With the third argument left out the limit does not apply, so all ten requests of one type
  // take slots 0 to 9.
  for (int i = 0; i < 10; i++) cam.PlayShake(CameraShakeType::BLOCK_DIE, 1);
  // A non-zero time makes the last check meaningful: reusing the slot must restart its clock.
  cam.shake_time[0] = 0.3f;
  cam.PlayShake(CameraShakeType::GRAY_EXPLOSION, 2.5f);
  EXPECT_EQ(cam.next_shake, 1);
  EXPECT_EQ(cam.shake_type[0], CameraShakeType::GRAY_EXPLOSION);
  // A gray shake stores 0.8 of the requested strength: 2.5 x 0.8 = 2.
  EXPECT_FLOAT_EQ(cam.shake_strength[0], 2);
  EXPECT_EQ(cam.shake_time[0], 0);
}

TEST_F(CoreTest, NoRequestLeavesTheCameraStill) {
  for (int f = 0; f < 5; f++) game->GameplayUpdate();
  EXPECT_EQ(game->camera->shake, engine::Vec2(0, 0));
}

// GRAY_EXPLOSION on its first frame: strength 0.8 s x 2, mostly sideways.
TEST_F(CoreTest, GrayExplosionFirstFrameOffsetAndTimeAdvance) {
  QCamera& cam = *game->camera;
  cam.PlayShake(CameraShakeType::GRAY_EXPLOSION, 1.5f);
  ScriptedRandom script;
  script.floats = {0.25f /*unit vector: angle pi/2 -> (1, 0)*/, 1.0f /*random(-1, 1) -> 1*/};
  engine::Random::SetSource(&script);
  cam.CalculateShakes();
  // The source is a local object, so it is unhooked before the test ends; later random calls would
  // otherwise reach a dead object.
  engine::Random::SetSource(nullptr);
  // Stored strength 1.5 x 0.8 = 1.2, times the envelope's 2 at time 0, gives 2.4, so x comes to
  // 14.4. The clock moves on only after that strength is read.
  const float s = 1.6f * 1.5f;
  EXPECT_NEAR(cam.shake.x, 5 * s + s, 1e-4);
  EXPECT_NEAR(cam.shake.y, 0, 1e-4);
  EXPECT_FLOAT_EQ(cam.shake_time[0], QGame::FRAMETIME_ACTUAL);
}

// A drop shake runs out at 0.25 s; its slot stays active and adds nothing.
TEST_F(CoreTest, DropShakeFadesToNothingButKeepsItsSlot) {
  QCamera& cam = *game->camera;
  cam.PlayShake(CameraShakeType::STANDARD_DROP, 3);
  float peak = 0;
  // The last pass reads the envelope after 29 frame times, which must cover the drop's 0.25 s.
  for (int f = 0; f < 30; f++) {
    cam.CalculateShakes();
    if (f == 0) peak = std::fabs(cam.shake.x) + std::fabs(cam.shake.y);
  }
  EXPECT_GT(peak, 0);
  EXPECT_NEAR(cam.shake.x, 0, 1e-6);
  EXPECT_NEAR(cam.shake.y, 0, 1e-6);
  EXPECT_TRUE(cam.shake_active[0]);
}

class ShakeTest : public CoreTest {};

TEST_F(ShakeTest, CameraShakeEnvelopesAndLimits) {
  QCamera& cam = *game->camera;
  EXPECT_NEAR(cam.GetCameraShakeStrength(CameraShakeType::STANDARD_DROP, 0.05f), 0.625f, 1e-5f);
  EXPECT_FLOAT_EQ(cam.GetCameraShakeStrength(CameraShakeType::STANDARD_DROP, 0.25f), 0);
  EXPECT_FLOAT_EQ(cam.GetCameraShakeStrength(CameraShakeType::STANDARD_DROP, 3), 0);
  EXPECT_FLOAT_EQ(cam.GetCameraShakeStrength(CameraShakeType::GRAY_EXPLOSION, 0), 2);
  for (int i = 0; i < 6; i++) cam.PlayShake(CameraShakeType::STANDARD_DROP, 1, true);
  EXPECT_EQ(cam.next_shake, 3) << "three a frame with the limit";
  cam.UpdateCamera();
  // Slots 3 to 9 take seven of these, and the eighth wraps round to slot 0, leaving next_shake at
  // 1.
  for (int i = 0; i < 8; i++) cam.PlayShake(CameraShakeType::GRAY_EXPLOSION, 1);
  EXPECT_EQ(cam.next_shake, 1);
  EXPECT_EQ(cam.shake_type[0], CameraShakeType::GRAY_EXPLOSION) << "the eleventh replaces the oldest";
  EXPECT_FLOAT_EQ(cam.shake_strength[0], 0.8f);
}
TEST_F(ShakeTest, CameraStaysStillWithoutShakes) {
  game->camera->CalculateShakes();
  EXPECT_EQ(game->camera->shake, engine::Vec2(0, 0));
}

}  // namespace
}  // namespace didovi::test
