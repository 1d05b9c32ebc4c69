// The block outline polylines: for every shape type, the band drawn at
// scales 0 to 1 runs along the shape's vertices, each moved inward by its
// corner offset, in the order the outline takes them.
#include <string>
#include <vector>

#include "draw/scene_fixture.h"

namespace didovi::test {
namespace {

struct OutlineCase {
  ShapeType st;
  std::vector<engine::Vec2> verts, corners;  // closed: the last point repeats the first
};

constexpr float A = 33.81f, F = 102.81f, K = 13.8f;

const std::vector<engine::Vec2> kRect = {{K, K}, {K, -K}, {-K, -K}, {-K, K}, {K, K}};

const OutlineCase kCases[] = {
    {ShapeType::_1x1, {{-A, -A}, {-A, A}, {A, A}, {A, -A}, {-A, -A}}, kRect},
    {ShapeType::_2x2, {{-A, -F}, {-A, A}, {F, A}, {F, -F}, {-A, -F}}, kRect},
    {ShapeType::_2x1, {{-A, -A}, {-A, A}, {F, A}, {F, -A}, {-A, -A}}, kRect},
    {ShapeType::_3x1, {{-F, -A}, {-F, A}, {F, A}, {F, -A}, {-F, -A}}, kRect},
    {ShapeType::_1x2, {{-A, -F}, {-A, A}, {A, A}, {A, -F}, {-A, -F}}, kRect},
    {ShapeType::_1x3, {{-A, -F}, {-A, F}, {A, F}, {A, -F}, {-A, -F}}, kRect},
    {ShapeType::_L1_BL,
     {{-F, -A}, {-F, A}, {-A, A}, {-A, F}, {A, F}, {A, -A}, {-F, -A}},
     {{K, K}, {K, -K}, {K, -K}, {K, -K}, {-K, -K}, {-K, K}, {K, K}}},
    {ShapeType::_L2_BR,
     {{-A, -A}, {-A, F}, {A, F}, {A, A}, {F, A}, {F, -A}, {-A, -A}},
     {{K, K}, {K, -K}, {-K, -K}, {-K, -K}, {-K, -K}, {-K, K}, {K, K}}},
    {ShapeType::_L3_TL,
     {{-F, -A}, {-F, A}, {A, A}, {A, -F}, {-A, -F}, {-A, -A}, {-F, -A}},
     {{K, K}, {K, -K}, {-K, -K}, {-K, K}, {K, K}, {K, K}, {K, K}}},
    {ShapeType::_L4_TR,
     {{-A, -F}, {-A, A}, {F, A}, {F, -A}, {A, -A}, {A, -F}, {-A, -F}},
     {{K, K}, {K, -K}, {-K, -K}, {-K, K}, {-K, K}, {-K, K}, {K, K}}},
};

class OutlineTest : public SceneTest {};

TEST_F(OutlineTest, EveryShapeFollowsItsPolyline) {
  const engine::Vec2 at{100, -50};
  for (const OutlineCase& c : kCases) {
    const std::string name = "shape " + std::to_string(static_cast<int>(c.st));
    game->StartDrawing(game->url_base);
    game->DrawBlockOutlineCustom(at, 0, 1, c.st, engine::Color{1, 1, 1, 1}, BOX_SOLID2);
    const int segments = static_cast<int>(c.verts.size()) - 1;
    ASSERT_EQ(game->quadIndex, segments) << name;
    for (int k = 0; k < segments; k++) {
      // Quad k joins point k (slots 3 and 2: moved inward, on the line) to point k + 1 (slots 0 and 1).
      const int q = 4 * k;
      for (int end = 0; end < 2; end++) {
        const int i = k + 1 - end;
        const engine::Vec2 on = P(q + 1 + end), in = P(q + 3 * end);
        EXPECT_NEAR(on.x, at.x + c.verts[i].x, 1e-3f) << name << " point " << i;
        EXPECT_NEAR(on.y, at.y + c.verts[i].y, 1e-3f) << name << " point " << i;
        EXPECT_NEAR(in.x - on.x, c.corners[i].x, 1e-3f) << name << " corner " << i;
        EXPECT_NEAR(in.y - on.y, c.corners[i].y, 1e-3f) << name << " corner " << i;
      }
    }
  }
}

TEST_F(OutlineTest, OtherShapeValuesDrawNothing) {
  game->StartDrawing(game->url_base);
  game->DrawBlockOutlineCustom({0, 0}, 0, 1, ShapeType::NUM, engine::Color{1, 1, 1, 1}, BOX_SOLID2);
  EXPECT_EQ(game->quadIndex, 0);
}

}  // namespace
}  // namespace didovi::test
