// Arcs, rings and line strips: step counts, geometry and the refusal of broken angle ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw_fixture.h"

namespace didovi::testing {
namespace {

using engine::Color;
using engine::Vec2;

const Color kWhite{1, 1, 1, 1};
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;

TEST_F(DrawTest, DrawArcQuadCounts) {
  struct Case {
    float a1, a2;
    int quads;
  } cases[] = {
      {0, kTwoPi, 32}, {0, 0.1f, 1}, {0, kPi * 3 / 32, 2}, {0.5f, 0.5f, 1}, {1.0f, 0.2f, 1}, {0, kPi, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a1 << ".." << c.a2);
    EXPECT_EQ(QGame::ArcSteps(c.a1, c.a2), c.quads);
    Open(64);
    game->DrawArc({0, 0}, 46, c.a1, c.a2, 46, kWhite, BOX_SOLID0);
    EXPECT_EQ(game->quadIndex, c.quads);
  }
}

TEST_F(DrawTest, DrawArcEndsExactlyAtA2AndIsAPie) {
  game->DrawArc({100, 50}, 46, 0, 0.1f, 46, kWhite, BOX_SOLID0);
  ASSERT_EQ(game->quadIndex, 1);
  // Slot 0: end angle 0.1 on the outer radius 92.
  EXPECT_FLOAT_EQ(P(0).x, 100 + 92 * sinf(0.1f));
  EXPECT_FLOAT_EQ(P(0).y, 50 - 92 * cosf(0.1f));
  // Slot 3: start angle 0, straight up.
  EXPECT_FLOAT_EQ(P(3).x, 100);
  EXPECT_FLOAT_EQ(P(3).y, 50 - 92);
  // Inner slots at the centre.
  EXPECT_EQ(P(1), Vec2(100, 50));
  EXPECT_EQ(P(2), Vec2(100, 50));
}

TEST_F(DrawTest, DrawArcSecondStepStartsAtOneSegment) {
  game->DrawArc({0, 0}, 10, 0, kPi * 3 / 32, 2, kWhite, BOX_SOLID0);
  ASSERT_EQ(game->quadIndex, 2);
  const float seg = QGame::ARC_SEGMENT;
  EXPECT_FLOAT_EQ(P(7).x, 12 * sinf(seg));  // quad 1, slot 3: start outer
  EXPECT_FLOAT_EQ(P(4).x, 12 * sinf(kPi * 3 / 32));
}

// A broken angle range (a timer over a tuning value of 0, a runaway angle)
// must neither hang nor write: the arc refuses it.
TEST_F(DrawTest, DrawArcRefusesBrokenRanges) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a1, a2;
  } cases[] = {{0, inf}, {0, nan}, {nan, 1}, {-inf, 0}, {0, 1000.0f}, {1e8f, 1e8f + 1000.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a1 << ".." << c.a2);
    EXPECT_EQ(QGame::ArcSteps(c.a1, c.a2), -1);
    Open(4096);
    game->DrawArc({0, 0}, 46, c.a1, c.a2, 46, kWhite, BOX_SOLID0);
    EXPECT_EQ(game->quadIndex, 0);
  }
  // 2π · timer / 0 with a zero timer is NaN; with a running timer infinite.
  Open(64);
  const float game_over_timer = 3.0f, tuning = 0.0f;
  game->DrawArc({0, 0}, 46, 0, kTwoPi * game_over_timer / tuning, 46, kWhite, BOX_SOLID0);
  EXPECT_EQ(game->quadIndex, 0);
}

TEST_F(DrawTest, RingsRefuseBrokenSegmentsAndAngles) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Open(4096);
  game->DrawRingVariable({0, 0}, 0, 40, 4, 0, kWhite, kWhite, CIRCLE1);
  game->DrawRingVariable({0, 0}, 0, 40, 4, -3, kWhite, kWhite, CIRCLE1);
  game->DrawRingVariable({0, 0}, 0, 40, 4, 2000000000, kWhite, kWhite, CIRCLE1);
  game->DrawRingVariable({0, 0}, nan, 40, 4, 8, kWhite, kWhite, CIRCLE1);
  game->DrawRingArc({0, 0}, 0, 40, 4, 1, 1500000000, kWhite, kWhite, CIRCLE1);
  game->DrawRingArc({0, 0}, nan, 40, 4, 1, 4, kWhite, kWhite, CIRCLE1);
  game->DrawArc90({0, 0}, 40, nan, 4, kWhite, CIRCLE1);
  game->DrawArc360Segments({0, 0}, 40, 4, nan, kWhite, CIRCLE1);
  EXPECT_EQ(game->quadIndex, 0);
}

TEST_F(DrawTest, RingVariableGeometryAndColours) {
  const Color outer{1, 0, 0, 1}, inner{0, 0, 1, 1};
  game->DrawRingVariable({0, 0}, 0, 40, 4, 8, outer, inner, CIRCLE1);
  ASSERT_EQ(game->quadIndex, 8);
  // First quad: slot 3 straight above at radius + thickness, slot 0 at 45° clockwise.
  EXPECT_NEAR(P(3).x, 0, 1e-5f);
  EXPECT_NEAR(P(3).y, -44, 1e-5f);
  EXPECT_NEAR(P(0).x, 44 * 0.70710678f, 1e-4f);
  EXPECT_NEAR(P(0).y, -44 * 0.70710678f, 1e-4f);
  EXPECT_EQ(cols[0], outer);
  EXPECT_EQ(cols[3], outer);
  EXPECT_EQ(cols[1], inner);
  EXPECT_EQ(cols[2], inner);
}

TEST_F(DrawTest, ArcSegmentsLeaveEqualGaps) {
  game->DrawArc360Segments({0, 0}, 40, 4, 0, kWhite, CIRCLE1);
  ASSERT_EQ(game->quadIndex, 16);
  // Dash 1 starts two segments in: one segment of gap after dash 0.
  const float a = 2 * QGame::DEGREES_ARC360;
  EXPECT_NEAR(P(7).x, 44 * sinf(a), 1e-4f);
  EXPECT_NEAR(P(7).y, -44 * cosf(a), 1e-4f);
}

TEST_F(DrawTest, LineStripSlotsAndShortArrays) {
  const Vec2 pts[3] = {{0, 0}, {10, 0}, {20, 5}};
  const Vec2 side[3] = {{0, 2}, {0, 2}, {1, 2}};
  game->DrawLineStripInnerCustom(2, {100, 0}, pts, side, 1, 1, kWhite, BOX_SOLID0);
  ASSERT_EQ(game->quadIndex, 2);
  // scl1 = scl2: zero width along the curve.
  EXPECT_EQ(P(0), P(1));
  EXPECT_EQ(P(0), Vec2(110, 2));
  EXPECT_EQ(P(2), Vec2(100, 2));
  // Three segments need four points: refused whole.
  game->DrawLineStripInnerCustom(3, {0, 0}, pts, side, 0, 1, kWhite, BOX_SOLID0);
  game->DrawLineStrip(-1, pts, side, kWhite, BOX_SOLID0);
  EXPECT_EQ(game->quadIndex, 2);
}

TEST_F(DrawTest, QuadLineWithEqualPointsHasNoArea) {
  game->DrawQuadLine({3, 4}, {3, 4}, 2, kWhite, BOX_SOLID0);
  ASSERT_EQ(game->quadIndex, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(P(i), Vec2(3, 4));
  game->DrawBoxOutline({0, 0}, {10, 10}, kWhite, 1, BOX_SOLID0);
  EXPECT_EQ(game->quadIndex, 5);
}

}  // namespace
}  // namespace didovi::testing
