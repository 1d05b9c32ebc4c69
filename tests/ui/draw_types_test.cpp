// draw_types_test.cpp - every element type draws within its batch: with room
// it writes quads, with a nearly full batch it writes only what fits, and a
// transparent element draws nothing. Also the HUD's badges: a count below 1
// shows the watch-ad mark instead of a number.
#include <gtest/gtest.h>

#include <vector>

#include "draw/atlas.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

class DrawTypesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    BuildAtlas0(game->atlas[0]);
    game->cur_atlas = &game->atlas[0];
    for (int c = 32; c <= 126; ++c) rows[c - 32] = {c, (c % 10) * 50, (c / 10) * 50, 40, 60, 1, 25, 48};
    for (int f = 0; f < QGame::NUM_FONTS; ++f) {
      game->font[f].LoadGlyphTable(rows, 95);
      game->font[f].InitTextUVs(game->atlas[0], GAMEFONT2_0);
    }
    game->cur_font = &game->font[2];
  }
  void Open(int capacity) {
    verts.assign(4 * capacity, {});
    uvs.assign(4 * capacity, {});
    cols.assign(4 * capacity, {});
    game->vertices = verts.data();
    game->UVs = uvs.data();
    game->colors = cols.data();
    game->numTotalQuads = capacity;
    game->quadIndex = 0;
  }
  UIElement& Make(UIElementType t, float alpha = 1) {
    const int s = game->ui_front->CreateUIElement({0, 0}, 4000, t, "TEXT", "MORE", "LAST", "", -1);
    UIElement& e = game->ui_front->ui_element[s];
    e.alpha = alpha;
    e.rotation = 1.2f;
    return e;
  }
  GlyphRow rows[95];
  std::vector<engine::Vec3> verts;
  std::vector<engine::Vec2> uvs;
  std::vector<engine::Color> cols;
};

TEST_F(DrawTypesTest, EveryTypeDrawsWithinItsBatch) {
  game->danger_fade = 1;
  game->game_score = 123456;
  game->high_scores[0] = {5000, 1, 2, 2026};
  for (int t = 0; t < static_cast<int>(UIElementType::NUM_UIELEMENT_TYPES); t++) {
    SCOPED_TRACE(t);
    UIElement& e = Make(static_cast<UIElementType>(t));
    Open(2000);
    e.Draw();
    EXPECT_GT(game->quadIndex, 0);
    const int full = game->quadIndex;
    Open(full / 2);
    e.Draw();
    EXPECT_LE(game->quadIndex, full / 2);
    Open(2000);
    e.alpha = 0;
    e.Draw();
    EXPECT_EQ(game->quadIndex, 0);
    e.alive = false;
  }
}

TEST_F(DrawTypesTest, BadgeShowsTheWatchMarkForAnEmptyCounter) {
  UIElement& e = Make(UIElementType::HUD);
  engine::Vec2 lt, rb;
  ASSERT_TRUE(game->SpriteUV(ICON_WATCH1, lt, rb));
  auto watch_quads = [&] {
    int n = 0;
    for (int q = 0; q < game->quadIndex; q++) n += uvs[4 * q + 1].x == lt.x && uvs[4 * q + 1].y == lt.y;
    return n;
  };
  for (int count : {0, 3}) {
    Open(40);
    e.DrawCounterIcon({0, 0}, count < 1 ? -1 : count, false, false);
    EXPECT_EQ(watch_quads(), count < 1 ? 1 : 0) << count;
  }
}

}  // namespace
}  // namespace didovi::test
