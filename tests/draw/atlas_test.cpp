// Texture coordinates of the sprite atlas.
#include <gtest/gtest.h>

#include "draw/atlas.h"

using namespace didovi;

namespace {

// Checks atlas 0 from several sides: its pixel rectangles against a table written out by hand, the
// texture coordinates derived from them, name lookup, texture bounds and agreement with the layout
// generator. BuildAtlas0 fills a GameAtlas whose arrays share one sprite index, so a shifted entry
// shows up in its name, rectangle and UVs alike. Pixel rows count downwards while v counts
// upwards, so a top edge at row y becomes v = 1 - y / 1024. Each test builds its own atlas or
// reads the constant tables, so the tests run in any order.
struct UvCase {
  int index;
  float lt_u, lt_v, rb_u, rb_v, size_x, size_y;
};

// The sprite table, in AtlasIndex0 order: name, left, top, width, height (pixels).
TEST(Atlas, SpriteTableEntryByEntry) {
  const struct {
    const char* name;
    int left, top, width, height;
  } table[] = {
      {"GAMEFONT1_0", 553, 1, 550, 550},
      {"GAMEFONT2_0", 1, 1, 550, 550},
      {"BOX_OUTLINE1", 1398, 564, 163, 163},
      {"BOX_OUTLINE2", 1231, 712, 163, 163},
      {"BOX_OUTLINE3", 1635, 562, 163, 163},
      {"BOX_SOLID0", 1800, 562, 163, 163},
      {"BOX_SOLID1", 1563, 727, 163, 163},
      {"BOX_SOLID2", 1728, 727, 163, 163},
      {"GRADIENT_LEFT", 1525, 1, 196, 196},
      {"GRADIENT_LR", 1723, 199, 194, 194},
      {"GRADIENT_RIGHT", 1525, 199, 196, 196},
      {"GRADIENT_UD", 1105, 211, 194, 194},
      {"GRADIENT_UP", 1723, 1, 196, 196},
      {"ICON_SFX1", 1231, 545, 165, 165},
      {"ICON_MUSIC1", 1301, 211, 165, 165},
      {"ICON_WATCH1", 1468, 397, 165, 165},
      {"ICON_RESTORE1", 1893, 727, 147, 147},
      {"ICON_DROP1", 1723, 395, 165, 165},
      {"ICON_PAUSE1", 1396, 729, 147, 147},
      {"CIRCLE1", 1105, 407, 132, 132},
      {"ICON_HAND2", 1105, 1, 208, 208},
      {"ICON_HAND1", 1315, 1, 208, 208},
      {"ICON_BACK2", 1893, 876, 147, 147},
      {"ICON_HINT2", 1890, 395, 147, 147},
      {"ROUNDED4", 1362, 878, 129, 129},
      {"ROUNDED3", 1231, 877, 129, 129},
      {"DIDOVI_LOGO1", 1, 553, 1228, 469},
      {"ICON_PLAY1", 1301, 378, 165, 165},
  };
  GameAtlas atlas;
  BuildAtlas0(atlas);
  // The counts stop the test on a mismatch because the loop below indexes both arrays up to 28.
  ASSERT_EQ(atlas.num_entries, 28);
  ASSERT_EQ(atlas.width, 2048);
  ASSERT_EQ(atlas.height, 1024);
  for (int i = 0; i < 28; ++i) {
    const auto& t = table[i];
    EXPECT_STREQ(AtlasIndex0Name(i), t.name) << i;
    const AtlasCoord& r = atlas.coordinates[i];
    EXPECT_EQ(r.left, t.left) << t.name;
    EXPECT_EQ(r.top, t.top) << t.name;
    EXPECT_EQ(r.width, t.width) << t.name;
    EXPECT_EQ(r.height, t.height) << t.name;
  }
}

// BOX_OUTLINE1 shows the inset: left 1398 gives u = 1399 / 2048 = 0.68310547, and the right edge
// gives (1398 + 163 - 1) / 2048 = 0.76171875. Its sprite size is 162, the width less one.
// GAMEFONT1_0 keeps its full 550 pixels.
TEST(Atlas, UvTableOfTellingEntries) {
  GameAtlas atlas;
  BuildAtlas0(atlas);
  ASSERT_EQ(atlas.num_entries, 28);
  const UvCase cases[] = {
      {GAMEFONT1_0, 0.27001953f, 0.99902344f, 0.53857422f, 0.46191406f, 550, 550},
      {BOX_OUTLINE1, 0.68310547f, 0.44824219f, 0.76171875f, 0.29101563f, 162, 162},
      {DIDOVI_LOGO1, 0.00097656f, 0.45898438f, 0.59960938f, 0.00292969f, 1227, 468},
  };
  for (const UvCase& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_NEAR(atlas.left_top[c.index].x, c.lt_u, 1e-7f);
    EXPECT_NEAR(atlas.left_top[c.index].y, c.lt_v, 1e-7f);
    EXPECT_NEAR(atlas.right_bottom[c.index].x, c.rb_u, 1e-7f);
    EXPECT_NEAR(atlas.right_bottom[c.index].y, c.rb_v, 1e-7f);
    EXPECT_EQ(atlas.sprite_size[c.index].x, c.size_x);
    EXPECT_EQ(atlas.sprite_size[c.index].y, c.size_y);
  }
}

TEST(Atlas, FontSheetHasNoInsetOthersLoseOnePixelEachSide) {
  GameAtlas atlas;
  BuildAtlas0(atlas);
  // Exact comparison works here because 2048 and 1024 are powers of two, so these quotients have
  // no rounding error in float.
  EXPECT_EQ(atlas.left_top[GAMEFONT1_0].x, 553.0f / 2048.0f);
  EXPECT_EQ(atlas.left_top[GAMEFONT1_0].y, 1.0f - 1.0f / 1024.0f);
  EXPECT_EQ(atlas.left_top[BOX_OUTLINE1].x, 1399.0f / 2048.0f);
  EXPECT_EQ(atlas.right_bottom[BOX_OUTLINE1].x, 1560.0f / 2048.0f);
  // Every inset sprite keeps its top edge above its bottom edge in v.
  for (int i = 0; i < atlas.num_entries; ++i) {
    EXPECT_GT(atlas.left_top[i].y, atlas.right_bottom[i].y) << i;
    EXPECT_LT(atlas.left_top[i].x, atlas.right_bottom[i].x) << i;
    EXPECT_LE(atlas.right_bottom[i].x, 1.0f) << i;
    EXPECT_GE(atlas.right_bottom[i].y, 0.0f) << i;
  }
}

// The two lookups expect different spellings: the atlas stores lower-case names, while
// AtlasIndex0FromName matches the upper-case enumerator. Neither folds case, and a miss gives -1.
TEST(Atlas, NamesAreLowerCaseAndLookUpExactly) {
  GameAtlas atlas;
  BuildAtlas0(atlas);
  EXPECT_EQ(atlas.names[27], "icon_play1");
  EXPECT_EQ(atlas.names[BOX_OUTLINE1], "box_outline1");
  EXPECT_EQ(atlas.GetAtlasIndexFromName("ICON_PLAY1"), -1);
  EXPECT_EQ(atlas.GetAtlasIndexFromName("icon_play1"), 27);
  EXPECT_EQ(AtlasIndex0FromName("ICON_PLAY1"), ICON_PLAY1);
  EXPECT_EQ(AtlasIndex0FromName("icon_play1"), -1);
}

TEST(Atlas, EveryRectangleLiesInsideTheTexture) {
  for (int i = 0; i < NUM_ATLAS_INDEX0; ++i) {
    const AtlasCoord& r = kAtlas0Coords[i];
    EXPECT_GE(r.left, 0) << i;
    EXPECT_GE(r.top, 0) << i;
    // The right and bottom edges are exclusive, so a sum equal to the texture size still fits.
    // ICON_BACK2 comes closest to the corner, ending at 1893 + 147 = 2040 and 876 + 147 = 1023.
    EXPECT_LE(r.left + r.width, ATLAS0_WIDTH) << i;
    EXPECT_LE(r.top + r.height, ATLAS0_HEIGHT) << i;
  }
}

}  // namespace

#include "../../tools/atlas_layout.h"

namespace {

// The generator and the game hold separate copies of the layout, so a sprite moved in just one of
// them fails here.
TEST(Atlas, GameTableAgreesWithTheGeneratorsLayout) {
  ASSERT_EQ(didovi::tools::kAtlasSpriteCount, NUM_ATLAS_INDEX0);
  EXPECT_EQ(didovi::tools::kAtlasWidth, ATLAS0_WIDTH);
  EXPECT_EQ(didovi::tools::kAtlasHeight, ATLAS0_HEIGHT);
  for (int i = 0; i < NUM_ATLAS_INDEX0; ++i) {
    const auto& t = didovi::tools::kAtlasLayout[i];
    EXPECT_STREQ(t.name, AtlasIndex0Name(i));
    EXPECT_EQ(t.left, kAtlas0Coords[i].left) << i;
    EXPECT_EQ(t.top, kAtlas0Coords[i].top) << i;
    EXPECT_EQ(t.width, kAtlas0Coords[i].width) << i;
    EXPECT_EQ(t.height, kAtlas0Coords[i].height) << i;
  }
}

}  // namespace
