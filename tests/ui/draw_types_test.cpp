// draw_types_test.cpp - every element type draws within its batch: with room
// it writes quads, with a nearly full batch it writes only what fits, and a
// transparent element draws nothing. Also the HUD's badges: a count below 1
// shows the watch-ad mark instead of a number. Then the shared routines no
// screen draws yet: large shadowed text, backdrops, the large title strip,
// the selectable colour swatch, and the fade helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "draw/atlas.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Gives the game an atlas, fonts and a quad batch whose memory belongs to the fixture. The game
// holds raw pointers into the vectors, so a test calls Open before each drawing it wants to look
// at.
class DrawTypesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    BuildAtlas0(game->atlas[0]);
    game->cur_atlas = &game->atlas[0];
    // One row for each printable ASCII code, 95 in all, on a grid of 50 units. 'A' is 65, so it
    // goes to index 33 with 5 * 50 = 250 and 6 * 50 = 300. The other numbers are the same for
    // every glyph.
    for (int c = 32; c <= 126; ++c) rows[c - 32] = {c, (c % 10) * 50, (c / 10) * 50, 40, 60, 1, 25, 48};
    for (int f = 0; f < QGame::NUM_FONTS; ++f) {
      game->font[f].LoadGlyphTable(rows, 95);
      game->font[f].InitTextUVs(game->atlas[0], GAMEFONT2_0);
    }
    game->cur_font = &game->font[2];
  }
  // A quad takes four vertices, so each vector gets 4 * capacity entries. assign clears the old
  // contents and may move the storage, so the pointers are set again each time. The previous batch
  // is lost, and a test that compares two drawings copies the first one out.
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
    // Set by hand because no Update runs to fade the element in.
    e.alpha = alpha;
    // The praise popup keeps its size in this field, 1.03 to 1.5 in the popup tests, so it gets a
    // value from that range here.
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
  // Walks the enum by number, which needs its values to run without gaps from 0 up to
  // NUM_UIELEMENT_TYPES.
  for (int t = 0; t < static_cast<int>(UIElementType::NUM_UIELEMENT_TYPES); t++) {
    SCOPED_TRACE(t);
    UIElement& e = Make(static_cast<UIElementType>(t));
    Open(2000);
    e.Draw();
    EXPECT_GT(game->quadIndex, 0);
    const int full = game->quadIndex;
    // The first drawing tells how many quads the type needs; half of that is sure to be too little
    // room. The vectors are just as small, so a quad past the limit would be written outside them.
    Open(full / 2);
    e.Draw();
    EXPECT_LE(game->quadIndex, full / 2);
    Open(2000);
    e.alpha = 0;
    e.Draw();
    EXPECT_EQ(game->quadIndex, 0);
    // Frees the slot at once, with no fade, so that the types don't pile up in the pool.
    e.alive = false;
  }
}

TEST_F(DrawTypesTest, BadgeShowsTheWatchMarkForAnEmptyCounter) {
  UIElement& e = Make(UIElementType::HUD);
  engine::Vec2 lt, rb;
  ASSERT_TRUE(game->SpriteUV(ICON_WATCH1, lt, rb));
  auto watch_quads = [&] {
    int n = 0;
    // Vertex 1 of a quad carries the left-top corner of its sprite, so equal coordinates mark the
    // quads that show the watch icon. The comparison adds 0 or 1 to the count.
    for (int q = 0; q < game->quadIndex; q++) n += uvs[4 * q + 1].x == lt.x && uvs[4 * q + 1].y == lt.y;
    return n;
  };
  for (int count : {0, 3}) {
    Open(40);
    // The caller turns a count below 1 into -1, as here for 0, and that value brings up the mark.
    // A count of 3 must draw no mark at all.
    e.DrawCounterIcon({0, 0}, count < 1 ? -1 : count, false, false);
    EXPECT_EQ(watch_quads(), count < 1 ? 1 : 0) << count;
  }
}

// Game-space bounds of quad q of the batch.
struct QuadBox {
  float x0, x1, y0, y1;
};

class ElementRoutinesTest : public DrawTypesTest {
 protected:
  // Vertex y is game y negated, so it is turned back here. The limits start inside out, at 1e9 and
  // -1e9, so the first vertex replaces them and the order of the corners doesn't matter.
  QuadBox Box(int q) const {
    QuadBox b{1e9f, -1e9f, 1e9f, -1e9f};
    for (int v = 4 * q; v < 4 * q + 4; v++) {
      b.x0 = std::min(b.x0, verts[v].x);
      b.x1 = std::max(b.x1, verts[v].x);
      b.y0 = std::min(b.y0, -verts[v].y);
      b.y1 = std::max(b.y1, -verts[v].y);
    }
    return b;
  }
};

TEST_F(ElementRoutinesTest, LargeShadowIsTheLargeTextInBlackMovedTwoUnitsPerScale) {
  UIElement& e = Make(UIElementType::BASIC_TEXT, 0.5f);
  const engine::Color c{0.2f, 0.4f, 0.6f, 1};
  Open(100);
  e.DrawStringLarge("AB", {10, 20}, 0.5f, StringOffset::LEFT, c, 0.8f);
  const int n = game->quadIndex;
  ASSERT_GT(n, 0);
  // Copied because the next Open clears the batch.
  const std::vector<engine::Vec3> plain_verts(verts.begin(), verts.begin() + 4 * n);
  const std::vector<engine::Color> plain_cols(cols.begin(), cols.begin() + 4 * n);

  Open(100);
  e.DrawStringLargeShadow("AB", {10, 20}, 0.5f, StringOffset::LEFT, c, 0.8f);
  // The shadow takes the first n quads and the text the next n, so the text is drawn over it. At
  // scale 0.5 the shift of two units per scale comes to 1 unit on both axes.
  ASSERT_EQ(game->quadIndex, 2 * n);
  const engine::Color& k = game->C_black;
  for (int v = 0; v < 4 * n; v++) {
    EXPECT_FLOAT_EQ(verts[v].x, plain_verts[v].x + 1) << v;
    EXPECT_FLOAT_EQ(-verts[v].y, -plain_verts[v].y + 1) << v;
    // The factors multiply to 0.08. The shadow takes only its red, green and blue from C_black.
    EXPECT_EQ(cols[v], (engine::Color{k.r, k.g, k.b, 0.5f * 0.5f * 0.8f * 0.4f})) << v;
    EXPECT_EQ(verts[4 * n + v], plain_verts[v]) << "the text itself, over the shadow";
    EXPECT_EQ(cols[4 * n + v], plain_cols[v]);
  }
}

TEST_F(ElementRoutinesTest, BackdropIsAnInsetFillUnderAnOutline) {
  UIElement& e = Make(UIElementType::BASIC_TEXT, 0.5f);
  const engine::Color fill{0.1f, 0.2f, 0.3f, 1}, line{0.7f, 0.8f, 0.9f, 1};
  Open(20);
  e.DrawBackdrop({0, 100}, 30, 200, fill, line);
  // Three quads make the fill and three the outline, so quad 3, vertex 12, is the first of the
  // outline.
  ASSERT_EQ(game->quadIndex, 6);
  engine::Vec2 solid_lt, solid_rb, outline_lt, outline_rb;
  ASSERT_TRUE(game->SpriteUV(BOX_SOLID1, solid_lt, solid_rb));
  ASSERT_TRUE(game->SpriteUV(BOX_OUTLINE2, outline_lt, outline_rb));
  const QuadBox f0 = Box(0), f2 = Box(2), o0 = Box(3), o2 = Box(5);
  // The 30 is a half height: the outline starts at 100 - 30 = 70, and the fill, 5 units further
  // in, runs from 75 to 125. Sideways the 200 is halved and the half height added, which gives 100
  // + 30 = 130 for the outline and 125 for the fill.
  EXPECT_FLOAT_EQ(f0.y0, 75);
  EXPECT_FLOAT_EQ(f0.y1, 125);
  EXPECT_FLOAT_EQ(f0.x0, -125);
  EXPECT_FLOAT_EQ(f2.x1, 125);
  EXPECT_FLOAT_EQ(o0.y0, 70);
  EXPECT_FLOAT_EQ(o0.x0, -130);
  EXPECT_FLOAT_EQ(o2.x1, 130);
  EXPECT_EQ(cols[0], (engine::Color{fill.r, fill.g, fill.b, 0.4f}));
  EXPECT_EQ(cols[12], (engine::Color{line.r, line.g, line.b, 0.5f}));
  EXPECT_FLOAT_EQ(uvs[1].x, solid_lt.x);
  EXPECT_FLOAT_EQ(uvs[13].x, outline_lt.x);
}

TEST_F(ElementRoutinesTest, LargeTitleCentresOneTextAndSplitsTwo) {
  UIElement& e = Make(UIElementType::BASIC_TEXT, 1);
  // The text quads of a title, and those of the shadowed texts it should hold.
  auto text_after_strips = [&](auto draw) {
    Open(100);
    draw();
    EXPECT_GT(game->quadIndex, 6);
    // The strips behind a title take the first six quads, or 24 vertices, and are skipped. The
    // check above keeps this range from being empty.
    return std::vector<engine::Vec3>(verts.begin() + 24, verts.begin() + 4 * game->quadIndex);
  };
  auto texts = [&](auto draw) {
    Open(100);
    draw();
    return std::vector<engine::Vec3>(verts.begin(), verts.begin() + 4 * game->quadIndex);
  };
  const engine::Color& hi = game->C_hi3;
  // Both arguments open the same batch and the compiler may run them in either order; that works
  // because each returns a copy.
  EXPECT_EQ(text_after_strips([&] { e.DrawTitleLarge({0, 50}, "AB", "", 0.5f); }),
            texts([&] { e.DrawStringLargeShadow("AB", {0, 50}, 0.5f, StringOffset::CENTER, hi, 1); }));
  std::vector<engine::Vec3> sides = texts([&] {
    e.DrawStringLargeShadow("A", {-230, 50}, 0.5f, StringOffset::LEFT, hi, 1);
    e.DrawStringLargeShadow("B", {230, 50}, 0.5f, StringOffset::RIGHT, hi, 1);
  });
  EXPECT_EQ(text_after_strips([&] { e.DrawTitleLarge({0, 50}, "A", "B", 0.5f); }), sides);
  // The batch still holds the two-part title drawn last, whose strip starts at 50 - 30 = 20.
  EXPECT_FLOAT_EQ(Box(0).y0, 20) << "the strip is 30 units either side";
}

TEST_F(ElementRoutinesTest, ColorSwatchHitTestsItsRectangleAndDrawsAsSelected) {
  UIElement& e = Make(UIElementType::CUSTOM_MENU, 1);
  const engine::Color c1{1, 0, 0, 1}, c2{0, 0, 1, 1};
  const engine::Vec2 at{100, 200};
  // The rectangle is half open: x from 62 up to but not including 138, y from 160 up to but not
  // including 240. Swatches that touch therefore never both claim a pointer on their shared edge.
  const struct {
    engine::Vec2 pointer;
    bool greyed, dying;
    int want;
  } cases[] = {
      {{100 - 38, 200 - 40}, false, false, 4},  // low edges of (28 + 10) x (30 + 10) inside
      {{100 + 37.9f, 200 + 39.9f}, false, false, 4},
      {{100 + 38, 200}, false, false, -1},  // high edges outside
      {{100, 200 + 40}, false, false, -1},
      {{100, 200}, true, false, -1},  // greyed
      {{100, 200}, false, true, -1},  // fading out to die
  };
  for (const auto& c : cases) {
    game->touch_frames = 1;
    game->mouse_position = c.pointer;
    // Cleared for each case, or a hit from an earlier one would pass for a hit in this one.
    game->mouse_menu_selection = -1;
    e.fade_die = c.dying;
    Open(40);
    e.SelectAndDrawColorItem(at, 4, c1, c2, c.greyed, false);
    EXPECT_EQ(game->mouse_menu_selection, c.want) << c.pointer.x << ", " << c.pointer.y;
  }
  // The last case left the element dying, which would keep it from being selected below.
  e.fade_die = false;
  game->menu_selection = 4;
  Open(40);
  // Here the selected state is passed in directly; SelectAndDrawColorItem has to reach the same
  // colours by itself from menu_selection being 4.
  e.DrawColorItem(at, c1, c2, true, false, true);
  const std::vector<engine::Color> selected(cols.begin(), cols.begin() + 4 * game->quadIndex);
  Open(40);
  e.SelectAndDrawColorItem(at, 4, c1, c2, false, true);
  EXPECT_EQ(std::vector<engine::Color>(cols.begin(), cols.begin() + 4 * game->quadIndex), selected);
}

TEST_F(ElementRoutinesTest, ComboPopupFadesTwiceAsFastAndFadeAndDieFreesTheSlot) {
  UIElement& combo = Make(UIElementType::COMBO_POPUP, 0);
  UIElement& other = Make(UIElementType::MINOR_POPUP, 0);
  combo.PostInitialize();
  other.PostInitialize();
  combo.Update();
  other.Update();
  // One update from alpha 0 shows the rate directly: 4 per second fills in a quarter of a second,
  // 2 per second in half a second.
  EXPECT_FLOAT_EQ(combo.alpha, 4 * QGame::FRAMETIME_ACTUAL);
  EXPECT_FLOAT_EQ(other.alpha, 2 * QGame::FRAMETIME_ACTUAL);

  other.alpha = 1;
  other.FadeAndDie();
  int frames = 0;
  while (other.alive && frames < 100) {
    other.Update();
    frames++;
  }
  EXPECT_FALSE(other.alive);
  // Thirty updates of 2/60 bring alpha from 1 to 0 and the 31st frees the slot. The limit of 100
  // in the loop ends the test if the element never dies.
  EXPECT_EQ(frames, 31) << "0.5 s to alpha 0 at 2 per second, freed on the next update";
}

}  // namespace
}  // namespace didovi::test
