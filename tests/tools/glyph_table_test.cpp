// The two glyph tables the build generates, checked against the glyph sheets.
#include <gtest/gtest.h>

#include <vector>

#include "draw/glyph_tables.h"
#include "resource_files.h"

namespace didovi::tools::test {
namespace {

// Any number other than 1 selects the second table; the tests pass only 1 and 2.
const GlyphRow* table(int t) { return t == 1 ? kGlyphTable1 : kGlyphTable2; }

// Spot checks of complete rows, from the space at code 32 to code 126. Each is listed for both
// fonts, so a swap of the tables shows up as well.
TEST(GlyphTables, KeepTheFixedRowsExactly) {
  struct Row {
    int table;
    GlyphRow r;
  };
  const Row rows[] = {
      {1, {32, 12, 87, 5, 3, -2, 118, 22}},    {2, {32, 542, 71, 5, 3, -2, 118, 22}},
      {1, {33, 529, 0, 15, 65, 7, 25, 29}},    {2, {33, 321, 219, 21, 65, 5, 25, 31}},
      {1, {44, 131, 480, 18, 24, 1, 77, 23}},  {2, {44, 524, 409, 24, 27, 0, 73, 26}},
      {1, {46, 291, 458, 15, 14, 4, 76, 23}},  {2, {46, 525, 384, 22, 19, 2, 71, 26}},
      {1, {48, 498, 72, 46, 68, 3, 23, 52}},   {2, {48, 433, 72, 53, 68, 2, 23, 57}},
      {1, {49, 225, 353, 29, 64, 6, 25, 52}},  {2, {49, 44, 433, 38, 64, 4, 25, 57}},
      {1, {65, 295, 218, 65, 64, -1, 25, 63}}, {2, {65, 0, 301, 70, 64, -3, 25, 64}},
      {1, {77, 226, 220, 67, 64, 6, 25, 79}},  {2, {77, 440, 211, 74, 64, 5, 25, 84}},
      {1, {87, 135, 221, 89, 64, -1, 25, 87}}, {2, {87, 344, 219, 94, 64, -2, 25, 90}},
      {1, {97, 90, 432, 41, 46, 2, 44, 48}},   {2, {97, 431, 417, 45, 48, 1, 42, 50}},
      {1, {103, 383, 142, 47, 66, 3, 44, 55}}, {2, {103, 488, 71, 52, 68, 2, 42, 58}},
      {1, {106, 12, 0, 23, 85, -4, 25, 23}},   {2, {106, 18, 0, 28, 89, -5, 21, 26}},
      {1, {126, 216, 469, 48, 16, 5, 53, 58}}, {2, {126, 389, 519, 49, 19, 5, 53, 58}},
  };
  for (const Row& w : rows) {
    // Rows are stored by code from kGlyphFirstCode on. The first row is the space, 32, so "A" (65)
    // is row 33.
    const GlyphRow& g = table(w.table)[w.r.code - kGlyphFirstCode];
    SCOPED_TRACE(testing::Message() << "table " << w.table << " code " << w.r.code);
    EXPECT_EQ(g.code, w.r.code);
    EXPECT_EQ(g.x, w.r.x);
    EXPECT_EQ(g.y, w.r.y);
    EXPECT_EQ(g.width, w.r.width);
    EXPECT_EQ(g.height, w.r.height);
    EXPECT_EQ(g.xoffset, w.r.xoffset);
    EXPECT_EQ(g.yoffset, w.r.yoffset);
    EXPECT_EQ(g.xadvance, w.r.xadvance);
  }
}

// Limits that hold for the whole of each table, where the fixed rows cover only some characters.
TEST(GlyphTables, KeepEveryBound) {
  for (int t : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "table " << t);
    // The narrowest and widest pen advance each font may have. The upper limits are reached by "W"
    // (code 87), with 87 in table 1 and 90 in table 2.
    int lo = t == 1 ? 20 : 22, hi = t == 1 ? 87 : 90;
    for (int i = 0; i < kGlyphCount; ++i) {
      const GlyphRow& g = table(t)[i];
      // Looking a glyph up by subtracting the first code works only while the codes run on without
      // a gap, which this checks row by row.
      EXPECT_EQ(g.code, kGlyphFirstCode + i);
      EXPECT_GE(g.width, 1) << g.code;
      EXPECT_GE(g.height, 1) << g.code;
      EXPECT_GE(g.x, 0) << g.code;
      EXPECT_GE(g.y, 0) << g.code;
      // Glyph boxes are relative to their font's sheet, which is 550 pixels square, and not to the
      // atlas.
      EXPECT_LE(g.x + g.width, 550) << g.code;
      EXPECT_LE(g.y + g.height, 550) << g.code;
      EXPECT_GE(g.xadvance, lo) << g.code;
      EXPECT_LE(g.xadvance, hi) << g.code;
      EXPECT_GE(g.yoffset, 18) << g.code;
      EXPECT_LE(g.yoffset, 118) << g.code;
    }
    for (int d = 0; d < 10; ++d) {
      // In table 2 the digits share one advance, so numbers keep their width as they change. In
      // table 1 the digits 3 and 4 are one unit wider than the rest.
      int want = t == 2 ? 57 : (d == 3 || d == 4 ? 53 : 52);
      EXPECT_EQ(table(t)['0' + d - kGlyphFirstCode].xadvance, want) << "digit " << d;
    }
  }
}

TEST(GlyphSheets, BoxesDoNotOverlapAndHoldAllTheInk) {
  for (int t : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "table " << t);
    // Added to a glyph's own x and y, this rectangle's left and top give the pixel's place in the
    // atlas.
    const AtlasRect& sheet = kAtlasLayout[t == 1 ? kGameFont1 : kGameFont2];
    for (int i = 0; i < kGlyphCount; ++i)
      for (int j = i + 1; j < kGlyphCount; ++j) {
        const GlyphRow &a = table(t)[i], &b = table(t)[j];
        // Boxes may touch but not share a pixel, the same rule the sprites follow in the atlas.
        bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << a.code << " overlaps " << b.code;
      }
    // Every inked pixel of the sheet belongs to a box, and no box is inked on
    // its outer ring, so sampling one box never picks up its neighbour.
    std::vector<int> owner(550 * 550, -1);
    // Marks each sheet pixel with the row number of its glyph; -1 stays where no box lies.
    for (int i = 0; i < kGlyphCount; ++i) {
      const GlyphRow& g = table(t)[i];
      for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) owner[size_t(y) * 550 + size_t(x)] = i;
    }
    long stray = 0, on_ring = 0;
    for (int y = 0; y < 550; ++y)
      for (int x = 0; x < 550; ++x) {
        // Any alpha above 0 counts as ink here, so even the faint edge of a glyph has to stay
        // within its box and off the ring.
        if (alpha_at(atlas_hi(), sheet.left + x, sheet.top + y) == 0) continue;
        int o = owner[size_t(y) * 550 + size_t(x)];
        if (o < 0) {
          ++stray;
          continue;
        }
        const GlyphRow& g = table(t)[o];
        // The ring is the outermost row or column on each side. For "A" in font 2, at x = 0 and 70
        // wide, that is columns 0 and 69.
        if (x == g.x || y == g.y || x == g.x + g.width - 1 || y == g.y + g.height - 1) ++on_ring;
      }
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(on_ring, 0);
    // Every visible glyph is drawn.
    for (int i = 1; i < kGlyphCount; ++i) {
      // The loop starts at row 1 because row 0 is the space, which has a box but need not have
      // ink.
      const GlyphRow& g = table(t)[i];
      int ink = 0;
      for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) ink += alpha_at(atlas_hi(), sheet.left + x, sheet.top + y) > 128;
      // The limit is low so that the smallest marks still pass. Only pixels more than half opaque
      // were counted.
      EXPECT_GT(ink, 4) << "glyph " << g.code << " is empty";
    }
  }
}

TEST(GlyphTables, Font2CapitalAIsLaidOutAsTheTextDrawersExpect) {
  // "A" in font 2 at scale 1, left-aligned at (0, 0): one quad and its texture
  // coordinates, from the table and the sheet's rectangle in the atlas.
  const float base = 88.0f, offset_x = 0.135f, offset_y = 1.38f;
  const GlyphRow& g = kGlyphTable2['A' - kGlyphFirstCode];
  const AtlasRect& sheet = kAtlasLayout[kGameFont2];
  float pen = 0.0f + offset_x;
  float top = 0.0f - offset_y;
  // With xoffset -3 this is 0.135 - 6 / 88 = 0.0668182, so the box begins a little left of the
  // pen. The width of 70 then adds 140 / 88 = 1.5909091 to reach the right edge.
  float left = pen + float(g.xoffset) * 2.0f / base;
  float right = left + float(g.width) * 2.0f / base;
  // y grows downward: -1.38 + 25 * 2 / 88 = -0.8118182, and the height of 64 adds 1.4545455 to
  // reach the lower edge.
  float upper = top + float(g.yoffset) * 2.0f / base;
  float lower = upper + float(g.height) * 2.0f / base;
  EXPECT_NEAR(left, 0.0668182f, 1e-6f);
  EXPECT_NEAR(right, 1.6577274f, 1e-6f);
  EXPECT_NEAR(upper, -0.8118182f, 1e-6f);
  EXPECT_NEAR(lower, 0.6427273f, 1e-6f);
  // The sheet starts at (1, 1) in the atlas, so u0 = (1 + 0) / 2048 = 0.00048828 and v0 = 1 - (1 +
  // 301) / 1024 = 0.70507813.
  float u0 = float(sheet.left + g.x) / 2048.0f, v0 = 1.0f - float(sheet.top + g.y) / 1024.0f;
  float u1 = float(sheet.left + g.x + g.width) / 2048.0f, v1 = 1.0f - float(sheet.top + g.y + g.height) / 1024.0f;
  EXPECT_NEAR(u0, 0.00048828f, 1e-7f);
  EXPECT_NEAR(v0, 0.70507813f, 1e-7f);
  EXPECT_NEAR(u1, 0.03466797f, 1e-7f);
  EXPECT_NEAR(v1, 0.64257813f, 1e-7f);
  // The advance is measured from the pen and not from the glyph's left edge, so xoffset has no
  // part in it.
  EXPECT_NEAR(pen + float(g.xadvance) * 2.0f / base, 0.135f + 1.4545455f, 1e-6f);
  // A space moves the pen half a text unit in both fonts.
  EXPECT_FLOAT_EQ(float(kGlyphTable1[0].xadvance) * 2.0f / base, 0.5f);
  EXPECT_FLOAT_EQ(float(kGlyphTable2[0].xadvance) * 2.0f / base, 0.5f);
}

}  // namespace
}  // namespace didovi::tools::test
