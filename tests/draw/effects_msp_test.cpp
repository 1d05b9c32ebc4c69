// Multi-stage effects: the pool of 40, the countdown per drawn frame, and
// what the gray, tower, line-sparkle, loading and lock-outline steps make.
#include "draw/atlas.h"
#include "draw/scene_fixture.h"
#include "support/scripted_random.h"

namespace didovi::test {
namespace {

// Drives the multi-stage effects one drawn frame at a time and checks what each step leaves
// behind. CreateMSP puts an effect and its frame count into a slot of msp; each Run lets the live
// effects act and count down by one. Depending on the type, a step adds particles to pm_add, draws
// quads into the base batch or does nothing visible. The last argument of CreateMSP is the frame
// count for DELAYED_LOAD and LINE_SPARKLE and the shape for LOCK_OUTLINE.
constexpr engine::Color kC1{1, 0.5f, 0, 1}, kC2{0, 0.5f, 1, 1};

class MspTest : public SceneTest {
 protected:
  // One drawn frame of the effects, inside an open base batch.
  void Run() {
    // Starting the batch again puts quadIndex back to 0, so a check after Run sees the quads of
    // that frame alone.
    game->StartDrawing(game->url_base);
    game->UpdateMultiStageParticles();
  }
  int Live() const {
    int n = 0;
    // A slot has no separate alive flag: a frame count of 0 or less means it is free.
    for (const MSParticle& m : game->msp) n += m.frame > 0 ? 1 : 0;
    return n;
  }
};

TEST_F(MspTest, FullPoolReusesSlotZeroWhateverItsProgress) {
  for (int i = 0; i < QGame::MAX_MSP; i++) game->CreateMSP(MSPType::BLOCK_CREATE, {0, 0}, kC1, kC2, -1);
  // One frame takes the BLOCK_CREATE slots from 10 to 9, so the 15 in slot 0 below can only come
  // from a fresh start.
  Run();
  ASSERT_EQ(Live(), 40);
  game->CreateMSP(MSPType::GRAY, {69, 0}, kC1, kC2, -1);
  EXPECT_EQ(game->msp[0].type, MSPType::GRAY);
  EXPECT_EQ(game->msp[0].frame, 15);
  EXPECT_EQ(game->msp[1].type, MSPType::BLOCK_CREATE);
  EXPECT_EQ(game->msp[1].frame, 9);
}

TEST_F(MspTest, SlotHoldersCountDownWithoutDrawingOrSpawning) {
  const struct {
    MSPType type;
    int frames;
  } cases[] = {{MSPType::LOCKED_CREATE, 15}, {MSPType::DROP_OUTLINE, 15}, {MSPType::BLOCK_CREATE, 10},
               {MSPType::BREAKER_CREATE, 12}, {MSPType::BREAKER, 16}};
  for (const auto& c : cases) {
    game->CreateMSP(c.type, {0, 0}, kC1, kC2, 3);
    int frames = 0;
    // The limit of 100 keeps a count that never falls from hanging the test.
    while (Live() > 0 && frames < 100) {
      Run();
      EXPECT_EQ(game->quadIndex, 0);
      frames++;
    }
    EXPECT_EQ(frames, c.frames) << static_cast<int>(c.type);
  }
  EXPECT_EQ(game->pm_add->slots_used + game->pm_back->slots_used + game->pm_front->slots_used, 0);
}

TEST_F(MspTest, GraySquaresRunApartAndStopAtTheBoardEdges) {
  game->CreateMSP(MSPType::GRAY, {0, 483}, kC1, kC2, -1);  // bottom row: only the upward squares
  Run();
  ASSERT_EQ(game->pm_add->next_particle, 1);
  EXPECT_FLOAT_EQ(game->pm_add->particle[0].position.y, 483 - 69);
  while (Live() > 0) Run();
  // Upward squares while 483 - b > -552: b = 69 .. 1035, all 15 steps.
  EXPECT_EQ(game->pm_add->next_particle, 14);

  // The next count relies on DestroyAll also setting next_particle back to 0.
  game->pm_add->DestroyAll();
  game->CreateMSP(MSPType::GRAY, {0, 0}, kC1, kC2, -1);
  while (Live() > 0) Run();
  EXPECT_EQ(game->pm_add->next_particle, 2 * 7) << "b = 69 .. 483 on both sides";
  const ParticleStruct& p = game->pm_add->particle[0];
  EXPECT_EQ(p.tex_index, BOX_SOLID1);
  EXPECT_EQ(p.growth, engine::Vec2(-0.1f, -0.1f));
}

TEST_F(MspTest, DelayedLoadFiresOnItsLastFrameOnly) {
  game->CreateMSP(MSPType::DELAYED_LOAD, {0, 100}, kC1, kC2, 0);
  game->CreateMSP(MSPType::DELAYED_LOAD, {0, 100}, kC1, kC2, -3);
  Run();
  EXPECT_EQ(game->pm_add->next_particle, 0) << "frames <= 0 never run";
  game->CreateMSP(MSPType::DELAYED_LOAD, {0, 100}, kC1, kC2, 1);
  game->CreateMSP(MSPType::DELAYED_LOAD, {0, 200}, kC1, kC2, 3);
  // The two loads end on the first and third run, so the total goes 1, 1, 2.
  Run();
  ASSERT_EQ(game->pm_add->next_particle, 1);
  EXPECT_EQ(game->pm_add->particle[0].position, engine::Vec2(0, 100));
  EXPECT_EQ(game->pm_add->particle[0].tex_index, GRADIENT_LR);
  Run();
  EXPECT_EQ(game->pm_add->next_particle, 1);
  Run();
  EXPECT_EQ(game->pm_add->next_particle, 2);
}

// A tower at the left edge: tries that land off the board cost only their
// two integer draws; a made square draws three floats and its colour blend.
TEST_F(MspTest, TowerSparklesOnlyInColumnsThatExist) {
  ScriptedRandom script;
  const int tries[8][2] = {{0, -1}, {0, 0}, {1, 3}, {-1, 7}, {0, -7}, {1, 1}, {-1, -2}, {0, 2}};
  int made = 0;
  for (const auto& t : tries) {
    script.ints.push_back(t[0]);
    script.ints.push_back(t[1]);
    const float x = -241.5f + t[1] * 69;
    // Eight columns of 69 span -276 to 276. From the leftmost centre, offset 7 reaches 241.5 and
    // counts, while -1 gives -310.5 and does not.
    if (x > -276 && x < 276) made++;
  }
  ASSERT_EQ(made, 5);
  for (int i = 0; i < made * 4; i++) script.floats.push_back(0.5f);
  engine::Random::SetSource(&script);
  game->CreateMSP(MSPType::BUSTER, {-241.5f, 0}, kC1, kC2, -1);
  Run();
  // The script is a local object, so the source must be reset before it goes out of scope. No
  // ASSERT stands between the two SetSource calls, so none can skip this.
  engine::Random::SetSource(nullptr);
  EXPECT_EQ(game->pm_add->next_particle, made);
  EXPECT_TRUE(script.ints.empty());
  EXPECT_TRUE(script.floats.empty());
  EXPECT_FLOAT_EQ(game->pm_add->particle[0].position.x, -241.5f);
  EXPECT_FLOAT_EQ(game->pm_add->particle[0].growth.x, 0.15f);
}

TEST_F(MspTest, LineSparkleSpreadsAcrossTheRowAndThins) {
  game->CreateMSP(MSPType::LINE_SPARKLE, {100, 69}, kC1, kC2, 25);
  Run();
  EXPECT_EQ(game->pm_add->next_particle, 25 / 2 + 5);
  // Integer division makes the steps 17, 17, 16, 16 and so on down to 5, for 281 particles in all.
  int total = 17;
  for (int f = 24; f >= 1; f--) {
    Run();
    total += f / 2 + 5;
  }
  EXPECT_EQ(game->pm_add->next_particle, total);
  EXPECT_EQ(Live(), 0);
  for (int i = 0; i < total; i++) {
    const engine::Vec2 p = game->pm_add->particle[i].position;
    // The bounds are centred on the board, not on the effect's x of 100, and 15.5 * 17.25 =
    // 267.375 stays inside the edge at 276.
    ASSERT_GE(p.x, -15.5f * 17.25f);
    ASSERT_LE(p.x, 15.5f * 17.25f);
    ASSERT_LE(std::fabs(p.y - 69), 1.5f * 17.25f + 1e-3);
  }
}

TEST_F(MspTest, LockOutlineDrawsTwoBandsThatFade) {
  game->CreateMSP(MSPType::LOCK_OUTLINE, {0, 0}, kC1, kC2, static_cast<int>(ShapeType::_1x1));
  Run();
  ASSERT_EQ(game->quadIndex, 8);
  EXPECT_FLOAT_EQ(C(0).a, 1) << "inner band at frame / 12";
  // Each band has four quads of four slots, so slot 16 is the first corner of the second band.
  EXPECT_GE(C(16).a, 0.8f);
  for (int f = 0; f < 10; f++) Run();
  EXPECT_FLOAT_EQ(C(0).a, 2.0f / 12);
  Run();
  ASSERT_EQ(game->quadIndex, 8);
  EXPECT_FLOAT_EQ(C(0).a, 1.0f / 12) << "the last step";
  EXPECT_EQ(Live(), 0);
  Run();
  EXPECT_EQ(game->quadIndex, 0);
}

TEST_F(MspTest, EffectPoolReusesSlotZeroWhenFull) {
  for (int i = 0; i < 40; i++) game->CreateMSP(MSPType::DELAYED_LOAD, {0, 0}, {}, {}, 10 + i);
  game->CreateMSP(MSPType::BUSTER, {1, 2}, {}, {}, -1);
  EXPECT_EQ(game->msp[0].type, MSPType::BUSTER);
  EXPECT_EQ(game->msp[0].frame, 30);
  // Freeing slot 5 by hand leaves it as the one free slot, so the next effect must land there and
  // not in slot 0.
  game->msp[5].frame = 0;
  game->CreateMSP(MSPType::LINE_SPARKLE, {0, 0}, {}, {}, 25);
  EXPECT_EQ(game->msp[5].frame, 25);
  EXPECT_EQ(game->msp[5].special, 25);
}

}  // namespace
}  // namespace didovi::test
