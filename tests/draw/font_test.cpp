// Glyph records to texture coordinates and text units.
#include <gtest/gtest.h>

#include "draw/font.h"

using namespace didovi;

namespace {

// The rows of glyph table 2 the checks below need.
const GlyphRow kRows2[] = {
    {32, 542, 71, 5, 3, -2, 118, 22},
    {65, 0, 301, 70, 64, -3, 25, 64},
    {106, 18, 0, 28, 89, -5, 21, 26},
    {300, 1, 1, 1, 1, 1, 1, 1},  // outside the code range: ignored
};

TEST(Font, InitTextUvsOfFont2CapitalA) {
  GameAtlas atlas;
  BuildAtlas0(atlas);
  FontInfo f;
  f.LoadGlyphTable(kRows2, 4);
  f.InitTextUVs(atlas, GAMEFONT2_0);
  // The atlas counts as 2048 by 1024 pixels, with v measured from the bottom. The sheet starts at
  // pixel (1, 1) and the row places A at (0, 301), 70 by 64, so u runs from 1/2048 to 71/2048 and
  // v from 1 - 302/1024 down to 1 - 366/1024.
  EXPECT_NEAR(f.text_left_top['A'].x, 0.00048828f, 1e-7f);
  EXPECT_NEAR(f.text_left_top['A'].y, 0.70507813f, 1e-7f);
  EXPECT_NEAR(f.text_right_bottom['A'].x, 0.03466797f, 1e-7f);
  EXPECT_NEAR(f.text_right_bottom['A'].y, 0.64257813f, 1e-7f);
  // Text units are pixels times 2 / 88, with 88 the char_base, so the 22 pixel advance of the
  // space becomes 0.5.
  EXPECT_FLOAT_EQ(f.text_width_height['A'].x, 70.0f * 2 / 88);
  EXPECT_FLOAT_EQ(f.text_offset['A'].x, -3.0f * 2 / 88);
  EXPECT_FLOAT_EQ(f.text_advance['A'], 64.0f * 2 / 88);
  EXPECT_FLOAT_EQ(f.text_advance[' '], 0.5f);
}

TEST(Font, HeaderAndRecordsOfATable) {
  FontInfo f;
  f.LoadGlyphTable(kRows2, 4);
  EXPECT_EQ(f.char_res_w, 550);
  EXPECT_EQ(f.char_height, 120);
  EXPECT_EQ(f.char_base, 88);
  EXPECT_TRUE(f.has_record[' ']);
  EXPECT_TRUE(f.has_record['A']);
  EXPECT_FALSE(f.has_record['B']);
  EXPECT_FALSE(f.has_record['\n']);
  EXPECT_EQ(f.char_infos['j'].xoffset, -5);
  // Code 255 has no row, yet its entry can be read and holds zero.
  EXPECT_EQ(f.char_infos[255].xadvance, 0);
}

TEST(Font, SheetOfFont1StartsAtItsRawRectangle) {
  GameAtlas atlas;
  BuildAtlas0(atlas);
  // A row of zeros leaves just the sheet's origin in the result.
  const GlyphRow zero[] = {{48, 0, 0, 0, 0, 0, 0, 0}};
  FontInfo f;
  f.LoadGlyphTable(zero, 1);
  f.InitTextUVs(atlas, GAMEFONT1_0);
  // No inset: the glyph sheet's own origin.
  EXPECT_EQ(f.text_left_top['0'].x, 553.0f / 2048.0f);
  EXPECT_EQ(f.text_left_top['0'].y, 1.0f - 1.0f / 1024.0f);
}

}  // namespace
