// Colour palettes: values, derived shades, the blend between palettes and the random change.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/qgame.h"
#include "draw/color_util.h"
#include "engine/random.h"
#include "engine/time.h"
#include "support/scripted_random.h"

namespace didovi {
namespace {

using engine::Color;

using test::ScriptedRandom;

class PaletteTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Random::SetSource(nullptr); }
  std::unique_ptr<QGame> game = std::make_unique<QGame>(nullptr);
};

// From palette 3 (hue_a 0) to palette 5 (hue_a 0.747) the hue goes the short
// way: down from 1 through 0.9, never through 0.5.
TEST_F(PaletteTest, HueBlendsTheShortWayRound) {
  game->cp_prev = 3;
  game->cp_active = 5;
  const struct {
    float amt, hue_a;
  } cases[] = {{1.0f, 1.0f}, {0.6f, 0.8988f}, {0.5f, 0.8735f}, {0.0f, 0.747f}};
  for (const auto& c : cases) {
    game->UpdateColorAnim(c.amt);
    EXPECT_NEAR(game->hue_a, c.hue_a, 1e-5f) << c.amt;
  }
  // The other way: hue_b from 0.636 (palette 3) to 0.058 (palette 5) goes up past 1.
  game->UpdateColorAnim(0.5f);
  EXPECT_NEAR(game->hue_b, 0.058f + 1.0f + (0.636f - 1.058f) * 0.5f, 1e-5f);
  // At weight 0 the active palette shows (up to the rounding of a hue folded back from above 1).
  game->UpdateColorAnim(0.0f);
  QGame fresh(nullptr);
  fresh.SetColorInstant(5);
  EXPECT_EQ(game->C_a3, fresh.C_a3);
  EXPECT_NEAR(game->C_b5.g, fresh.C_b5.g, 1e-5f);
}

TEST_F(PaletteTest, SetCpValuesTable) {
  const struct {
    int cp, active;
    float hue_a, bri_b;
  } cases[] = {{0, 0, 0.403f, 0.99f}, {4, 0, 0.483f, 0.99f}, {6, 0, 0.5f, 1.0f},  {-1, 3, 0.0f, 0.68f},
               {7, 0, 0.13f, 0.99f},  {-5, 0, 0.13f, 0.99f}, {-1, 9, 0.13f, 0.99f}};
  for (const auto& c : cases) {
    game->cp_active = c.active;
    game->SetCPValues(c.cp);
    EXPECT_FLOAT_EQ(game->hue_a, c.hue_a) << c.cp;
    EXPECT_FLOAT_EQ(game->bri_b, c.bri_b) << c.cp;
  }
}

TEST_F(PaletteTest, DerivedShadesAndGlowAlphas) {
  game->SetColorInstant(0);
  EXPECT_EQ(game->C_a0, HSBToRGB(0.403f, 0.67f, 0.85f * 0.75f));
  EXPECT_EQ(game->C_b5, HSBToRGB(0.95f, 0.67f * 0.75f, 0.99f));
  EXPECT_FLOAT_EQ(game->C_a6.a, 1.12f);
  EXPECT_FLOAT_EQ(game->C_a7.a, 1.25f);
  EXPECT_FLOAT_EQ(game->C_b7.r, game->C_b5.r * 1.25f);
  EXPECT_EQ(game->C_bg, game->C_b0);
  EXPECT_EQ(game->C_c1, HSBToRGB(0.54f, 0.71f * 1.1f, 0.96f * 0.9f));
  EXPECT_EQ(game->C_hi1, HSBToRGB(0.54f, 0.71f * 0.9f, 0.96f * 1.1f));
  EXPECT_EQ(game->C_ha5, HSBToRGB(0.0f, 0.6f * 1.1f, 0.99f * 0.9f));
  EXPECT_EQ(game->C_gray2, Color(0.35f, 0.35f, 0.35f, 1));
}

TEST_F(PaletteTest, RandomChangeTakesLowestOrSecondLowestCandidate) {
  const struct {
    float roll;
    int choice;
  } cases[] = {{0.3f, 4}, {0.7f, 3}, {0.5f, 3}};
  for (const auto& c : cases) {
    ScriptedRandom rnd{c.roll};
    engine::Random::SetSource(&rnd);
    game->cp_active = 0;
    game->random_prev_color1 = 1;
    game->random_prev_color2 = 2;
    game->randomize_colors = false;  // not consulted
    game->RandomizeColors(0);
    EXPECT_EQ(game->cp_active, c.choice) << c.roll;
    EXPECT_EQ(game->cp_prev, 0);
    EXPECT_EQ(game->cp_anim, 1.0f);
    EXPECT_EQ(game->random_prev_color1, 0);
    EXPECT_EQ(game->random_prev_color2, 1);
  }
}

TEST_F(PaletteTest, CustomPaletteStaysThroughARandomChange) {
  ScriptedRandom rnd;  // no draw at all
  engine::Random::SetSource(&rnd);
  game->cp_active = 6;
  game->random_prev_color1 = 1;
  game->RandomizeColors(0);
  EXPECT_EQ(game->cp_active, 6);
  EXPECT_EQ(game->cp_anim, 0.0f);
  EXPECT_EQ(game->random_prev_color1, 1);
  EXPECT_EQ(rnd.used(), 0u);
}

TEST_F(PaletteTest, GetColorsLeavesBaseValuesAtThatPalette) {
  game->SetColorInstant(0);
  const Color a5 = game->C_a5;
  Color c1, c2;
  game->GetColors(2, c1, c2);
  EXPECT_EQ(c1, HSBToRGB(0.447f, 0.96f * 0.9f, 0.99f * 0.9f));
  EXPECT_EQ(c2, HSBToRGB(0.783f, 0.7f * 0.9f, 1.0f * 0.9f));
  EXPECT_FLOAT_EQ(game->hue_a, 0.447f);
  EXPECT_EQ(game->C_a5, a5);  // not recomputed
  EXPECT_STREQ(QGame::GetColorName(3), "HALCYON");
  EXPECT_STREQ(QGame::GetColorName(0), "ROYAL");
}

}  // namespace
}  // namespace didovi

namespace didovi {
namespace {

TEST_F(PaletteTest, RandomChangeRequestsAStandardDropShake) {
  test::ScriptedRandom rnd{0.9f};
  test::RandomGuard guard(&rnd);
  game->cp_active = 1;
  game->random_prev_color1 = 2;
  game->random_prev_color2 = 3;
  const int slot = game->camera->next_shake;
  game->camera->type_frame_count[static_cast<int>(CameraShakeType::STANDARD_DROP)] = 9;
  game->RandomizeColors(0);  // not held back by the per-frame limit
  EXPECT_EQ(game->cp_active, 0);
  EXPECT_TRUE(game->camera->shake_active[slot]);
  EXPECT_EQ(game->camera->shake_type[slot], CameraShakeType::STANDARD_DROP);
}

// Shade 0..4 of a block: C_a0, a1, a3, a5, a7 for red, the b shades for blue,
// C_c1..c5 for colourless blocks, C_red for any other index.
TEST_F(PaletteTest, BlockShadesComeFromThePalette) {
  game->SetColorInstant(2);
  Block& b = game->grid->didovi[3][4];
  const struct {
    BlockColor color;
    int idx;
    const Color* want;
  } cases[] = {
      {BlockColor::RED, 0, &game->C_a0},  {BlockColor::RED, 2, &game->C_a3},  {BlockColor::RED, 4, &game->C_a7},
      {BlockColor::BLUE, 1, &game->C_b1}, {BlockColor::BLUE, 3, &game->C_b5}, {BlockColor::NONE, 0, &game->C_c1},
      {BlockColor::NONE, 4, &game->C_c5}, {BlockColor::RED, 5, &game->C_red}, {BlockColor::BLUE, -1, &game->C_red},
  };
  for (const auto& c : cases) {
    b.color = c.color;
    EXPECT_EQ(b.GetColor(c.idx), *c.want) << static_cast<int>(c.color) << " " << c.idx;
  }
  b.color = BlockColor::RED;
  EXPECT_FLOAT_EQ(b.GetColor(4).a, 1.25f);
}

// The controller's frame step blends the palette: the weight falls 0.2 a
// second and the colours follow its cube, ending on the active palette.
TEST_F(PaletteTest, PaletteBlendFinishesOnTheActivePalette) {
  game->SetColorInstant(3);
  game->StartColorAnim(5);
  EXPECT_EQ(game->cp_prev, 3);
  EXPECT_EQ(game->cp_anim, 1.0f);
  game->next_game_state = GameState::GS_NOTIFY;  // a screen that does nothing of its own
  engine::Time::SetFixedDelta(1.0f / 60.0f);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; i++) {
      engine::Time::BeginFrame();
      game->Update();
    }
  };
  // hue_a from palette 3's 0 (taken as 1, the short way) to palette 5's 0.747;
  // bri_b from 0.68 to 0.99.
  const struct {
    int frames;  // in all, at 1/60 s
    float anim, hue_a, bri_b;
  } steps[] = {
      {1, 1 - 0.2f / 60, 0.747f + 0.253f * 0.99003334f, 0.99f - 0.31f * 0.99003334f},
      {149, 0.5f, 0.747f + 0.253f * 0.125f, 0.99f - 0.31f * 0.125f},
      {75, 0.25f, 0.747f + 0.253f * 0.015625f, 0.99f - 0.31f * 0.015625f},
      {76, 0.0f, 0.747f, 0.99f},  // the last frame takes the rounding left over
  };
  for (const auto& st : steps) {
    frames(st.frames);
    EXPECT_NEAR(game->cp_anim, st.anim, 2e-5f) << "after " << st.frames << " more frames";
    EXPECT_NEAR(game->hue_a, st.hue_a, 1e-4f) << st.anim;
    EXPECT_NEAR(game->bri_b, st.bri_b, 1e-4f) << st.anim;
  }
  EXPECT_EQ(game->cp_anim, 0.0f) << "five seconds";
  QGame fresh(nullptr);
  fresh.SetColorInstant(5);
  EXPECT_NEAR(game->C_b3.r, fresh.C_b3.r, 1e-6f) << "the active palette's colours";
  game->hue_a = 0.1f;
  frames(1);
  EXPECT_EQ(game->hue_a, 0.1f) << "no blend once the weight is 0";
  engine::Time::SetFixedDelta(0);
}

}  // namespace
}  // namespace didovi
