// Tutorial marks: the sliding outline, the hand and the arrows appear while a
// movable block is off its target and fade once it is there.
#include "draw/atlas.h"
#include "draw/scene_fixture.h"

namespace didovi::test {
namespace {

class TutorialMarksTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    game->tutorial_state = TutorialState::START;
    Block& b = Put(2, 0, ShapeType::_1x1, BlockColor::RED);
    b.can_move = true;
  }
  // Quads of one tutorial pass.
  int Marks() {
    game->StartDrawing(game->url_overlay);
    game->DrawTutorialMarks();
    return game->quadIndex;
  }
};

// Outline band (4), hand (3: shadow, hand, tint), arrows (3: shadow, outer, inner).
TEST_F(TutorialMarksTest, OffTargetBlockGetsOutlineHandAndArrowsThatFadeIn) {
  QGame::HINT_COL = 5;
  QGame::HINT_ROW = 0;
  QGame::ORIG_COL = 2;
  for (int f = 1; f <= 25; f++) {
    EXPECT_EQ(Marks(), 4 + 3 + 3) << "frame " << f;
    EXPECT_NEAR(game->tutorial_arrow_fade, std::min(1.0f, 0.05f * f), 1e-5) << "frame " << f;
  }
  EXPECT_FLOAT_EQ(game->tutorial_arrow_fade, 1);
  // The hand is quad 5 (after the 4 band quads and the shadow), in white at fade^2 x envelope.
  const float t = game->tutorial_cycle;
  ASSERT_GT(t, 3.14159265f / 6);
  ASSERT_LT(t, 5.759587f);
  EXPECT_FLOAT_EQ(game->colors[4 * 5].a, 1);
  // The arrows point right, toward column 5.
  const engine::Vec2 inner = P(4 * 9);
  EXPECT_GT(inner.x, (2 - 3.5f) * 69);
}

TEST_F(TutorialMarksTest, OnTargetBlockDrawsNothingAndLowersTheFade) {
  game->tutorial_arrow_fade = 0.5f;
  QGame::HINT_COL = 2;
  QGame::ORIG_COL = 2;
  EXPECT_EQ(Marks(), 0);
  EXPECT_FLOAT_EQ(game->tutorial_arrow_fade, 0.45f);
  QGame::HINT_COL = -1;  // no hint: the fade still falls per movable block
  Block& other = Put(6, 0, ShapeType::_1x1, BlockColor::BLUE);
  other.can_move = true;
  EXPECT_EQ(Marks(), 0);
  EXPECT_FLOAT_EQ(game->tutorial_arrow_fade, 0.35f);
  for (int f = 0; f < 10; f++) Marks();
  EXPECT_EQ(game->tutorial_arrow_fade, 0);
}

TEST_F(TutorialMarksTest, CycleWrapsAndTheBlockPassDrawsMarksOnlyDuringTheTutorial) {
  QGame::HINT_COL = 5;
  QGame::ORIG_COL = 2;
  game->tutorial_cycle = 6.25f;
  Marks();
  EXPECT_NEAR(game->tutorial_cycle, 6.33f - 6.28318531f, 1e-5);

  game->StartDrawing(game->url_base);
  game->DrawDidovi();
  const int during = game->quadIndex;
  game->tutorial_state = TutorialState::COLOR_LINE;
  const float cycle = game->tutorial_cycle;
  game->StartDrawing(game->url_base);
  game->DrawDidovi();
  EXPECT_EQ(game->quadIndex, during - 10) << "the hint outline stays, the marks go";
  EXPECT_EQ(game->tutorial_cycle, cycle);
}

struct HandCase {
  float t;
  int dir;
  bool part2;
  float size;
  float dy;
  float alpha;  // before squaring
};

TEST_F(SceneTest, TutorialHandSizeOffsetAndAlphaEnvelope) {
  const float pi = 3.14159265f;
  const HandCase cases[] = {
      {pi / 2, 1, false, ((2 * pi - pi / 2) * 0.2f / pi + 0.8f) * 65, 20 * std::cos(pi / 2) + 70, 1},
      {pi / 12, 1, false, ((2 * pi - pi / 12) * 0.2f / pi + 0.8f) * 65, 20 * std::cos(pi / 12) + 70, 0.5f},
      {6.0f, 2, true, 65, 50, (2 * pi - 6.0f) / (pi / 6)},
      {pi, 0, false, 65, 50, 1},
      {pi / 6, 0, false, (1 + 0.05f * (5 * pi / 6) * (5 * pi / 6)) * 65, 8 * (5 * pi / 6) * (5 * pi / 6) + 50, 0.5f},
  };
  for (const HandCase& c : cases) {
    game->tutorial_cycle = c.t;
    game->StartDrawing(game->url_overlay);
    game->DrawTutorialHand({100, 200}, 0.8f, c.part2, c.dir);
    ASSERT_EQ(game->quadIndex, 3);
    const float a = 0.8f * c.alpha;
    const engine::Vec2 lo = P(4), hi = P(6);  // quad 1, the hand itself
    EXPECT_NEAR((hi.x - lo.x) / 2, c.size, 1e-3) << c.t;
    EXPECT_NEAR((lo.y + hi.y) / 2, 200 + c.dy, 1e-3) << c.t;
    EXPECT_NEAR(game->colors[4].a, a * a, 1e-5) << c.t;
    EXPECT_NEAR(game->colors[0].a, 0.15f * a * a, 1e-5) << c.t;
    if (c.part2) {
      EXPECT_NEAR((lo.x + hi.x) / 2, 100 + c.dir * 21.96338f * (c.t - pi), 1e-3);
    }
  }
}

}  // namespace
}  // namespace didovi::test
