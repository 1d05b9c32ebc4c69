// Background effects: the row-flash spread and flicker, the background timers and slow motion.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/qgame.h"
#include "support/scripted_random.h"

namespace didovi {
namespace {

using test::RandomGuard;
using test::ScriptedRandom;

class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
    QGame::FRAMETIME_RATIO = 1.0f;
  }
  std::unique_ptr<QGame> game = std::make_unique<QGame>(nullptr);
};

TEST_F(BackgroundTest, RowFlashAtTheFloorSpreadsUpOnly) {
  // Draws: leftover factor 0.3 + 0.1·v, then the upward factor 0.8 + 0.2·v.
  ScriptedRandom rnd{0.5f, 1.0f};
  RandomGuard guard(&rnd);
  game->AddRowFlash(0, 0.5f);
  EXPECT_FLOAT_EQ(game->row_flash[0], 0.5f + 0.175f * 0.35f);
  EXPECT_FLOAT_EQ(game->row_flash[1], 0.175f);
  EXPECT_EQ(game->row_flash[2], 0.0f);
}

TEST_F(BackgroundTest, RowFlashAtTheTopStaysInTheBoard) {
  ScriptedRandom rnd{0.0f, 1.0f};  // downward factor 0.8, leftover factor 0.4
  RandomGuard guard(&rnd);
  game->AddRowFlash(14, 0.5f);
  EXPECT_FLOAT_EQ(game->row_flash[13], 0.175f * 0.8f);
  EXPECT_FLOAT_EQ(game->row_flash[14], 0.5f + 0.175f * 0.4f);
  EXPECT_EQ(game->row_flash[12], 0.0f);
}

TEST_F(BackgroundTest, RowFlashNeighboursTable) {
  const struct {
    float amt, lo, hi;
  } cases[] = {{0.5f, 0.14f, 0.175f}, {0.3f, 0.052f, 0.065f}};
  for (const auto& c : cases) {
    for (float v : {0.0f, 1.0f}) {
      QGame g(nullptr);
      ScriptedRandom src;
      src.RepeatFloat(v, 2);  // one factor for each neighbour
      RandomGuard guard(&src);
      g.AddRowFlash(7, c.amt);
      EXPECT_FLOAT_EQ(g.row_flash[7], c.amt);
      for (int r : {6, 8}) {
        EXPECT_GE(g.row_flash[r], c.lo - 1e-6f) << c.amt << " row " << r;
        EXPECT_LE(g.row_flash[r], c.hi + 1e-6f) << c.amt << " row " << r;
      }
    }
  }
}

TEST_F(BackgroundTest, BrokenRowFlashRequestsAreIgnoredOrBounded) {
  ScriptedRandom rnd;
  rnd.RepeatFloat(1.0f, 30);  // only the bounded request spreads, over 30 draws
  RandomGuard guard(&rnd);
  game->AddRowFlash(-1, 0.5f);
  game->AddRowFlash(15, 0.5f);
  game->AddRowFlash(3, NAN);
  game->AddRowFlash(3, -1.0f);
  for (float f : game->row_flash) EXPECT_EQ(f, 0.0f);
  game->AddRowFlash(3, 1e30f);  // finishes, and at most the bounded amount lands
  EXPECT_TRUE(std::isfinite(game->row_flash[3]));
  EXPECT_LT(game->row_flash[3], 10.0f);
}

TEST_F(BackgroundTest, FlickerDecaysLitRowsOnlyAndSparksUpwardInTheSamePass) {
  // Row 2 lit: its downward chance fails (0.9), its upward one hits (0.01)
  // and takes row 4 (0.2 < 0.5); row 4 is then visited in the same pass.
  ScriptedRandom rnd{0.9f, 0.01f, 0.2f, 0.9f, 0.9f};
  RandomGuard guard(&rnd);
  game->row_flash[2] = 0.5f;
  game->row_flash[9] = -0.01f;  // faded: skipped
  game->UpdateRowFlash();
  EXPECT_FLOAT_EQ(game->row_flash[2], 0.5f - 0.7f / 60.0f);
  EXPECT_FLOAT_EQ(game->row_flash[4], 0.15f - 0.7f / 60.0f);
  EXPECT_EQ(game->row_flash[9], -0.01f);
  EXPECT_EQ(rnd.used(), 5u);  // two draws for row 2's chances plus its half, two for row 4
}

TEST_F(BackgroundTest, FlickerDecayIsFasterAboveOneAndHasNoFloor) {
  ScriptedRandom rnd;
  rnd.RepeatFloat(0.9f, 4);  // two chances for each lit row, none taken
  RandomGuard guard(&rnd);
  game->row_flash[5] = 2.0f;
  game->row_flash[6] = 0.001f;
  game->UpdateRowFlash();
  EXPECT_FLOAT_EQ(game->row_flash[5], 2.0f - 0.7f / 60.0f * 2.0f);
  EXPECT_LT(game->row_flash[6], 0.0f);
}

TEST_F(BackgroundTest, BackgroundTimers) {
  game->score_flash = 1.0f;
  game->danger_of_dying = true;
  game->BackgroundUpdate();
  EXPECT_FLOAT_EQ(game->score_flash, 0.95f);
  EXPECT_FLOAT_EQ(game->danger_fade, 3.0f / 60.0f);
  EXPECT_FLOAT_EQ(game->pulse2, 0.1f);
  EXPECT_FLOAT_EQ(game->pulse_out2, 0.5f * sinf(0.1f) + 0.5f);
  game->danger_of_dying = false;
  for (int i = 0; i < 10; ++i) game->BackgroundUpdate();
  EXPECT_EQ(game->danger_fade, 0.0f);
  for (int i = 0; i < 100; ++i) game->BackgroundUpdate();
  EXPECT_GE(game->pulse2, 0.0f);
  EXPECT_LT(game->pulse2, 6.2831855f);
}

TEST_F(BackgroundTest, SlowMotionAddsOrRestarts) {
  game->slowmo_timer = -0.5f;
  game->AddSlowMoTime(0.1f);
  EXPECT_FLOAT_EQ(game->slowmo_timer, 0.1f);
  game->AddSlowMoTime(0.05f);
  EXPECT_FLOAT_EQ(game->slowmo_timer, 0.15f);
}

}  // namespace
}  // namespace didovi

namespace didovi {
namespace {

TEST_F(BackgroundTest, IdleWaveLiftsOutlinesNearItsCrest) {
  Grid& g = *game->grid;
  g.state = GridState::READY;
  g.didovi[1][2].alive = true;
  g.didovi[2][2].alive = false;
  g.didovi[3][2].alive = true;
  g.didovi[3][2].outline_boost = 1.5f;  // a brighter outline stays
  g.didovi[4][9].alive = true;          // far from the crest
  game->wfx_cycle = 7.0f;
  game->wfx_str = 1.0f;
  game->GridWaveEffect();
  EXPECT_FLOAT_EQ(game->wfx_cycle, 7.0f + 5.0f / 60.0f);
  const float d = std::fabs(game->wfx_cycle - 5.0f - 2.0f);
  EXPECT_FLOAT_EQ(g.didovi[1][2].outline_boost, 1.0f - d / 5.0f);
  EXPECT_EQ(g.didovi[2][2].outline_boost, 0.0f);
  EXPECT_EQ(g.didovi[3][2].outline_boost, 1.5f);
  EXPECT_EQ(g.didovi[4][9].outline_boost, 0.0f);
  // Leaving READY: the crest stands and the strength falls to 0 within half a second.
  g.state = GridState::FALLING;
  for (int i = 0; i < 30; ++i) game->GridWaveEffect();
  EXPECT_FLOAT_EQ(game->wfx_cycle, 7.0f + 5.0f / 60.0f);
  EXPECT_EQ(game->wfx_str, 0.0f);
}

TEST_F(BackgroundTest, WaveCycleWrapsAtTwentyFive) {
  game->grid->state = GridState::READY;
  game->wfx_cycle = 24.95f;
  game->GridWaveEffect();
  EXPECT_NEAR(game->wfx_cycle, 24.95f + 5.0f / 60.0f - 25.0f, 1e-5f);
}

TEST_F(BackgroundTest, MenuBackgroundFadesTheBoardUnlessPaused) {
  Block& b = game->grid->didovi[0][0];
  b.outline_boost = 1.0f;
  game->paused = true;
  game->MainBGUpdate();
  EXPECT_EQ(b.outline_boost, 1.0f);
  game->paused = false;
  game->MainBGUpdate();
  EXPECT_FLOAT_EQ(b.outline_boost, 0.95f);
}

}  // namespace
}  // namespace didovi
