// Block drawing: quads per type and shape, the held block, the creation fade,
// glows, the hint outline and the falling trail.
#include <vector>

#include "draw/atlas.h"
#include "draw/scene_fixture.h"

namespace didovi::test {
namespace {

struct QuadCase {
  ShapeType shape;
  BlockColor color;
  BlockType type;
  bool just_spawned;
  int quads;
};

// Body band (one quad per outline edge) or body square, inner line, then the
// per-cell decorations of the special types.
TEST_F(SceneTest, QuadsPerBlockTypeAndShape) {
  const QuadCase cases[] = {
      {ShapeType::_1x1, BlockColor::BLUE, BlockType::NORMAL, false, 4 + 4},
      {ShapeType::_3x1, BlockColor::RED, BlockType::NORMAL, false, 4 + 4},
      {ShapeType::_1x3, BlockColor::RED, BlockType::NORMAL, true, 4 + 4},
      {ShapeType::_2x2, BlockColor::BLUE, BlockType::NORMAL, false, 1 + 4},
      {ShapeType::_L1_BL, BlockColor::BLUE, BlockType::NORMAL, false, 6 + 6},
      {ShapeType::_L4_TR, BlockColor::RED, BlockType::NORMAL, false, 6 + 6},
      {ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY, false, 1 + 4 + 4 * 2},
      {ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY, true, 1 + 4 + 4 * 1},
      {ShapeType::_1x1, BlockColor::NONE, BlockType::GRAY, false, 1 + 4 + 2},
      {ShapeType::_1x1, BlockColor::RED, BlockType::BREAKER, false, 4 + 4 + 2},
      {ShapeType::_1x1, BlockColor::RED, BlockType::BREAKER, true, 4 + 4 + 4},
      {ShapeType::_1x3, BlockColor::BLUE, BlockType::BUSTER, false, 4 + 4 + 3 * 2},
      {ShapeType::_1x3, BlockColor::BLUE, BlockType::BUSTER, true, 4 + 4 + 3 * 1},
      {ShapeType::_2x1, BlockColor::RED, BlockType::LOCKED, false, 4 + 4 + 2 * 3},
      {ShapeType::_2x1, BlockColor::RED, BlockType::LOCKED, true, 4 + 4 + 2 * 2},
  };
  for (const QuadCase& c : cases) {
    Block& b = Put(3, 5, c.shape, c.color, c.type);
    b.just_spawned = c.just_spawned;
    EXPECT_EQ(SoloQuads(b), c.quads) << "shape " << static_cast<int>(c.shape) << " type " << static_cast<int>(c.type)
                                     << (c.just_spawned ? " just spawned" : "");
    b.RemoveShapeFromGrid();
    b.alive = false;
  }
}

TEST_F(SceneTest, HeldBlockDrawsGhostBodyLineAndColumnHighlight) {
  Block& b = Put(2, 4, ShapeType::_2x1, BlockColor::BLUE);
  b.highlight = true;
  game->total_movex = 1;
  EXPECT_EQ(SoloQuads(b), 4 + 4 + 4);
  // The ghost is drawn where the drag began, one column to the left.
  const engine::Vec2 ghost_corner = P(3);  // slot 3 of the first segment: vertex 0 + corner 0 * 0.35
  EXPECT_NEAR(ghost_corner.x, (1 - 3.5f) * 69 - 33.81f + 0.35f * 13.8f, 1e-3);

  game->StartDrawing(game->url_base);
  game->DrawSoloBlockHighlight(b);
  ASSERT_EQ(game->quadIndex, 3);
  // Lines at the outer edges of both columns, the fill centred on them.
  const float x = (2 - 3.5f) * 69;
  EXPECT_NEAR((P(0).x + P(2).x) / 2, x + 102.12f, 1e-3);
  EXPECT_NEAR((P(4).x + P(6).x) / 2, x - 33.12f, 1e-3);
  EXPECT_NEAR((P(8).x + P(10).x) / 2, x + 34.5f, 1e-3);
  EXPECT_NEAR(P(10).x - P(8).x, 2 * 66.24f, 1e-3);
  EXPECT_FLOAT_EQ(C(8).a, 0.2f);
}

TEST_F(SceneTest, CreationFadeZeroDrawsEverythingTransparentButNotTheTrail) {
  Block& b = Put(4, 6, ShapeType::_1x1, BlockColor::RED, BlockType::BUSTER);
  b.create_fade = 0;
  b.dropping = true;
  grid->fall_amt = 0.5f;
  const int before = game->pm_back->next_particle;
  const int quads = SoloQuads(b);
  ASSERT_GT(quads, 0);
  for (int v = 0; v < 4 * quads; v++) EXPECT_EQ(C(v).a, 0) << "vertex " << v;
  ASSERT_EQ(game->pm_back->next_particle, before + 1);
  const ParticleStruct& trail = game->pm_back->particle[before];
  EXPECT_GT(trail.color.a, 0);
  EXPECT_EQ(trail.tex_index, GRADIENT_UD);
  EXPECT_FLOAT_EQ(trail.position.y, (7 - 6) * 69 + (0.5f - 1) * 69);
  EXPECT_FLOAT_EQ(trail.decay, 2);
}

// A new board starts its rows below 0 so that they appear one after another,
// with a strong glow: such a block is not shown yet, its body band stays
// inside the outline, and nothing of it is opaque.
TEST_F(SceneTest, BlockWithFadeBelowZeroIsNotShownYet) {
  Block& b = Put(2, 14, ShapeType::_2x1, BlockColor::RED, BlockType::BREAKER);
  b.just_spawned = true;
  b.create_fade = -0.2f * 14;
  b.landing_glow = 2.0f * 14 * 14 + 15;
  const int quads = SoloQuads(b);
  ASSERT_GT(quads, 0);
  const float x0 = (2 - 3.5f) * 69 - 33.81f, x1 = (3 - 3.5f) * 69 + 33.81f;
  for (int v = 0; v < 4 * quads; v++) {
    EXPECT_EQ(C(v).a, 0) << "vertex " << v;
    EXPECT_GE(P(v).x, x0 - 1e-3) << "vertex " << v;
    EXPECT_LE(P(v).x, x1 + 1e-3) << "vertex " << v;
  }
  game->StartDrawing(game->url_base);
  b.just_spawned = false;
  game->DrawSoloBlockAdd(b);
  for (int v = 0; v < 4 * game->quadIndex; v++) EXPECT_EQ(C(v).a, 0) << "glow vertex " << v;
}

TEST_F(SceneTest, GlowPassOnlyForGrayAndBreakerCells) {
  Block& gray = Put(0, 0, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY);
  Block& breaker = Put(4, 0, ShapeType::_1x1, BlockColor::BLUE, BlockType::BREAKER);
  Block& normal = Put(6, 0, ShapeType::_1x1, BlockColor::BLUE);
  normal.landing_glow = 1;
  const struct {
    Block* b;
    int quads;
  } cases[] = {{&gray, 4}, {&breaker, 4}, {&normal, 0}};
  for (const auto& c : cases) {
    game->StartDrawing(game->url_base);
    game->DrawSoloBlockAdd(*c.b);
    EXPECT_EQ(game->quadIndex, c.quads);
  }
  breaker.just_spawned = true;
  game->StartDrawing(game->url_base);
  game->DrawSoloBlockAdd(breaker);
  EXPECT_EQ(game->quadIndex, 0);
}

TEST_F(SceneTest, HintOutlineAtTheTargetOnlyWhileAHintIsSet) {
  Put(1, 2, ShapeType::_1x1, BlockColor::BLUE);
  QGame::HINT_COL = -1;
  game->StartDrawing(game->url_base);
  game->DrawDidovi();
  const int without = game->quadIndex;
  EXPECT_EQ(without, 8);

  QGame::HINT_COL = 6;
  QGame::HINT_ROW = 2;
  QGame::ORIG_COL = 1;
  game->StartDrawing(game->url_base);
  game->DrawDidovi();
  ASSERT_EQ(game->quadIndex, without + 4);
  // The first quad is the outline band at (6, 2) in the blue hint colour.
  const float cx = (6 - 3.5f) * 69, cy = (7 - 2) * 69;
  EXPECT_NEAR(P(2).x, cx - 33.81f + 0.3f * 13.8f, 1e-3);
  EXPECT_NEAR(P(2).y, cy - 33.81f + 0.3f * 13.8f, 1e-3);
  EXPECT_EQ(C(0).r, game->C_b6.r);
  EXPECT_EQ(C(0).a, 1);
}

TEST_F(SceneTest, PausedSpeedGameFadesTheWholeBlockPass) {
  Put(1, 2, ShapeType::_1x1, BlockColor::BLUE);
  game->speed_mode = true;
  game->game_state = GameState::GS_GAMEPLAY;
  game->StartDrawing(game->url_base);
  game->DrawDidovi();
  EXPECT_FLOAT_EQ(game->pause_speed_fade, 1);
  std::vector<float> full;
  for (int q = 0; q < game->quadIndex; q++) full.push_back(C(4 * q).a);

  game->paused = true;
  game->StartDrawing(game->url_base);
  game->DrawDidovi();
  EXPECT_FLOAT_EQ(game->pause_speed_fade, 0.9f);
  ASSERT_EQ(game->quadIndex, static_cast<int>(full.size()));
  for (int q = 0; q < game->quadIndex; q++)
    for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(C(4 * q + k).a, 0.9f * full[q]) << "quad " << q;
}

}  // namespace
}  // namespace didovi::test
