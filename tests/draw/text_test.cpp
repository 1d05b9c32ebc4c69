// Text layout in the bitmap fonts: the glyph quad, alignment, a full batch and codes without glyphs.
#include <gtest/gtest.h>

#include "draw_fixture.h"

namespace didovi::testing {
namespace {

using engine::Color;
using engine::Vec2;

const Color kInk{0.1f, 0.2f, 0.3f, 0.7f};

TEST_F(DrawTest, Font2CapitalAQuadAndTextureCoordinates) {
  game->DrawStringAlignLeft("A", {0, 0}, 1, kInk);
  ASSERT_EQ(game->quadIndex, 1);
  EXPECT_NEAR(P(1).x, 0.0668182f, 1e-6f);  // upper left
  EXPECT_NEAR(P(1).y, -0.8118182f, 1e-6f);
  EXPECT_NEAR(P(3).x, 1.6577274f, 1e-6f);  // lower right
  EXPECT_NEAR(P(3).y, 0.6427273f, 1e-6f);
  EXPECT_NEAR(uvs[1].x, 0.00048828f, 1e-7f);
  EXPECT_NEAR(uvs[1].y, 0.70507813f, 1e-7f);
  EXPECT_NEAR(uvs[3].x, 0.03466797f, 1e-7f);
  EXPECT_NEAR(uvs[3].y, 0.64257813f, 1e-7f);
  EXPECT_EQ(uvs[0], Vec2(uvs[1].x, uvs[3].y));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cols[i], kInk);
  // The pen then stands at 0.135 + 1.4545455: a second A starts there.
  game->DrawStringAlignLeft("AA", {0, 0}, 1, kInk);
  EXPECT_NEAR(P(9).x - P(5).x, 64.0f * 2 / 88, 1e-6f);
}

TEST_F(DrawTest, SpaceMovesThePenHalfAUnitAndWritesNothing) {
  game->DrawStringAlignLeft(" ", {0, 0}, 2, kInk);
  EXPECT_EQ(game->quadIndex, 0);
  game->DrawStringAlignLeft(" A", {0, 0}, 2, kInk);
  game->DrawStringAlignLeft("A", {0, 0}, 2, kInk);
  ASSERT_EQ(game->quadIndex, 2);
  EXPECT_FLOAT_EQ(P(1).x - P(5).x, 1.0f);  // 0.5 text units at scale 2
  game->DrawStringAlignLeft("", {0, 0}, 2, kInk);
  EXPECT_EQ(game->quadIndex, 2);
}

TEST_F(DrawTest, RightAndCentredAlignment) {
  // "AW": advances 64 and 90 pixels = 3.5 text units.
  const float total = (64.0f + 90.0f) * 2 / 88;
  struct Case {
    void (QGame::*draw)(std::string_view, Vec2, float, const Color&);
    float shift;  // pen start relative to the left-aligned one, at scale 2
  } cases[] = {{&QGame::DrawStringAlignLeft, 0},
               {&QGame::DrawStringAlignRight, -total * 2},
               {&QGame::DrawStringAlignCenter, -total}};
  for (const Case& c : cases) {
    Open(4);
    (game.get()->*c.draw)("AW", {50, 0}, 2, kInk);
    ASSERT_EQ(game->quadIndex, 2);
    // Left edge of A = pen + xoffset·scale.
    EXPECT_NEAR(P(1).x, 50 + 0.135f * 2 + c.shift + (-3.0f * 2 / 88) * 2, 1e-4f);
  }
}

TEST_F(DrawTest, OneFreeQuadKeepsTheFirstLetterOfAWord) {
  Open(5);
  game->quadIndex = 4;
  game->DrawStringAlignLeft("MAWga", {0, 0}, 1, kInk);
  EXPECT_EQ(game->quadIndex, 5);
  EXPECT_NEAR(P(17).x, 0.135f + 5.0f * 2 / 88, 1e-6f);  // the M
}

// Codes without a glyph record (control characters, bytes of UTF-8
// sequences, 16-bit codes from 256) write nothing and leave the pen.
TEST_F(DrawTest, CodesWithoutGlyphsWriteNothingAndKeepThePen) {
  game->DrawStringAlignLeft("A", {0, 0}, 1, kInk);
  const float ref = P(1).x;
  const std::string_view narrow[] = {"\nA", "\x01\x7f" "A", "\xc3\xa9" "A", std::string_view("\0A", 2)};
  for (std::string_view s : narrow) {
    Open(8);
    game->DrawStringAlignLeft(s, {0, 0}, 1, kInk);
    EXPECT_EQ(game->quadIndex, 1);
    EXPECT_EQ(P(1).x, ref);
  }
  const std::u16string_view wide[] = {u"\u0100A", u"\u0141A", u"\uff21A", u"\u0041"};
  for (std::u16string_view s : wide) {
    Open(8);
    game->DrawStringAlignLeft(s, {0, 0}, 1, kInk);
    EXPECT_EQ(game->quadIndex, 1);
    EXPECT_EQ(P(1).x, ref);
  }
  // Right alignment does not count them either.
  Open(8);
  game->DrawStringAlignRight(u"A\u0100", {0, 0}, 1, kInk);
  game->DrawStringAlignRight("A", {0, 0}, 1, kInk);
  EXPECT_EQ(P(1).x, P(5).x);
}

}  // namespace
}  // namespace didovi::testing

namespace didovi {
namespace {

// The start-up set-up with the generated glyph tables.
TEST(FontSetUp, InitAtlasUvsBuildsThreeFontsWithFont2Current) {
  auto game = std::make_unique<QGame>(nullptr);
  game->InitAtlasUVs();
  ASSERT_EQ(game->cur_font, &game->font[2]);
  ASSERT_EQ(game->cur_atlas, &game->atlas[0]);
  EXPECT_EQ(game->atlas[0].names[27], "icon_play1");
  const FontInfo& f2 = game->font[2];
  EXPECT_NEAR(f2.text_left_top['A'].x, 0.00048828f, 1e-7f);
  EXPECT_NEAR(f2.text_right_bottom['A'].y, 0.64257813f, 1e-7f);
  EXPECT_FLOAT_EQ(f2.text_advance['0'], 57.0f * 2 / 88);
  EXPECT_FLOAT_EQ(game->font[0].text_advance['3'], 53.0f * 2 / 88);
  EXPECT_EQ(game->font[0].text_left_top['A'], game->font[1].text_left_top['A']);
  for (int code = 32; code <= 126; ++code) {
    EXPECT_TRUE(f2.has_record[code]) << code;
    EXPECT_TRUE(game->font[0].has_record[code]) << code;
  }
  EXPECT_FALSE(f2.has_record[127]);
  EXPECT_FALSE(f2.has_record[10]);
}

}  // namespace
}  // namespace didovi
