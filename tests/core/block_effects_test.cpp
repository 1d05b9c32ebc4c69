// Block effects that only the board's own rules reach: the one-cell creation
// burst and the second split flash of a single block.
#include <gtest/gtest.h>

#include "support/core_fixture.h"
#include "support/scripted_random.h"

namespace didovi::test {
namespace {

using BlockEffects = CoreTest;

TEST_F(BlockEffects, CreateBurstOnOneCellPutsTwoShrinkingSquaresBehindTheBlocks) {
  Block& b = Place(*grid, 3, 5, ShapeType::_2x1, BlockColor::RED);
  game->C_a5 = {0.3f, 0.2f, 0.1f, 1};  // red shade 3
  game->C_a7 = {0.9f, 0.8f, 0.7f, 1};  // red shade 4
  ParticleManager& back = *game->pm_back;
  const int first = back.next_particle;
  const int before = back.LiveCount();
  const int front_before = game->pm_front->LiveCount();
  {
    // alpha 1, decay 1, alpha 2, decay 2, each as a fraction of its range
    ScriptedRandom script{0.0f, 1.0f, 1.0f, 0.0f};
    RandomGuard guard(&script);
    b.PlayCreateEffect(2, 1);  // the cell right of the anchor: (4, 5)
  }
  ASSERT_EQ(back.LiveCount(), before + 2);
  EXPECT_EQ(game->pm_front->LiveCount(), front_before);
  const ParticleStruct& p1 = back.particle[first];
  const ParticleStruct& p2 = back.particle[first + 1];
  for (const ParticleStruct* p : {&p1, &p2}) {
    EXPECT_FLOAT_EQ(p->position.x, 34.5f);
    EXPECT_FLOAT_EQ(p->position.y, 138.0f);
    EXPECT_FLOAT_EQ(p->scale.x, 30.36f);
    EXPECT_EQ(p->tex_index, BOX_SOLID1);
  }
  EXPECT_EQ(p1.c1, ParticleRgb(game->C_a5));  // the flicker ends keep the shade's rgb
  EXPECT_EQ(p2.c1, ParticleRgb(game->C_a7));
  EXPECT_FLOAT_EQ(p1.alpha, 0.4f * 25 / 35);
  EXPECT_FLOAT_EQ(p1.decay, 1.2f);
  EXPECT_FLOAT_EQ(p1.growth.x, -0.05f);
  EXPECT_FLOAT_EQ(p2.alpha, 0.5f * 25 / 35);
  EXPECT_FLOAT_EQ(p2.decay, 0.6f);
  EXPECT_FLOAT_EQ(p2.growth.x, -0.1f);
}

TEST_F(BlockEffects, DestroyAnimFlashesOnlyABlockMarkedInThisPassAndOnce) {
  Block& marked = Place(*grid, 2, 0, ShapeType::_1x1, BlockColor::BLUE);
  Block& plain = Place(*grid, 5, 0, ShapeType::_1x1, BlockColor::BLUE);
  marked.play_shatter_anim = true;
  marked.landing_glow = 1;
  plain.landing_glow = 1;
  const int before = game->pm_front->LiveCount();

  plain.PlayDestroyAnim();
  EXPECT_EQ(game->pm_front->LiveCount(), before);
  EXPECT_FLOAT_EQ(plain.landing_glow, 1);

  const int slot = game->pm_front->next_particle;
  marked.PlayDestroyAnim();
  EXPECT_EQ(game->pm_front->LiveCount(), before + 1);
  EXPECT_FLOAT_EQ(marked.landing_glow, 1.2f);
  // An outline the size of the cell's face, fully opaque at first.
  const ParticleStruct& flash = game->pm_front->particle[slot];
  EXPECT_EQ(flash.tex_index, BOX_OUTLINE2);
  EXPECT_FLOAT_EQ(flash.alpha, 1);
  EXPECT_FLOAT_EQ(flash.scale.x, 31.05f * 0.95f);
  EXPECT_EQ(flash.position, marked.GetCenterPos());
  EXPECT_FALSE(marked.play_shatter_anim);

  marked.PlayDestroyAnim();
  EXPECT_EQ(game->pm_front->LiveCount(), before + 1) << "the mark is used up";
}

}  // namespace
}  // namespace didovi::test
