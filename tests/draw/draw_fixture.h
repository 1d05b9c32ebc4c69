// draw_fixture.h - a controller whose open batch writes into test-owned arrays.
//
// The batch is set up by hand (no render layer): `Open(n)` gives it n quads
// of capacity, all slots pre-filled with a marker so tests can see what a
// primitive did not write. Atlas 0 is built in full; font 2 gets the glyph
// rows the text tests need.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/qgame.h"
#include "draw/atlas.h"
#include "draw/font.h"

namespace didovi::testing {

inline constexpr float kMarker = -777.0f;

// The rows of glyph table 2 the text tests read.
inline const GlyphRow kFont2Rows[] = {
    {32, 542, 71, 5, 3, -2, 118, 22}, {33, 321, 219, 21, 65, 5, 25, 31}, {65, 0, 301, 70, 64, -3, 25, 64},
    {77, 440, 211, 74, 64, 5, 25, 84}, {87, 344, 219, 94, 64, -2, 25, 90}, {97, 431, 417, 45, 48, 1, 42, 50},
    {103, 488, 71, 52, 68, 2, 42, 58}, {106, 18, 0, 28, 89, -5, 21, 26},
};

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = MakeGame();
    BuildAtlas0(game->atlas[0]);
    game->cur_atlas = &game->atlas[0];
    game->font[2].LoadGlyphTable(kFont2Rows, static_cast<int>(std::size(kFont2Rows)));
    game->font[2].InitTextUVs(game->atlas[0], GAMEFONT2_0);
    game->cur_font = &game->font[2];
    Open(64);
  }

  static std::unique_ptr<QGame> MakeGame() { return std::make_unique<QGame>(nullptr); }

  // A fresh batch of `capacity` quads, every slot marked.
  void Open(int capacity) {
    verts.assign(4 * capacity, engine::Vec3{kMarker, kMarker, kMarker});
    uvs.assign(4 * capacity, engine::Vec2{kMarker, kMarker});
    cols.assign(4 * capacity, engine::Color{kMarker, kMarker, kMarker, kMarker});
    game->vertices = verts.data();
    game->UVs = uvs.data();
    game->colors = cols.data();
    game->numTotalQuads = capacity;
    game->quadIndex = 0;
  }

  // Game-space position of slot v (mesh y turned back).
  engine::Vec2 P(int v) const { return {verts[v].x, -verts[v].y}; }

  std::unique_ptr<QGame> game;
  std::vector<engine::Vec3> verts;
  std::vector<engine::Vec2> uvs;
  std::vector<engine::Color> cols;
};

}  // namespace didovi::testing
