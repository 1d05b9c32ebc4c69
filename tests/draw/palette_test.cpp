// Colour palettes: values, derived shades, the blend between palettes and the random change.
#include <gtest/gtest.h>

#include <memory>

#include "core/qgame.h"
#include "draw/color_util.h"
#include "engine/random.h"
#include "scripted_random.h"

namespace didovi {
namespace {

using engine::Color;

using testing::ScriptedRandom;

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
  ScriptedRandom rnd{0.1f};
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
