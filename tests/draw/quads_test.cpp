// Quad layout, capacity rule and the single-quad, bar and frame primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "draw_fixture.h"

namespace didovi::testing {
namespace {

using engine::Color;
using engine::Vec2;

const Color kWhite{1, 1, 1, 1};

TEST_F(DrawTest, StandardQuadSlotOrderAndMeshY) {
  game->DrawQuadUI({10, 20}, 5, 3, kWhite, 1, BOX_SOLID0);
  ASSERT_EQ(game->quadIndex, 1);
  // The slots run lower left, upper left, upper right, lower right. The size arguments are half
  // extents, so x spans 10 - 5 to 10 + 5. Mesh y is the negated screen y: the lower edge at 20 + 3
  // becomes -23 and the upper edge at 20 - 3 becomes -17.
  const engine::Vec3 want[4] = {{5, -23, 0}, {5, -17, 0}, {15, -17, 0}, {15, -23, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(verts[i], want[i]) << i;
  const Vec2 lt = game->atlas[0].left_top[BOX_SOLID0], rb = game->atlas[0].right_bottom[BOX_SOLID0];
  EXPECT_EQ(uvs[0], Vec2(lt.x, rb.y));
  EXPECT_EQ(uvs[1], Vec2(lt.x, lt.y));
  EXPECT_EQ(uvs[2], Vec2(rb.x, lt.y));
  EXPECT_EQ(uvs[3], Vec2(rb.x, rb.y));
  EXPECT_EQ(verts[4].x, kMarker);  // nothing beyond the quad
}

TEST_F(DrawTest, InterfaceAlphaReplacesTheColoursOwn) {
  // The colour's own alpha is 0 here, so the quad would be invisible if the separate alpha
  // argument were multiplied in instead of replacing it.
  game->DrawQuadUI({0, 0}, 1, 1, Color{0.2f, 0.4f, 0.6f, 0.0f}, 1.0f, BOX_SOLID0);
  game->DrawQuad({0, 0}, {1, 1}, Color{0.2f, 0.4f, 0.6f, 1.25f}, BOX_SOLID0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cols[i], Color(0.2f, 0.4f, 0.6f, 1.0f));
    // DrawQuad keeps the colour's alpha and does not clamp it: 1.25 arrives as 1.25.
    EXPECT_EQ(cols[4 + i].a, 1.25f);
  }
}

// Capacity rule per primitive kind: drawn whole with exactly enough free quads,
// nothing at all with one fewer.
TEST_F(DrawTest, CapacityRulePerPrimitiveKind) {
  const Vec2 pts[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const Vec2 side[4] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}};
  struct Case {
    const char* name;
    int quads;     // quads it writes
    // This can exceed the number written, because some primitives test for more room than they
    // use. DrawArc360Segments writes 16 quads but wants 33 free, so a caller must size the batch
    // by this figure and not by the quads drawn.
    int min_free;  // fewest free quads it needs
    std::function<void(QGame&)> draw;
  } cases[] = {
      {"DrawQuadUI", 1, 1, [](QGame& g) { g.DrawQuadUI({0, 0}, 1, 1, kWhite, 1, BOX_SOLID0); }},
      {"DrawQuadRotated", 1, 1, [](QGame& g) { g.DrawQuadRotated({0, 0}, {1, 1}, 0.3f, kWhite, CIRCLE1, false); }},
      {"DrawTileFull", 1, 1, [](QGame& g) { g.DrawTileFull({0, 0}, 1, 1, kWhite, 1); }},
      {"DrawQuadLine", 1, 1, [](QGame& g) { g.DrawQuadLine({0, 0}, {5, 5}, 1, kWhite, BOX_SOLID0); }},
      {"DrawQuadBarHorizontal", 3, 3, [](QGame& g) { g.DrawQuadBarHorizontal({0, 0}, 4, 2, 10, kWhite, ROUNDED3); }},
      {"DrawQuadBarVertical", 3, 3, [](QGame& g) { g.DrawQuadBarVertical({0, 0}, 4, 2, 10, kWhite, ROUNDED3); }},
      {"DrawFrameEmptyCenter", 8, 8,
       [](QGame& g) { g.DrawFrameEmptyCenter({0, 0}, 4, 4, 20, 10, kWhite, ROUNDED4); }},
      {"DrawFrameFullCenter", 9, 9, [](QGame& g) { g.DrawFrameFullCenter({0, 0}, 4, 4, 20, 10, kWhite, ROUNDED4); }},
      {"DrawArc 0..2pi", 32, 32,
       [](QGame& g) { g.DrawArc({0, 0}, 46, 0, 6.2831855f, 46, kWhite, BOX_SOLID0); }},
      {"DrawArc360Inverted", 32, 33, [](QGame& g) { g.DrawArc360Inverted({0, 0}, 40, 4, kWhite, CIRCLE1); }},
      {"DrawArc360Segments", 16, 33,
       [](QGame& g) { g.DrawArc360Segments({0, 0}, 40, 4, 0, kWhite, CIRCLE1); }},
      {"DrawArc360Inverted2", 64, 65, [](QGame& g) { g.DrawArc360Inverted2({0, 0}, 40, 4, kWhite, CIRCLE1); }},
      {"DrawArc90", 8, 9, [](QGame& g) { g.DrawArc90({0, 0}, 40, 0, 4, kWhite, CIRCLE1); }},
      {"DrawRingVariable 8", 8, 17,
       [](QGame& g) { g.DrawRingVariable({0, 0}, 0, 40, 4, 8, kWhite, kWhite, CIRCLE1); }},
      {"DrawRingArc 4", 8, 9,
       [](QGame& g) { g.DrawRingArc({0, 0}, 0, 40, 4, 0.5f, 4, kWhite, kWhite, CIRCLE1); }},
      {"DrawLineStripInnerCustom 3", 3, 4,
       [&](QGame& g) { g.DrawLineStripInnerCustom(3, {0, 0}, pts, side, 0, 1, kWhite, BOX_SOLID0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Spare 0 leaves exactly the room needed, -1 one quad less.
    for (int spare : {0, -1}) {
      const int free = c.min_free + spare;
      // Ten quads count as already written, so the draw has to append after them. For DrawArc90
      // the batch holds 10 + 9 = 19 quads and the index ends at 18; with room for 18 it stays at
      // 10.
      Open(10 + free);
      game->quadIndex = 10;
      c.draw(*game);
      EXPECT_EQ(game->quadIndex, spare == 0 ? 10 + c.quads : 10) << "free " << free;
      // A primitive that needs one quad has none free in the short case, and vertex 40 would then
      // lie past the end of the batch.
      if (spare != 0 && free > 0) {
        // Vertex 40 is the first corner of quad 10. An unchanged marker shows that a refused
        // primitive leaves no partial output behind, beyond not advancing the index.
        EXPECT_EQ(verts[40].x, kMarker) << "wrote into the batch";
      }
    }
  }
}

TEST_F(DrawTest, FullBatchWritesNothing) {
  Open(4);
  game->quadIndex = 4;
  game->DrawQuadUI({0, 0}, 1, 1, kWhite, 1, BOX_SOLID0);
  EXPECT_EQ(game->quadIndex, 4);
}

TEST_F(DrawTest, UnknownSpriteOrNoAtlasDrawsNothing) {
  game->DrawQuadUI({0, 0}, 1, 1, kWhite, 1, 28);
  game->DrawQuadUI({0, 0}, 1, 1, kWhite, 1, -1);
  game->cur_atlas = nullptr;
  // The sprite index is valid this time, so the absent atlas alone has to stop the drawing.
  game->DrawFrameFullCenter({0, 0}, 1, 1, 1, 1, kWhite, BOX_SOLID0);
  EXPECT_EQ(game->quadIndex, 0);
}

TEST_F(DrawTest, RotatedQuadAtZeroIsTheStandardQuad) {
  game->DrawQuadUI({10, 20}, 5, 3, kWhite, 1, BOX_SOLID0);
  // Both calls get the same centre and half sizes, and the results are compared exactly: turning
  // by 0 must not bring in any rounding.
  game->DrawQuadUIRotated({10, 20}, 5, 3, 0.0f, kWhite, 1, BOX_SOLID0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(verts[i], verts[4 + i]) << i;
    EXPECT_EQ(uvs[i], uvs[4 + i]) << i;
  }
}

TEST_F(DrawTest, RotatedQuadQuarterTurnIsClockwise) {
  const float half_pi = 1.5707964f;
  // With screen y pointing down, a clockwise quarter turn maps (x, y) to (-y, x). The half size
  // (5, 3) is unequal so that a turn the wrong way cannot pass.
  game->DrawQuadRotated({0, 0}, {5, 3}, half_pi, kWhite, BOX_SOLID0, false);
  // The lower-left corner (-5, +3) turns clockwise to the upper left (-3, -5).
  EXPECT_NEAR(P(0).x, -3, 1e-5f);
  EXPECT_NEAR(P(0).y, -5, 1e-5f);
  // The upper-left corner (-5, -3) turns to the upper right (3, -5).
  EXPECT_NEAR(P(1).x, 3, 1e-5f);
  EXPECT_NEAR(P(1).y, -5, 1e-5f);
}

TEST_F(DrawTest, MirroredQuadSwapsU) {
  const Vec2 lt = game->atlas[0].left_top[CIRCLE1], rb = game->atlas[0].right_bottom[CIRCLE1];
  game->DrawQuadRotated({0, 0}, {1, 1}, 0, kWhite, CIRCLE1, true);
  // Only the texture flips: the left slots 0 and 1 take the right u and the right slots 2 and 3
  // take the left one.
  EXPECT_EQ(uvs[0].x, rb.x);
  EXPECT_EQ(uvs[1].x, rb.x);
  EXPECT_EQ(uvs[2].x, lt.x);
  EXPECT_EQ(uvs[3].x, lt.x);
}

TEST_F(DrawTest, InnerAndPartialTextureCoordinates) {
  const Vec2 lt = game->atlas[0].left_top[BOX_SOLID1], rb = game->atlas[0].right_bottom[BOX_SOLID1];
  const Vec2 mid{(lt.x + rb.x) * 0.5f, (lt.y + rb.y) * 0.5f};
  // The last argument scales the sampled area about the sprite's middle: 1 takes the whole sprite,
  // 0 shrinks it to one point, so the four corners share the same coordinate.
  game->DrawQuadUIInner({0, 0}, 1, 1, kWhite, 1, BOX_SOLID1, 1.0f);
  EXPECT_EQ(uvs[1], lt);
  EXPECT_EQ(uvs[3], rb);
  game->DrawQuadUIInner({0, 0}, 1, 1, kWhite, 1, BOX_SOLID1, 0.0f);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(uvs[i], mid);
  game->DrawQuadPartialY({0, 0}, {1, 1}, kWhite, 1.0f, BOX_SOLID1, true);  // upside down
  // Vertices 8 to 11 belong to the third quad. Slot 9 is its upper left corner and now samples the
  // sprite's bottom edge, while slot 8 below it samples the top.
  EXPECT_EQ(uvs[9].y, rb.y);
  EXPECT_EQ(uvs[8].y, lt.y);
}

TEST_F(DrawTest, HorizontalBarCapsTouchWithNoMiddle) {
  // The pieces are written left cap, middle, right cap. With a middle length of 0 the caps cover 3
  // to 7 and 7 to 11, and the empty middle is still written, so the quad count does not depend on
  // the length.
  game->DrawQuadBarHorizontal({7, 0}, 4, 2, 0, kWhite, ROUNDED3);
  ASSERT_EQ(game->quadIndex, 3);
  EXPECT_EQ(P(3).x, 7);   // left cap's right edge
  EXPECT_EQ(P(4).x, 7);   // middle piece has no width
  EXPECT_EQ(P(6).x, 7);
  EXPECT_EQ(P(0).x, 3);   // left cap is w wide
  EXPECT_EQ(P(11).x, 11);
}

TEST_F(DrawTest, FullFrameWithNoMiddleStillWritesNinePiecesCentreFifth) {
  game->DrawFrameFullCenter({0, 0}, 4, 4, 0, 0, kWhite, ROUNDED4);
  ASSERT_EQ(game->quadIndex, 9);
  const Vec2 lt = game->atlas[0].left_top[ROUNDED4], rb = game->atlas[0].right_bottom[ROUNDED4];
  const Vec2 mid{(lt.x + rb.x) * 0.5f, (lt.y + rb.y) * 0.5f};
  // The pieces run row by row from the upper left, so the centre is quad 4, vertices 16 to 19. It
  // samples a single point of the sprite and thus has one even colour.
  for (int i = 16; i < 20; ++i) EXPECT_EQ(uvs[i], mid);  // quad 4 is the centre
  EXPECT_EQ(uvs[1], lt);                                 // upper-left corner starts at lt
  EXPECT_EQ(uvs[35], rb);                                // lower-right corner ends at rb
}

TEST_F(DrawTest, PreviousQuadsAlphaFadesAGroupBySlotZero) {
  game->DrawQuad({0, 0}, {1, 1}, kWhite, BOX_SOLID0);  // outside the group
  const int old = game->quadIndex;
  game->DrawQuadRotatedFadedLR({0, 0}, {1, 1}, 0, Color{1, 1, 1, 0.8f}, BOX_SOLID0, false);
  game->DrawQuad({0, 0}, {1, 1}, Color{1, 1, 1, 0.8f}, BOX_SOLID0);
  game->PreviousQuadsAlpha(old, 0.5f);
  // One alpha is worked out per quad, slot 0's 0.8 times 0.5, and written to its four corners.
  // Corners that had different alphas before end up equal, so a gradient inside a quad does not
  // survive this call.
  for (int i = 4; i < 12; ++i) EXPECT_FLOAT_EQ(cols[i].a, 0.4f) << i;
  EXPECT_EQ(cols[0].a, 1.0f);
}

TEST_F(DrawTest, FadedEdgeDirections) {
  struct Case {
    // Directions 0 to 3 clear the left, top, right and bottom edge, which are the slot pairs 0 and
    // 1, 1 and 2, 2 and 3, 3 and 0. Another value such as 7 leaves the quad unfaded.
    int dir;
    bool clear[4];
  } cases[] = {{0, {true, true, false, false}},
               {1, {false, true, true, false}},
               {2, {false, false, true, true}},
               {3, {true, false, false, true}},
               {7, {false, false, false, false}}};
  for (const Case& c : cases) {
    Open(1);
    game->DrawQuadRotatedFaded({0, 0}, {1, 1}, 0, kWhite, BOX_SOLID0, c.dir);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cols[i].a, c.clear[i] ? 0.0f : 1.0f) << c.dir << " slot " << i;
  }
}

TEST_F(DrawTest, SpriteSizedQuadsAndTheirMirror) {
  const Vec2 size = game->atlas[0].sprite_size[DIDOVI_LOGO1];  // 1227 x 468
  game->DrawSpriteUI({0, 0}, 0.5f, 0.5f, kWhite, 1, DIDOVI_LOGO1);
  game->DrawSpriteUIFlip({0, 0}, 0.5f, 0.5f, kWhite, 1, DIDOVI_LOGO1);
  // Slot 3 is the lower right corner, so the scaled size is a half extent: a scale of 0.5 puts it
  // 613.5 from the centre and draws the sprite at its full 1227 width.
  EXPECT_FLOAT_EQ(P(3).x, size.x * 0.5f);
  EXPECT_FLOAT_EQ(P(3).y, size.y * 0.5f);
  EXPECT_EQ(uvs[4].x, uvs[3].x);  // mirrored: the left slots take the right u
  EXPECT_EQ(uvs[6].x, uvs[1].x);
  // The mirror lies in the texture coordinates alone; the corners stay in place.
  EXPECT_EQ(P(4), P(0));
}

// The group modifiers turn the other way from the primitives: counter-clockwise on screen.
TEST_F(DrawTest, PreviousQuadsRotateTurnsCounterClockwise) {
  game->DrawQuad({10, 0}, {0, 0}, kWhite, BOX_SOLID0);  // a point quad at (10, 0)
  // The checks from here on build on each other, as each modifier works on the vertices the
  // previous one left.
  game->PreviousQuadsRotate(0, {0, 0}, 1.5707964f);
  EXPECT_NEAR(P(0).x, 0, 1e-5f);
  EXPECT_NEAR(P(0).y, -10, 1e-5f);  // up on screen
  game->PreviousQuadsOffset(0, {1, 2});
  // The offset is subtracted: (0, -10) with offset (1, 2) becomes (-1, -12).
  EXPECT_NEAR(P(0).x, -1, 1e-5f);
  EXPECT_NEAR(P(0).y, -12, 1e-5f);
  // Scaling by 2 about the origin doubles the distance from it, taking y from -12 to -24.
  game->PreviousQuadsScale(0, {0, 0}, 2.0f);
  EXPECT_NEAR(P(0).y, -24, 1e-4f);
  game->PreviousQuadsAlpha(5, 0.0f);  // a start past the end changes nothing
  EXPECT_EQ(cols[0].a, 1.0f);
}

}  // namespace
}  // namespace didovi::testing
